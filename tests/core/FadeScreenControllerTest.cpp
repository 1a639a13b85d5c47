// The screen fade from its prefab: the six fades on the Animator, the
// completion flag through the clips' events, fades that replace each other,
// and the cover as it shows on a real (offscreen) GL device.
#include "core/FadeScreenController.h"

#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Methods.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Runs the fades of the FadeScreen prefab frame by frame and watches them through the image's
// alpha, the animator's state and the fadeCompleted flag. Starting a fade clears the flag and the
// end of its clip sets it, so most tests start a fade, step until the flag comes back and then
// look at the cover. Those tests run on a null renderer, while the last one draws offscreen and
// reads the pixels back.
constexpr float kFrame = 1.0f / 60;
constexpr const char* kScene = R"({"objects": [{"prefab": "FadeScreen"}]})";

class FadeScreenControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    // The screen size matters to the pointer test, whose middle point of (960, 540) is half of it.
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    engine.Scenes().SetWaitForLoads(true);
    ASSERT_NE(engine.Scenes().LoadFromText("Fade", kScene), nullptr) << ::testing::PrintToString(capture.Errors());
    fade = FadeScreenController::Instance;
    ASSERT_NE(fade, nullptr) << "set as soon as the scene is there, before any Start";
    // The first frame lets the scene's objects start, so the tests begin with a controller that is
    // ready to use.
    engine.Step(kFrame);
  }
  void TearDown() override {
    // Any error logged during a test fails it, even when its own checks pass.
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
    input::Reset();
  }

  float Cover() const { return fade->image->color.a; }
  /// Steps until the running fade completes; its length in seconds, or -1
  /// when it has not completed within `limit`.
  float RunToCompletion(float limit = 3.0f) {
    // Counts from one frame, so the result includes the step just taken and a success is never 0.
    // The flag must be clear on entry, which starting a fade sees to; if it were still set, this
    // would return after a single frame.
    for (float t = kFrame; t <= limit; t += kFrame) {
      engine.Step(kFrame);
      if (fade->fadeCompleted) return t;
    }
    return -1.0f;
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  log::Capture capture;
  Engine engine;
  FadeScreenController* fade = nullptr;
};

