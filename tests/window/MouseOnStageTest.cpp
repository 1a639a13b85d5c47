// The mouse in a real window on a virtual X server: xdotool moves and clicks
// the X pointer, the window's event pump hands the events to the input, and
// Stage01's dog answers. Run by run_under_xvfb.sh; skipped without xdotool.
#include "camera/CameraManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/PathObject.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/window/Window.h"
#include "rendering/ResolutionManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace pasture {
namespace {

constexpr const char* kTitle = "Pasture mouse test";
constexpr float kStep = 1.0f / 60.0f;
/// Frames given to the X server and the event pump to pass one xdotool event on.
constexpr int kEventFrames = 120;

std::string Output(const std::string& _command) {
  std::string out;
  if (FILE* pipe = popen(_command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

class MouseOnStage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not found";
    log::SetEchoEnabled(false);
    input::Reset();
    std::string error;
    window = Window::Open(WindowDesc{.title = kTitle, .width = 1280, .height = 720}, &error);
    ASSERT_NE(window, nullptr) << error;
    engine.emplace();
    engine->AddSystem(RenderSystem::CreateNull());
    ASSERT_NE(engine->Scenes().LoadNow("Stage01"), nullptr) << testing::PrintToString(capture.Errors());
    windowId = Output(std::string("xdotool search --sync --name '") + kTitle + "' | head -n 1");
    while (!windowId.empty() && (windowId.back() == '\n' || windowId.back() == ' ')) windowId.pop_back();
    ASSERT_FALSE(windowId.empty()) << "xdotool does not find the window";
    Frame();
    dogs = DogManager::Instance;
    ASSERT_NE(dogs, nullptr);
    // The opening shot forbids play and a blend drops touches: wait for the
    // follow shot.
    ASSERT_TRUE(FramesUntil([] {
      const CameraManager* camera = CameraManager::Instance;
      return camera != nullptr && camera->IsPlayable() && !camera->IsWhileCameraTransition();
    }, 60 * 15));
  }
  void TearDown() override {
    if (!windowId.empty()) std::system("xdotool mouseup 1 >/dev/null 2>&1");
    engine.reset();
    window.reset();
    input::Reset();
    log::SetEchoEnabled(true);
  }
  void Frame() {
    window->PumpEvents();
    engine->Step(kStep);
  }
  bool FramesUntil(const std::function<bool()>& _done, int _limit) {
    for (int frame = 0; frame < _limit; ++frame) {
      Frame();
      if (_done()) return true;
    }
    return false;
  }
  // Window pixels (top left origin) of a world point seen by the stage camera.
  Vec2 WindowPointOf(Vec3 _world) const {
    const Vec3 pixel = SystemManager::Instance->MainCamera3D()->WorldToScreenPoint(_world);
    const ResolutionManager& r = *ResolutionManager::Instance;
    const Vec3 origin = r.ConvertScreenTo3D(Vec3{0.0f});
    const Vec3 unit = r.ConvertScreenTo3D(Vec3{1.0f, 1.0f, 0.0f}) - origin;
    const Vec2 screen{(pixel.x - origin.x) / unit.x, (pixel.y - origin.y) / unit.y};
    return {screen.x, static_cast<float>(window->DrawableSize().y) - screen.y};
  }
  void Xdotool(const std::string& _arguments) {
    ASSERT_EQ(std::system(("xdotool " + _arguments + " >/dev/null 2>&1").c_str()), 0) << _arguments;
  }
  void MoveTo(Vec2 _at) {
    Xdotool("mousemove --window " + windowId + " " + std::to_string(static_cast<int>(_at.x)) + " " +
            std::to_string(static_cast<int>(_at.y)));
  }
  DogController& Dog() const { return *dogs->dogList[0].Get(); }
  const PathObject* QueuedPoint() const {
    const PathManager& queue = *Dog().pathManager;
    for (std::size_t i = static_cast<std::size_t>(std::max(queue.currentIndex, 0)); i < queue.pathes.size(); ++i) {
      if (queue.pathes[i]->isImportant) return queue.pathes[i];
    }
    return nullptr;
  }

  log::Capture capture;
  std::unique_ptr<Window> window;
  std::optional<testsupport::StandardEngine> engine;
  std::string windowId;
  DogManager* dogs = nullptr;
};

TEST_F(MouseOnStage, AClickPicksTheDogAClickOnTheMeadowSendsItAndAHoldGivesItABark) {
  ASSERT_EQ(dogs->ActiveIndex(), -1) << "a stage started on its own waits for the dog to be picked";

  // The dog stands still only now and then: click where it is, a few tries.
  for (int attempt = 0; attempt < 5 && dogs->ActiveIndex() < 0; ++attempt) {
    MoveTo(WindowPointOf(Dog().Position() + Vec3{0.0f, 0.4f, 0.0f}));
    Xdotool("click 1");
    FramesUntil([this] { return dogs->ActiveIndex() == 0; }, kEventFrames);
  }
  ASSERT_EQ(dogs->ActiveIndex(), 0) << "the click on the dog picked it";
  // Its 0.5 s reaction to being picked ends before the next command.
  FramesUntil([] { return false; }, 40);

  // A click on the meadow beside the shepherd: the dog runs there, no bark.
  const Vec3 meadow = engine->FindObject("Shepherd")->Position() + Vec3{5.0f, 0.0f, 3.0f};
  MoveTo(WindowPointOf(meadow));
  Xdotool("click 1");
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() != nullptr; }, kEventFrames)) << "the click queued nothing";
  const PathObject* run = QueuedPoint();
  ASSERT_NE(run, nullptr);
  EXPECT_LT(vec::FlatDistance(run->position, meadow), 1.5f);
  EXPECT_EQ(run->barkingPower, 0.0f);
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() == nullptr; }, 60 * 6)) << "the dog never got there";
  EXPECT_LT(vec::FlatDistance(Dog().Position(), meadow), 1.5f);

  // A held button on the other side: the preview ring grows under it, and
  // the release gives the point a bark.
  const Vec3 field = engine->FindObject("Shepherd")->Position() + Vec3{-5.0f, 0.0f, 4.0f};
  MoveTo(WindowPointOf(field));
  Xdotool("mousedown 1");
  const Object* preview = engine->FindObject("PreviewMarker");
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(FramesUntil([preview] { return preview->ActiveSelf(); }, kEventFrames)) << "no preview under the button";
  const PathController* ring = dogs->pathController.Get();
  ASSERT_NE(ring, nullptr);
  const float early = ring->barkingPower;
  FramesUntil([] { return false; }, 90);
  EXPECT_GT(ring->barkingPower, early) << "the ring grows with the press";
  Xdotool("mouseup 1");
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() != nullptr; }, kEventFrames)) << "the release queued nothing";
  const PathObject* bark = QueuedPoint();
  ASSERT_NE(bark, nullptr);
  EXPECT_GT(bark->barkingPower, 0.0f);
  EXPECT_FALSE(preview->ActiveSelf());
  ASSERT_TRUE(FramesUntil([this] { return Dog().dogStatus == DogController::DogStatus::Barking; }, 60 * 6))
      << "the dog did not bark on arrival";
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture
