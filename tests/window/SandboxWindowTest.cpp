// The Sandbox in the game's real window on a virtual X server: it loads,
// draws and runs frames paced by the frame limiter, and mouse presses sent
// through the X server (xdotool) reach TouchManager as a stage touch that
// commands the dog, or as an interface touch on the dog button. Run by
// run_under_xvfb.sh, not with the unit tests: it needs a display.
//
// The frame rate reached is printed and recorded, not judged here: speed
// goals are measured in bench/ (SandboxWindowFrame, run under xvfb-run).
#include "app/lab/sandbox/SandboxDemo.h"
#include "core/FadeScreenController.h"
#include "core/SystemManager.h"
#include "core/TouchManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/FrameLimiter.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "rendering/ResolutionManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pasture {
namespace {

constexpr const char* kTitle = "Pasture Sandbox window test";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
/// Frames allowed for an X event to come through the server to the game.
constexpr int kEventFrames = 120;

// What the stage touch did over the frames since the last Clear().
struct TouchSeen {
  bool down = false;
  bool on = false;
  bool up = false;
  bool onUi = false;
  Vec3 position{0.0f};
};

class SandboxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
    // The level the title's measurement gives a machine without a GPU.
    graphics::SetLevelOverride(4);
    std::string error;
    window = Window::Open(WindowDesc{.title = kTitle, .width = kWidth, .height = kHeight}, &error);
    ASSERT_NE(window, nullptr) << error;
    const Vec2i size = window->DrawableSize();
    auto device = RenderSystem::UseCurrentContext(size.x, size.y, &error);
    ASSERT_NE(device, nullptr) << error;
    engine.AddSystem(std::move(device));
    ui::StartUp(engine);
    ASSERT_NE(engine.Scenes().LoadNow("Sandbox"), nullptr);
    // The opening round would command the dog by itself; here only the mouse does.
    const Object* director = engine.FindObject("SandboxDirector");
    SandboxDemo* demo = director != nullptr ? director->GetComponent<SandboxDemo>() : nullptr;
    ASSERT_NE(demo, nullptr);
    demo->commands.clear();
    // The opening fade covers the stage and takes the pointer until it ends.
    for (int i = 0; i < 600 && !FadeScreenController::Instance->fadeCompleted; ++i) Frame();
    ASSERT_TRUE(FadeScreenController::Instance->fadeCompleted);
    Frame();
    touch = TouchManager::Instance;
    dogs = DogManager::Instance;
    ASSERT_NE(touch, nullptr);
    ASSERT_NE(dogs, nullptr);
  }
  void TearDown() override {
    graphics::ClearLevelOverride();
  }

  void Frame() {
    const float dt = limiter.WaitForNextFrame(engine.TargetFrameRate());
    window->PumpEvents();
    engine.Step(dt);
    window->SwapBuffers();
    if (TouchManager* t = TouchManager::Instance) {
      seen.down |= t->TouchDown();
      seen.on |= t->TouchOn();
      seen.up |= t->TouchUp();
      seen.onUi |= t->touchStatus[0] == TouchManager::TouchStatus::OnUI;
      if (t->TouchOn()) seen.position = t->TouchPosition3D();
    }
  }
  // Runs frames until `done` holds or the events had time enough.
  template <class F>
  bool FramesUntil(F done) {
    for (int i = 0; i < kEventFrames; ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  // The X server's pointer over the window at game screen pixel `_screen`
  // (origin bottom-left), then the given xdotool actions.
  static void Xdotool(Vec2 _screen, const char* _actions) {
    char command[256];
    std::snprintf(command, sizeof command, "xdotool search --name '%s' mousemove --window %%1 %d %d %s", kTitle,
                  static_cast<int>(_screen.x), kHeight - static_cast<int>(_screen.y), _actions);
    ASSERT_EQ(std::system(command), 0) << command;
  }
  // The window pixel that shows `_world`: the 3D image fills the 16:9 window.
  Vec2 ScreenOf(Vec3 _world) const {
    const ResolutionManager* resolution = ResolutionManager::Instance;
    const Vec3 pixel = SystemManager::Instance->MainCamera3D()->WorldToScreenPoint(_world);
    return {pixel.x * kWidth / static_cast<float>(resolution->backBuffer3D_Width),
            pixel.y * kHeight / static_cast<float>(resolution->backBuffer3D_Height)};
  }

  // Every line from the window's opening on: the audio output the game
  // picks on a machine without a sound card must not complain either.
  log::Capture capture;
  std::unique_ptr<Window> window;
  testsupport::StandardEngine engine;
  FrameLimiter limiter;
  TouchSeen seen;
  TouchManager* touch = nullptr;
  DogManager* dogs = nullptr;
};

TEST_F(SandboxWindow, RunsPacedFramesAndMousePressesReachTheTouchInput) {
  // A press on the grass: down, held and up edges of a stage touch where the
  // pointer is, and the active dog runs there.
  const Vec2 grass = ScreenOf({9.0f, 0.0f, -3.0f});
  seen = {};
  Xdotool(grass, "mousedown 1");
  EXPECT_TRUE(FramesUntil([&] { return seen.on; })) << "the press never reached the touch input";
  EXPECT_TRUE(seen.down);
  EXPECT_NEAR(seen.position.x, grass.x, 2.0f);
  EXPECT_NEAR(seen.position.y, grass.y, 2.0f);
  Xdotool(grass, "mouseup 1");
  EXPECT_TRUE(FramesUntil([&] { return seen.up; })) << "the release never reached the touch input";
  EXPECT_FALSE(seen.onUi);
  EXPECT_EQ(dogs->dogList[0]->dogStatus, DogController::DogStatus::MovingToPath);

  // A press on the dog button is an interface touch: no stage touch, and the
  // button hands the commands to the other dog.
  const Object* buttonObject = engine.FindObject("DogButton");
  const RectTransform* button = buttonObject != nullptr ? buttonObject->GetComponent<RectTransform>() : nullptr;
  ASSERT_NE(button, nullptr);
  const Vec2 onButton = button->LocalToScreen().Apply(button->Rect().Center());
  seen = {};
  Xdotool(onButton, "mousedown 1");
  EXPECT_TRUE(FramesUntil([&] { return seen.onUi; })) << "the press never reached the touch input";
  Xdotool(onButton, "mouseup 1");
  EXPECT_TRUE(FramesUntil([&] { return dogs->ActiveIndex() == 1; })) << "the button was not pressed";
  EXPECT_FALSE(seen.on);
  EXPECT_FALSE(seen.down);

  // Frames paced at the target rate, once the dog runs and every shader it
  // and its effects use has been readied; the rate reached is reported.
  constexpr int kMeasuredFrames = 120;
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t firstFrame = engine.FrameCount();
  for (int i = 0; i < kMeasuredFrames; ++i) Frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(engine.FrameCount() - firstFrame) / seconds;
  std::printf("Sandbox in a %dx%d window: %.1f frames per second (target %d)\n", kWidth, kHeight, rate,
              engine.TargetFrameRate());
  RecordProperty("framesPerSecond", std::to_string(rate));
  EXPECT_EQ(engine.FrameCount() - firstFrame, static_cast<std::uint64_t>(kMeasuredFrames));

  EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
}

}  // namespace
}  // namespace pasture
