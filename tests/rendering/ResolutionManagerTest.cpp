// Render size by graphics level, the render targets, the visible area on
// wider and taller screens, the screen, UI and 3D pixel conversions, and the
// letterboxed picture on a real (offscreen) GL device.
#include "rendering/ResolutionManager.h"

#include "core/SystemManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/window/Screen.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Starts a manager on a null renderer at a chosen graphics level and screen size, then checks the
// sizes, conversions and targets it derives. Level and screen size go in first, the component is
// added next, and one engine step runs its first frame; results are read only after that step.
// Tests that go through several cases destroy each manager and step again, so that the next case
// does not meet the old one. The renderer fallback and the real picture are checked outside this
// fixture, because both need a different renderer setup.
class ResolutionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull()));
    clock = engine.CreateObject("Clock")->AddComponent<SystemManager>();
  }

  /// A manager started at `level` on a `screen`-sized picture.
  ResolutionManager* Start(int level, Vec2i screenSize, Camera* camera = nullptr) {
    // One test destroys the clock and clears this pointer, and the level is then left unset.
    if (clock != nullptr) clock->graphicLevel = level;
    // Set before the step below, because the visible area is worked out during a step and not when
    // the screen size changes.
    renderer->SetScreenSize(screenSize.x, screenSize.y);
    auto* r = engine.CreateObject("Resolution")->AddComponent<ResolutionManager>();
    // Null is allowed: the tests about sizes and conversions run without a camera.
    r->camera3D = camera;
    engine.Step(1.0f / 60);
    return r;
  }

  Engine engine;
  RenderSystem* renderer = nullptr;
  // Points into the engine's scene; a test that destroys the clock must null it, or Start would
  // write through a dangling pointer.
  SystemManager* clock = nullptr;
};

// The conversions return z as exactly 0 whatever z they are given, so z gets no tolerance; callers
// pass inputs with z = 5 and z = 3 to show it.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_EQ(actual.z, 0.0f);
}

TEST_F(ResolutionManagerTest, TargetSizeFollowsTheGraphicsLevel) {
  struct Case {
    int level;
    Vec2i size;
  };
  // The widths follow 16:9 and are rounded to whole pixels: 240 * 16 / 9 = 426.67 becomes 427.
  const Case cases[] = {{0, {1920, 1080}}, {1, {1280, 720}}, {2, {960, 540}}, {3, {640, 360}},
                        {4, {427, 240}},   {-1, {1920, 1080}}, {7, {427, 240}}};  // outside 0..4: clamped
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    ResolutionManager* r = Start(c.level, {1920, 1080});
    EXPECT_EQ(ResolutionManager::Instance, r);
    EXPECT_EQ(Vec2i(r->backBuffer3D_Width, r->backBuffer3D_Height), c.size);
    // The ratio is that of the rounded size, so level 4 gives 427 / 240 = 1.779 and not 1.778.
    EXPECT_FLOAT_EQ(r->renderAspectRatio, static_cast<float>(c.size.x) / static_cast<float>(c.size.y));
    r->DestroyObject();
    // Instance is checked only after this step, which lets the removal finish before the next
    // manager starts.
    engine.Step(1.0f / 60);
    EXPECT_EQ(ResolutionManager::Instance, nullptr);
  }
}

TEST_F(ResolutionManagerTest, WithoutAClockTheRichestLevelApplies) {
  clock->DestroyObject();
  clock = nullptr;
  engine.Step(1.0f / 60);
  ASSERT_EQ(SystemManager::Instance, nullptr);
  // Level 4 cannot reach the manager without a clock, so the width is 1920 and not 427.
  ResolutionManager* r = Start(4, {1920, 1080});
  EXPECT_EQ(r->backBuffer3D_Width, 1920);
}

