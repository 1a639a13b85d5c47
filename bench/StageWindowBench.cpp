// Stage01 in the game's 1280 x 720 window at each graphics level, as the game
// runs it (events, the engine's frame with its drawing, the buffer swap), on
// whatever renderer the machine has: `fps` per level, with the draws and
// triangles of a frame. And the title's live scene in the same window at the
// level it is measured at on a first run (the save's default), with the
// level its measurement would store (`pickedLevel`): a stage at that level
// should hold 30 frames per second, which it only does when the title's
// scene costs about what a stage costs. `cpuMsPerFrame` is the processor
// time of every thread per frame, which holds when other work loads the
// machine and the frame rate does not. Needs a display: run under xvfb-run;
// without one they are skipped.
#include "ProfileCounters.h"

#include "core/SaveData.h"
#include "platform/files/Log.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "screens/TitleManager.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct WindowRun {
  int warmUpFrames = 0;   // stepped without drawing first
  int drawnWarmUp = 30;   // then drawn before measuring
  // Measured in runs of this many drawn frames, with this many frames
  // stepped undrawn (and untimed) between runs, so that a scene whose
  // picture changes over a long span is sampled across it; 0: one run.
  int framesPerRun = 0;
  int skippedBetweenRuns = 0;
};

// Runs `scene` in the window at `level`; the measured frames are the
// benchmark's iterations. Counters: fps, drawCalls, triangles, the split.
void RunInWindow(benchmark::State& state, const std::string& scene, int level, WindowRun how) {
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(level);
  {
    std::string why;
    std::unique_ptr<Window> window = Window::Open(WindowDesc{.title = "Pasture bench", .width = 1280, .height = 720}, &why);
    if (window == nullptr) {
      state.SkipWithError(("no window: " + why).c_str());
    } else {
      Engine engine;
      AddStandardSystems(engine);
      auto* render = bench::AddWindowRender(engine, state, *window, true);
      if (render != nullptr) {
        ui::StartUp(engine);
        if (engine.Scenes().LoadNow(scene) == nullptr) {
          state.SkipWithError((scene + " did not load").c_str());
        } else {
          for (int i = 0; i < how.warmUpFrames; ++i) {
            window->PumpEvents();
            engine.Step(kFrame);
          }
          render->SetRenderEveryFrame(true);
          for (int i = 0; i < how.drawnWarmUp; ++i) {
            window->PumpEvents();
            engine.Step(kFrame);
            window->SwapBuffers();
          }
          engine.Profile().SetEnabled(true);
          double seconds = 0.0;
          double cpuSeconds = 0.0;
          auto start = std::chrono::steady_clock::now();
          double cpuStart = bench::ProcessCpuSeconds();
          int inRun = 0;
          for (auto _ : state) {
            window->PumpEvents();
            engine.Step(kFrame);
            window->SwapBuffers();
            if (how.framesPerRun > 0 && ++inRun == how.framesPerRun) {
              render->WaitForIdle();
              seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
              cpuSeconds += bench::ProcessCpuSeconds() - cpuStart;
              state.PauseTiming();
              render->SetRenderEveryFrame(false);
              for (int i = 0; i < how.skippedBetweenRuns; ++i) {
                window->PumpEvents();
                engine.Step(kFrame);
              }
              render->SetRenderEveryFrame(true);
              state.ResumeTiming();
              inRun = 0;
              start = std::chrono::steady_clock::now();
              cpuStart = bench::ProcessCpuSeconds();
            }
          }
          render->WaitForIdle();
          seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          cpuSeconds += bench::ProcessCpuSeconds() - cpuStart;
          const double fps = static_cast<double>(state.iterations()) / seconds;
          state.counters["fps"] = fps;
          state.counters["cpuMsPerFrame"] = 1000.0 * cpuSeconds / static_cast<double>(state.iterations());
          state.counters["drawCalls"] = render->LastStats().drawCalls;
          state.counters["triangles"] = static_cast<double>(render->LastStats().triangles);
          state.counters["level"] = level;
          if (scene == "Title") state.counters["pickedLevel"] = TitleManager::GraphicLevelFor(static_cast<float>(fps));
          bench::ReportProfile(state, engine.Profile());
        }
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

void Stage01WindowFrame(benchmark::State& state) {
  // Past the opening shot, with the flock formed and walking.
  RunInWindow(state, "Stage01", static_cast<int>(state.range(0)), WindowRun{.warmUpFrames = 60 * 8});
}

BENCHMARK(Stage01WindowFrame)
    ->ArgName("level")
    ->DenseRange(0, 4)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void TitleWindowFrame(benchmark::State& state) {
  // A first run measures at the save's default level, from the scene's start
  // for at least the title's ten seconds: four runs of 30 frames, one every
  // four seconds of the walk.
  RunInWindow(state, "Title", SaveData{}.graphicLevel,
              WindowRun{.framesPerRun = 30, .skippedBetweenRuns = 60 * 4 - 30});
}

BENCHMARK(TitleWindowFrame)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pasture
