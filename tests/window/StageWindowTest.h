// Stage01 in a real 1280 x 720 window on a virtual X server, driven by
// xdotool: the window, the engine, the X window's id, frames with the event
// pump, stage-camera pixels of world points, and pointer and key helpers.
// Each window test is its own program; one that needs more in the engine
// before the stage loads (the development overlay, say) adds it in
// BeforeLoad.
#pragma once

#include "camera/CameraManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/PathObject.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"
#include "rendering/ResolutionManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pasture::window_test {

constexpr float kStep = 1.0f / 60.0f;
/// Frames given to the X server and the event pump to pass one xdotool event on.
constexpr int kEventFrames = 120;

inline std::string Output(const std::string& _command) {
  std::string out;
  if (FILE* pipe = popen(_command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

class StageWindowTest : public ::testing::Test {
 protected:
  /// `_title` names the window, so that xdotool finds this one.
  explicit StageWindowTest(const char* _title) : title_(_title) {}
  virtual void BeforeLoad(Engine&) {}

  void SetUp() override {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not found";
    log::SetEchoEnabled(false);
    input::Reset();
    std::string error;
    window = Window::Open(WindowDesc{.title = title_, .width = 1280, .height = 720}, &error);
    ASSERT_NE(window, nullptr) << error;
    engine.emplace();
    engine->AddSystem(RenderSystem::CreateNull());
    BeforeLoad(*engine);
    ASSERT_NE(engine->Scenes().LoadNow("Stage01"), nullptr) << testing::PrintToString(capture.Errors());
    windowId = Output(std::string("xdotool search --sync --name '") + title_ + "' | head -n 1");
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
    if (!windowId.empty()) std::system("xdotool mouseup 1 mouseup 2 mouseup 3 >/dev/null 2>&1");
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
  void Frames(int _n) { FramesUntil([] { return false; }, _n); }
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
  void Key(const char* _key) {
    Xdotool(std::string("key --window ") + windowId + " " + _key);
  }
  // Holds `_button` and moves the pointer by `_by` window pixels in steps.
  void Drag(int _button, Vec2 _from, Vec2 _by) {
    MoveTo(_from);
    Frames(10);
    Xdotool("mousedown " + std::to_string(_button));
    Frames(10);
    for (int i = 1; i <= 8; ++i) {
      MoveTo(_from + _by * (static_cast<float>(i) / 8.0f));
      Frames(6);
    }
    Xdotool("mouseup " + std::to_string(_button));
    Frames(20);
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

 private:
  const char* title_;
};

}  // namespace pasture::window_test
