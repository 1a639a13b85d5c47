// The game. It opens its window and plays the start scene at the target frame
// rate on the real clock until the window is closed (or Ctrl-C). F11 switches
// fullscreen. `pasture SCENE` starts at that scene instead, for trying a
// stage with the mouse without going through the menus.
//
// Each frame: wait for the frame to be due, hand the window's events to the
// input state, keep the renderer at the window's size, run the engine's frame
// (the renderer draws at its end), show the picture.
#include "app/dev/DevOverlay.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/FrameLimiter.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

std::atomic<bool> g_quit{false};
void OnSignal(int) { g_quit = true; }

constexpr const char* kStartScene = "Boot";

}  // namespace

int main(int argc, char** argv) {
  std::string startScene = kStartScene;
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: pasture [SCENE]\n");
    return 2;
  }
  if (argc == 2) startScene = argv[1];
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::string error;
  std::unique_ptr<pasture::Window> window = pasture::Window::Open(pasture::WindowDesc{}, &error);
  if (window == nullptr) {
    std::fprintf(stderr, "pasture: %s\n", error.c_str());
    return 1;
  }

  pasture::Engine engine;
  pasture::AddStandardSystems(engine);
  const pasture::Vec2i size = window->DrawableSize();
  auto device = pasture::RenderSystem::UseCurrentContext(size.x, size.y, &error);
  if (device == nullptr) {
    std::fprintf(stderr, "pasture: %s\n", error.c_str());
    return 1;
  }
  auto* renderer = static_cast<pasture::RenderSystem*>(engine.AddSystem(std::move(device)));
  pasture::ui::StartUp(engine);
  pasture::dev::InstallDevOverlay(engine);
  auto load = engine.Scenes().LoadAsync(startScene);
  pasture::FrameLimiter limiter;
  while (!g_quit && !window->CloseRequested()) {
    const float dt = limiter.WaitForNextFrame(engine.TargetFrameRate());
    window->PumpEvents();
    const pasture::Vec2i drawable = window->DrawableSize();
    if (drawable != renderer->ScreenSize()) renderer->SetScreenSize(drawable.x, drawable.y);
    engine.Step(dt);
    window->SwapBuffers();
    if (load && load->IsDone()) {
      if (!load->Succeeded()) return 1;
      load.reset();
    }
  }
  // One line for whoever started it from a terminal: did the frame rate hold?
  const double seconds = engine.Time();
  if (seconds > 0.0) {
    std::printf("pasture: %llu frames in %.1f s (%.1f per second, target %d)\n",
                static_cast<unsigned long long>(engine.FrameCount()), seconds,
                static_cast<double>(engine.FrameCount()) / seconds, engine.TargetFrameRate());
  }
  return 0;
}