TEST_F(FadeScreenControllerTest, EachFadeEndsAtItsCoverAndReportsItself) {
  ASSERT_TRUE(fade->anim);
  ASSERT_TRUE(fade->image);
  EXPECT_EQ(Cover(), 1.0f) << "a scene starts covered, ready to fade in";
  struct Case {
    void (*start)(FadeScreenController&);
    const char* state;
    float cover;
  };
  // The order matters: each fade begins at the cover the one before it left, going 1, 0, 0.5, 1,
  // 0.5, 0 and back to 1.
  const Case cases[] = {
      {[](FadeScreenController& f) { f.FadeIn(1.0f); }, "FadeIn", 0.0f},
      {[](FadeScreenController& f) { f.FadeZeroToHalf(1.0f); }, "FadeZeroToHalf", 0.5f},
      {[](FadeScreenController& f) { f.FadeHalfToOne(1.0f); }, "FadeHalfToOne", 1.0f},
      {[](FadeScreenController& f) { f.FadeOneToHalf(1.0f); }, "FadeOneToHalf", 0.5f},
      {[](FadeScreenController& f) { f.FadeHalfToZero(1.0f); }, "FadeHalfToZero", 0.0f},
      {[](FadeScreenController& f) { f.FadeOut(1.0f); }, "FadeOut", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.start(*fade);
    EXPECT_FALSE(fade->fadeCompleted);
    EXPECT_TRUE(fade->anim->IsInState(c.state));
    EXPECT_GT(RunToCompletion(), 0.0f);
    EXPECT_NEAR(Cover(), c.cover, 1e-4f);
    // Half a second past the end would show a clip that loops or an animator that falls back to
    // another state.
    Run(0.5f);
    EXPECT_NEAR(Cover(), c.cover, 1e-4f) << "and stays there";
  }
}

TEST_F(FadeScreenControllerTest, HalfDarkAndBackLeavesTheScreenUncoveredAndCompleted) {
  fade->FadeIn(1.0f);
  ASSERT_GT(RunToCompletion(), 0.0f);
  fade->FadeZeroToHalf(1.0f);
  ASSERT_GT(RunToCompletion(), 0.0f);
  EXPECT_NEAR(Cover(), 0.5f, 1e-4f);
  fade->FadeHalfToZero(1.0f);
  EXPECT_FALSE(fade->fadeCompleted);
  ASSERT_GT(RunToCompletion(), 0.0f);
  EXPECT_EQ(Cover(), 0.0f);
  EXPECT_TRUE(fade->fadeCompleted);
}

TEST_F(FadeScreenControllerTest, ALaterFadeReplacesOneStillRunning) {
  fade->FadeIn(1.0f);
  const float length = RunToCompletion();  // FadeIn and FadeOut take as long
  ASSERT_GT(length, 0.0f);
  fade->FadeOut(1.0f);
  // Half a length here and 0.6 after the new fade make 1.1 lengths since FadeOut began, so its end
  // would have been reached. The new FadeIn is then only 0.6 through, and a set flag could only
  // have come from the replaced fade.
  Run(length * 0.5f);
  fade->FadeIn(1.0f);
  // The replaced fade's end would have come by now; only the new one counts.
  Run(length * 0.6f);
  EXPECT_FALSE(fade->fadeCompleted);
  EXPECT_GT(RunToCompletion(), 0.0f);
  EXPECT_EQ(Cover(), 0.0f);
}

TEST_F(FadeScreenControllerTest, TheSameFadeAgainCompletesAgain) {
  fade->FadeOut(1.0f);
  ASSERT_GT(RunToCompletion(), 0.0f);
  fade->fadeCompleted = false;  // as a caller does once it has acted on it
  Run(1.0f);
  EXPECT_FALSE(fade->fadeCompleted) << "nothing sets it again on its own";
  // The animator is still in the FadeOut state, so this has to restart the clip and not merely ask
  // for the state it is already in.
  fade->FadeOut(1.0f);
  EXPECT_GT(RunToCompletion(), 0.0f) << "a finished fade asked for again plays again";
}

TEST_F(FadeScreenControllerTest, SpeedScalesTheFadesLength) {
  fade->FadeOut(1.0f);
  const float normal = RunToCompletion();
  fade->FadeIn(1.0f);
  ASSERT_GT(RunToCompletion(), 0.0f);
  fade->FadeOut(2.0f);
  const float fast = RunToCompletion();
  ASSERT_GT(normal, 0.0f);
  // Completion is noticed only on whole frames, so each of the two measured lengths may be off by
  // a part of one.
  EXPECT_NEAR(fast, normal * 0.5f, 2 * kFrame);
  for (const float odd : {0.0f, -1.0f}) {
    SCOPED_TRACE(odd);
    // Uncovers the screen first; otherwise the cover of 1 checked below would already be there
    // before the fade ran.
    fade->FadeIn(1.0f);
    ASSERT_GT(RunToCompletion(), 0.0f);
    fade->FadeOut(odd);
    EXPECT_NEAR(RunToCompletion(), normal, 2 * kFrame) << "plays at the normal speed";
    EXPECT_EQ(Cover(), 1.0f);
  }
}

TEST_F(FadeScreenControllerTest, AFadeStartsByName) {
  // As a button's binding or an animation event calls it: no argument.
  ASSERT_TRUE(CallMethod(*fade, "FadeIn"));
  EXPECT_TRUE(fade->anim->IsInState("FadeIn"));
  EXPECT_GT(RunToCompletion(), 0.0f);
  EXPECT_EQ(Cover(), 0.0f);
}

TEST_F(FadeScreenControllerTest, HidingTheImageLeavesTheAnimationRunning) {
  fade->FadeZeroToHalf(1.0f);
  // Only the image is switched off. The animator goes on writing its alpha and the clip still
  // reports its end, so code waiting for the flag is not left hanging.
  fade->SetActiveFade(false);
  EXPECT_FALSE(fade->image->Enabled());
  EXPECT_GT(RunToCompletion(), 0.0f);
  EXPECT_NEAR(Cover(), 0.5f, 1e-4f);
  fade->SetActiveFade(true);
  EXPECT_TRUE(fade->image->Enabled());
  EXPECT_TRUE(fade->anim->IsInState("FadeZeroToHalf"));
}

TEST_F(FadeScreenControllerTest, TheCoverTakesThePointerWhileItShows) {
  const Vec2 middle{960, 540};
  // Close to the edge, to show that the cover reaches the whole screen and not just its centre.
  const Vec2 corner{3, 3};
  EXPECT_TRUE(ui::IsOverUi(middle)) << "covered at the start";
  struct Case {
    const char* name;
    void (*start)(FadeScreenController&);
    bool taken;
  };
  // Any visible cover takes the pointer, half dark included; only an alpha of 0 lets it through.
  const Case cases[] = {
      {"cleared", [](FadeScreenController& f) { f.FadeIn(1.0f); }, false},
      {"half covered behind a menu", [](FadeScreenController& f) { f.FadeZeroToHalf(1.0f); }, true},
      {"covered", [](FadeScreenController& f) { f.FadeHalfToOne(1.0f); }, true},
      {"back to half", [](FadeScreenController& f) { f.FadeOneToHalf(1.0f); }, true},
      {"cleared again", [](FadeScreenController& f) { f.FadeHalfToZero(1.0f); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(*fade);
    ASSERT_GT(RunToCompletion(), 0.0f);
    engine.Step(kFrame);
    EXPECT_EQ(ui::IsOverUi(middle), c.taken);
    EXPECT_EQ(ui::IsOverUi(corner), c.taken);
  }
  // The last case left the screen clear, so it is darkened again; otherwise the pointer would pass
  // through whether or not hiding works.
  fade->FadeZeroToHalf(1.0f);
  ASSERT_GT(RunToCompletion(), 0.0f);
  fade->SetActiveFade(false);
  EXPECT_FALSE(ui::IsOverUi(middle)) << "a hidden cover takes nothing";
}

TEST_F(FadeScreenControllerTest, InstanceGoesWithTheObject) {
  fade->DestroyObject();
  engine.Step(kFrame);
  EXPECT_EQ(FadeScreenController::Instance, nullptr);
}

TEST(FadeScreenPicture, TheHalfCoverDimsTheWholeScreenBarsIncluded) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's driver keeps allocations past its unloading.
  __lsan::ScopedDisabler driverAllocations;
#endif
  input::Reset();
  log::SetEchoEnabled(false);
  Engine engine;
  std::string error;
  // A 16:9 canvas 100 high is about 178 wide, which would leave bars of about 61 pixels on either
  // side. The samples at x = 2 and x = 297 fall where those bars would be.
  auto offscreen = RenderSystem::CreateOffscreen(300, 100, &error);  // wider than 16:9
  log::SetEchoEnabled(true);
  // A machine that cannot create an offscreen GL device skips the test instead of failing it.
  if (!offscreen) GTEST_SKIP() << "no offscreen GL: " << error;
  auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(std::move(offscreen)));
  engine.Scenes().SetWaitForLoads(true);
  ASSERT_NE(engine.Scenes().LoadFromText("Fade", kScene), nullptr);
  auto* camera = engine.CreateObject("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClear::SolidColor;
  // A white background under a black cover makes the red channel a direct measure of how much the
  // cover lets through.
  camera->backgroundColor = Rgba{1, 1, 1, 1};
  FadeScreenController* fade = FadeScreenController::Instance;
  fade->image->color = Rgba{0, 0, 0, 1};
  fade->FadeIn(1.0f);
  // Capped at 120 frames, or 2 s, so a fade that never completes cannot hang the test.
  for (int i = 0; i < 120 && !fade->fadeCompleted; ++i) engine.Step(kFrame);
  fade->FadeZeroToHalf(1.0f);
  for (int i = 0; i < 120 && !fade->fadeCompleted; ++i) engine.Step(kFrame);
  ASSERT_TRUE(fade->fadeCompleted);

  std::vector<std::uint8_t> rgba;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
  // Four bytes per pixel with red first, in rows of w pixels.
  auto red = [&](int x, int y) { return static_cast<int>(rgba[static_cast<std::size_t>((y * w + x) * 4)]); };
  // White at 255 under a half-opaque black comes to 127.5; the margin of 8 leaves room for
  // rounding and for differences between drivers.
  EXPECT_NEAR(red(w / 2, h / 2), 128, 8);
  EXPECT_NEAR(red(2, h / 2), 128, 8) << "where a letterboxed canvas would leave a bar";
  EXPECT_NEAR(red(w - 3, 2), 128, 8);
}

}  // namespace
}  // namespace pasture
