// The game. It takes no command line: it plays the start scene at the target
// frame rate on the real clock until it is closed (Ctrl-C).
//
// The window and the renderer come with the platform's drawing layer; until a
// build has them, the game runs its frame loop without a picture and prints a
// line about the scene each second.
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> g_quit{false};
void OnSignal(int) { g_quit = true; }

constexpr const char* kStartScene = "Boot";

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  pasture::Engine engine;
  auto load = engine.Scenes().LoadAsync(kStartScene);
  auto last = Clock::now();
  auto lastReport = last;
  while (!g_quit) {
    const int fps = engine.TargetFrameRate() > 0 ? engine.TargetFrameRate() : 60;
    const auto frameTime = std::chrono::duration<double>(1.0 / fps);
    std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frameTime));
    const auto now = Clock::now();
    // A long hitch (a debugger, a sleeping laptop) counts as one slow frame.
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    engine.Step(dt);
    if (load && load->IsDone()) {
      if (!load->Succeeded()) return 1;
      load.reset();
    }
    if (now - lastReport >= std::chrono::seconds(1)) {
      lastReport = now;
      const pasture::Scene* scene = engine.Scenes().ActiveScene();
      std::printf("%s: frame %llu, %.1f s, %zu objects\n", scene != nullptr ? scene->Name().c_str() : "-",
                  static_cast<unsigned long long>(engine.FrameCount()), engine.Time(),
                  engine.AllObjects().size());
      std::fflush(stdout);
    }
  }
  return 0;
}
