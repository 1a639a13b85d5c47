// The game. It opens its window and plays the start scene at the target frame
// rate on the real clock until the window is closed (or Ctrl-C). F11 switches
// fullscreen. `pasture SCENE` starts at that scene instead, for trying a
// stage with the mouse without going through the menus; `--record FILE`
// keeps the session's input for pasture-lab to replay; `--help`, `--version`.
// The window opens where and as large as it was last time (window.json in
// the player's data folder).
//
// Each frame: wait for the frame to be due, hand the window's events to the
// input state, keep the renderer at the window's size, run the engine's frame
// (the renderer draws at its end), show the picture.
#include "app/dev/DevOverlay.h"
#include "app/desktop/GameArguments.h"
#include "app/desktop/Replay.h"
#include "app/desktop/WindowSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/FrameLimiter.h"
#include "platform/files/Log.h"
#include "platform/files/Storage.h"
#include "platform/render/Render.h"
#include "platform/scene/Random.h"
#include "platform/window/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_quit{false};
void OnSignal(int) { g_quit = true; }

// The seed of a recorded session, which its replay starts from.
constexpr std::uint64_t kRecordedSeed = 1;

pasture::WindowDesc DescFrom(const pasture::desktop::WindowSettings& s) {
  pasture::WindowDesc desc;
  desc.width = s.width;
  desc.height = s.height;
  desc.placed = s.placed;
  desc.x = s.x;
  desc.y = s.y;
  desc.fullscreen = s.fullscreen;
  return desc;
}

void KeepWindowSettings(const pasture::Window& window, const std::string& file) {
  const pasture::Window::Placement p = window.WindowedPlacement();
  pasture::desktop::WindowSettings s;
  s.width = std::max(p.width, pasture::desktop::kMinWindowSide);
  s.height = std::max(p.height, pasture::desktop::kMinWindowSide);
  s.placed = true;
  s.x = p.x;
  s.y = p.y;
  s.fullscreen = window.IsFullscreen();
  std::string error;
  if (!pasture::desktop::WriteWindowSettings(file, s, error)) pasture::log::Warning(error);
}

}  // namespace

int main(int argc, char** argv) {
  pasture::desktop::GameOptions options;
  std::string error;
  if (!pasture::desktop::ParseGameArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "pasture: %s\n%s", error.c_str(), pasture::desktop::GameUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", pasture::desktop::GameUsage().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("%s", pasture::desktop::VersionText().c_str());
    return 0;
  }
  const std::string startScene = options.scene;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  const std::string settingsFile = pasture::desktop::WindowSettingsFile(pasture::storage::PersistentDataPath());
  pasture::desktop::WindowSettings settings;
  std::string warning;
  if (!pasture::desktop::ReadWindowSettings(settingsFile, settings, warning)) pasture::log::Warning(warning);
  std::unique_ptr<pasture::Window> window = pasture::Window::Open(DescFrom(settings), &error);
  if (window == nullptr) {
    std::fprintf(stderr, "pasture: %s\n", error.c_str());
    return 1;
  }

  // A recorded session steps as the lab replays it: the same seed, and each
  // scene taken whole in the frame it is loaded rather than on a worker.
  std::optional<pasture::desktop::Replay> tape;
  std::optional<pasture::desktop::ReplayRecorder> recorder;
  if (!options.record.empty()) {
    pasture::random::Seed(kRecordedSeed);
    tape.emplace();
    tape->scene = startScene;
    tape->seed = kRecordedSeed;
    pasture::desktop::KeepSave(pasture::storage::PersistentDataPath(), *tape);
    recorder.emplace(*tape, true);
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
  if (recorder) engine.Scenes().SetWaitForLoads(true);
  auto load = engine.Scenes().LoadAsync(startScene);
  pasture::FrameLimiter limiter;
  std::uint64_t frame = 0;
  bool failed = false;
  while (!g_quit && !window->CloseRequested()) {
    const float dt = limiter.WaitForNextFrame(engine.TargetFrameRate());
    const pasture::Vec2i drawable = window->DrawableSize();
    if (recorder) recorder->BeginFrame(frame, dt, drawable);
    window->PumpEvents();
    if (drawable != renderer->ScreenSize()) renderer->SetScreenSize(drawable.x, drawable.y);
    pasture::input::StepPad(dt, drawable);
    engine.Step(dt);
    window->SwapBuffers();
    ++frame;
    if (load && load->IsDone()) {
      failed = !load->Succeeded();
      load.reset();
      if (failed) break;
    }
  }
  KeepWindowSettings(*window, settingsFile);
  if (recorder) {
    recorder->Finish(frame);
    recorder.reset();
    if (!pasture::desktop::WriteReplay(options.record, *tape, error)) {
      std::fprintf(stderr, "pasture: %s\n", error.c_str());
      failed = true;
    } else {
      std::printf("pasture: %llu frames recorded to %s\n", static_cast<unsigned long long>(frame),
                  options.record.c_str());
    }
  }
  if (failed) return 1;
  // One line for whoever started it from a terminal: did the frame rate hold?
  const double seconds = engine.Time();
  if (seconds > 0.0) {
    std::printf("pasture: %llu frames in %.1f s (%.1f per second, target %d)\n",
                static_cast<unsigned long long>(engine.FrameCount()), seconds,
                static_cast<double>(engine.FrameCount()) / seconds, engine.TargetFrameRate());
  }
  return 0;
}