TEST_F(ResolutionManagerTest, ConversionsOnWiderAndTallerScreens) {
  struct Case {
    const char* name;
    int level;
    Vec2i screen;
    Vec2 visible;
    Vec3 screenPos;
    // In pixels of the level's render target, so the same place on the picture gives other numbers
    // at another level.
    Vec3 in3D;
    // UI pixels span 1920x1080 over the visible picture, whatever the screen or the level.
    Vec3 inUI;
  };
  // A position is taken relative to the picture's corner, divided by the visible size and scaled
  // to the target. In the left bar: (120 - 240) / 1920 = -0.0625, which is -60 of 960 3D pixels
  // and -120 of 1920 UI pixels. In the bottom bar: (0 - 192) / 1152 = -1/6, which is -180 of 1080.
  // Positions in the bars therefore come out negative and are not clamped.
  const Case cases[] = {
      // 2400x1080: bars of 240 at left and right.
      {"wide, left edge of the image", 2, {2400, 1080}, {1920, 1080}, {240, 0, 5}, {0, 0, 0}, {0, 0, 0}},
      {"wide, top right of the image", 2, {2400, 1080}, {1920, 1080}, {2160, 1080, 0}, {960, 540, 0}, {1920, 1080, 0}},
      {"wide, in the left bar", 2, {2400, 1080}, {1920, 1080}, {120, 540, 0}, {-60, 270, 0}, {-120, 540, 0}},
      // 2048x1536: bars of 192 at top and bottom.
      {"tall, bottom of the image", 0, {2048, 1536}, {2048, 1152}, {0, 192, 0}, {0, 0, 0}, {0, 0, 0}},
      {"tall, top right", 0, {2048, 1536}, {2048, 1152}, {2048, 1344, 0}, {1920, 1080, 0}, {1920, 1080, 0}},
      {"tall, in the bottom bar", 0, {2048, 1536}, {2048, 1152}, {1024, 0, 0}, {960, -180, 0}, {960, -180, 0}},
      // 16:9 at level 4, whose 427x240 is a hair wider than 16:9.
      {"level 4, centre", 4, {1920, 1080}, {1920, 1920 * 240.0f / 427}, {960, 540, 0}, {213.5f, 120, 0}, {960, 540, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolutionManager* r = Start(c.level, c.screen);
    // The visible size is in screen pixels, bars left out: 2048 / (16 / 9) = 1152 high on the
    // 2048x1536 screen.
    EXPECT_NEAR(r->actualRenderUISize.x, c.visible.x, 1e-2f);
    EXPECT_NEAR(r->actualRenderUISize.y, c.visible.y, 1e-2f);
    // This ratio is the whole screen's, bars included, unlike renderAspectRatio.
    EXPECT_FLOAT_EQ(r->screenAspectRatio, static_cast<float>(c.screen.x) / static_cast<float>(c.screen.y));
    ExpectNear(r->ConvertScreenTo3D(c.screenPos), c.in3D);
    ExpectNear(r->ConvertScreenToUI(c.screenPos), c.inUI);
    r->DestroyObject();
    engine.Step(1.0f / 60);
  }
}

TEST_F(ResolutionManagerTest, UIPixelsTo3DPixels) {
  // The level 2 target is 960x540, half the UI size on both axes, so each coordinate is halved.
  // The bars of the wide screen play no part here, and -100 becomes -50 without clamping.
  ResolutionManager* r = Start(2, {2400, 1080});
  ExpectNear(r->ConvertUITo3D({1920, 1080, 3}), {960, 540, 0});
  ExpectNear(r->ConvertUITo3D({960, 270, 0}), {480, 135, 0});
  ExpectNear(r->ConvertUITo3D({-100, 0, 0}), {-50, 0, 0});
}

TEST_F(ResolutionManagerTest, VisibleAreaFollowsTheScreenFromTheNextFrame) {
  ResolutionManager* r = Start(1, {1920, 1080});
  EXPECT_EQ(r->actualRenderUISize, Vec2(1920, 1080));
  renderer->SetScreenSize(1080, 1920);  // turned upright
  // Still the old size: a new screen size alone changes nothing until the manager's next frame.
  EXPECT_EQ(r->actualRenderUISize, Vec2(1920, 1080));
  engine.Step(1.0f / 60);
  // The full width is used now, and the height is 1080 * 720 / 1280 = 607.5, kept as a fraction.
  EXPECT_EQ(r->actualRenderUISize, Vec2(1080, 607.5f));
}

TEST_F(ResolutionManagerTest, TargetsOfTheLevelFeedTheCameraAndTheImage) {
  struct Case {
    int level;
    RenderTextureFormat color;
  };
  // The two richest levels get ten bits per colour channel, the lower ones eight.
  for (const Case& c : {Case{0, RenderTextureFormat::ARGB2101010}, Case{1, RenderTextureFormat::ARGB2101010},
                        Case{2, RenderTextureFormat::ARGB32}, Case{4, RenderTextureFormat::ARGB32}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    auto* camera = engine.CreateObject("Camera3D")->AddComponent<Camera>();
    ResolutionManager* r = Start(c.level, {1920, 1080}, camera);
    const RenderTexturePtr& color = r->FinalRenderTexture3D();
    const RenderTexturePtr& depth = r->FinalDepthTexture3D();
    ASSERT_TRUE(color && depth);
    EXPECT_EQ(color->name, "FinalRenderTexture3D");
    EXPECT_EQ(Vec2i(color->Width(), color->Height()), Vec2i(r->backBuffer3D_Width, r->backBuffer3D_Height));
    EXPECT_EQ(color->Format(), c.color);
    // The colour target has no depth of its own; depth lives in the separate texture checked
    // below, which must match it in size to be used with it.
    EXPECT_EQ(color->DepthBits(), 0);
    EXPECT_EQ(color->Filter(), FilterMode::Bilinear);
    EXPECT_EQ(color->Wrap(), WrapMode::Clamp);
    EXPECT_FALSE(color->Desc().autoGenerateMips);
    EXPECT_TRUE(depth->IsDepth());
    EXPECT_EQ(depth->DepthBits(), 24);
    // Point filtering keeps a depth sample from being a blend of near and far neighbours.
    EXPECT_EQ(depth->Filter(), FilterMode::Point);
    EXPECT_EQ(Vec2i(depth->Width(), depth->Height()), Vec2i(color->Width(), color->Height()));
    // The order is fixed: colour at 0, depth at 1.
    EXPECT_EQ(r->renderBuffer[0], color);
    EXPECT_EQ(r->renderBuffer[1], depth);
    EXPECT_EQ(camera->TargetTexture(), color);
    EXPECT_EQ(camera->TargetDepth(), depth);
    ASSERT_NE(r->mat_3DImage, nullptr);
    EXPECT_EQ(r->mat_3DImage->GetTexture("_MainTex"), color);
    // The manager must set the texture on its own copy of the material; otherwise everything else
    // drawn with the shared UI asset would show the 3D picture.
    EXPECT_NE(Material::Load("UI")->GetTexture("_MainTex"), color) << "the shared asset keeps its texture";
    camera->DestroyObject();
    r->DestroyObject();
    engine.Step(1.0f / 60);
  }
}

TEST_F(ResolutionManagerTest, CreateRenderTextureReplacesTheOldTarget) {
  RenderTexturePtr target;
  ResolutionManager::CreateRenderTexture(target, 64, 32, 16, RenderTextureFormat::ARGB32, FilterMode::Point);
  ASSERT_TRUE(target);
  // A weak pointer does not keep the texture alive, so it expires only if the call drops the last
  // owner.
  const std::weak_ptr<RenderTexture> old = target;
  // Read before the second call, after which target points to the new texture. Ids are compared
  // because a new object may reuse the old one's address.
  const std::uint64_t oldId = target->Id();
  ResolutionManager::CreateRenderTexture(target, 128, 64, 0, RenderTextureFormat::ARGB32, FilterMode::Bilinear);
  EXPECT_TRUE(old.expired()) << "released";
  EXPECT_NE(target->Id(), oldId);
  EXPECT_EQ(Vec2i(target->Width(), target->Height()), Vec2i(128, 64));
}

TEST_F(ResolutionManagerTest, ImageCoversTheVisibleAreaAsTheRendererLetterboxes) {
  for (const Vec2i size : {Vec2i(2400, 1080), Vec2i(2048, 1536), Vec2i(1920, 1080), Vec2i(1080, 1920)}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    // Level 4 has a ratio slightly off 16:9, so a rectangle worked out from a plain 16:9 would not
    // match: on 2400x1080 the picture is 1080 * 427 / 240 = 1921.5 wide and starts at x = 239.25.
    ResolutionManager* r = Start(4, size);
    const PixelRect mine = r->ImageRect();
    const PixelRect theirs = render::LetterboxRect(size, r->renderAspectRatio);
    EXPECT_NEAR(mine.x, theirs.x, 1e-3f);
    EXPECT_NEAR(mine.y, theirs.y, 1e-3f);
    EXPECT_NEAR(mine.width, theirs.width, 1e-3f);
    EXPECT_NEAR(mine.height, theirs.height, 1e-3f);
    r->DestroyObject();
    engine.Step(1.0f / 60);
  }
}

TEST(ScreenSizeTest, WindowElseRendererElseTheDefault) {
  EXPECT_EQ(screen::Size(), screen::kDefaultSize);
  {
    // The renderer answers for the screen size only while it lives; leaving this block destroys it
    // and the default returns.
    auto renderer = RenderSystem::CreateNull(640, 480);
    EXPECT_EQ(screen::Size(), Vec2i(640, 480));
  }
  EXPECT_EQ(screen::Size(), screen::kDefaultSize);
}

// The 3D camera clears its target to red; on a screen wider than 16:9 the
// picture shows red in the middle and black bars at the sides.
TEST(ResolutionManagerRenderTest, ThePictureIsLetterboxedOnAWideScreen) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's driver keeps allocations past its unloading, which the leak
  // checker would report against this test.
  __lsan::ScopedDisabler driverAllocations;
#endif
  log::SetEchoEnabled(false);
  Engine engine;
  std::string error;
  auto offscreen = RenderSystem::CreateOffscreen(240, 108, &error);
  // Turned on again before the skip below, which leaves the test at once and would otherwise keep
  // the log silent for later tests.
  log::SetEchoEnabled(true);
  if (!offscreen) GTEST_SKIP() << "no offscreen GL: " << error;
  auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(std::move(offscreen)));
  engine.CreateObject("Clock")->AddComponent<SystemManager>()->graphicLevel = 4;

  auto* camera = engine.CreateObject("Camera3D")->AddComponent<Camera>();
  // Nothing else is placed in the scene, so red can come only from this clear.
  camera->clearFlags = CameraClear::SolidColor;
  camera->backgroundColor = Rgba{1, 0, 0, 1};
  auto* r = engine.CreateObject("Resolution")->AddComponent<ResolutionManager>();
  r->camera3D = camera;
  engine.Step(1.0f / 60);
  // The camera has its targets by the end of the first step; this second frame has them from its
  // start.
  engine.Step(1.0f / 60);

  std::vector<std::uint8_t> rgba;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
  ASSERT_EQ(Vec2i(w, h), Vec2i(240, 108));
  // Four bytes per pixel, row after row; the first of the four is red.
  auto red = [&](int x, int y) { return rgba[static_cast<std::size_t>((y * w + x) * 4)]; };
  // The picture is 108 * 427 / 240 = 192.15 wide, so the bar is (240 - 192.15) / 2 = 23.9, cut to
  // 23 below. The probes at x = 26, 20 and 219 keep a few pixels away from the edges, where
  // filtering could mix red and black.
  const float bar = r->ImageRect().x;  // about 24 pixels
  EXPECT_GT(red(w / 2, h / 2), 200) << "the 3D picture in the middle";
  EXPECT_GT(red(static_cast<int>(bar) + 3, h / 2), 200);
  EXPECT_LT(red(static_cast<int>(bar) - 3, h / 2), 30) << "the left bar";
  EXPECT_LT(red(w - static_cast<int>(bar) + 2, 5), 30) << "the right bar";
}

}  // namespace
}  // namespace pasture
