// The game. It takes no command line: it opens its window and plays the start
// scene at the target frame rate on the real clock until the window is closed
// (or Ctrl-C). F11 switches fullscreen.
//
// Each frame: wait for the frame to be due, hand the window's events to the
// input state, run the engine's frame (the renderer draws at its end), show
// the picture.
#include "platform/Engine.h"
#include "platform/FrameLimiter.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Window.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

std::atomic<bool> g_quit{false};
void OnSignal(int) { g_quit = true; }

constexpr const char* kStartScene = "Sandbox";

}  // namespace

int main() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::string error;
  std::unique_ptr<pasture::Window> window = pasture::Window::Open(pasture::WindowDesc{}, &error);
  if (window == nullptr) {
    std::fprintf(stderr, "pasture: %s\n", error.c_str());
    return 1;
  }

  pasture::Engine engine;
  auto load = engine.Scenes().LoadAsync(kStartScene);
  pasture::FrameLimiter limiter;
  auto lastReport = pasture::FrameLimiter::Clock::now();
  while (!g_quit && !window->CloseRequested()) {
    const float dt = limiter.WaitForNextFrame(engine.TargetFrameRate());
    window->PumpEvents();
    engine.Step(dt);
    window->SwapBuffers();
    if (load && load->IsDone()) {
      if (!load->Succeeded()) return 1;
      load.reset();
    }
    // Until the renderer is part of the build the window shows no picture;
    // a line a second tells that the game runs.
    const auto now = pasture::FrameLimiter::Clock::now();
    if (now - lastReport >= std::chrono::seconds(1)) {
      lastReport = now;
      const pasture::Scene* scene = engine.Scenes().ActiveScene();
      std::printf("%s: frame %llu, %.1f s, %zu objects\n", scene != nullptr ? scene->Name().c_str() : "-",
                  static_cast<unsigned long long>(engine.FrameCount()), engine.Time(), engine.AllObjects().size());
      std::fflush(stdout);
    }
  }
  return 0;
}
