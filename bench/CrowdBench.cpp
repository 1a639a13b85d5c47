// A whole frame (the step and its drawing) of the stress scene, drawn
// offscreen at 1280 x 720 at graphics level 2: Crowd75 (75 sheep, the most a
// stage holds) first, then Crowd (1,000 sheep, otherwise the same). A flock
// drawn as it should be costs far less than 1,000 / 75 times as much: the
// second reports `over75`, its frame over the first's from the same run, with
// the draw calls and the frame's split by system.
#include "FlockDraws.h"
#include "OffscreenRender.h"
#include "ProfileCounters.h"

#include "platform/files/Log.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 2;
// The flock is formed and walking after the shot has settled.
constexpr int kWarmUpFrames = 60 * 4;

double g_crowd75FrameMs = 0.0;  // from this run, for the ratio
double g_crowd75CpuMs = 0.0;

void CrowdFrame(benchmark::State& state) {
  const int sheep = static_cast<int>(state.range(0));
  const std::string scene = sheep == 75 ? "Crowd75" : "Crowd";
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(kLevel);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.Scenes().SetWaitForLoads(true);
    // Drawn on demand through the warm-up, which only needs the flock walking.
    RenderSystem* render = bench::AddOffscreenRender(engine, state, 1280, 720, true);
    if (render != nullptr) {
      ui::StartUp(engine);
      if (engine.Scenes().LoadNow(scene) == nullptr) {
        state.SkipWithError((scene + " did not load").c_str());
      } else {
        for (int i = 0; i < kWarmUpFrames; ++i) engine.Step(kFrame);
        render->SetRenderEveryFrame(true);
        engine.Step(kFrame);
        render->WaitForIdle();
        engine.Profile().SetEnabled(true);
        double seconds = 0.0;
        const double cpuStart = bench::ProcessCpuSeconds();
        for (auto _ : state) {
          const auto start = std::chrono::steady_clock::now();
          engine.Step(kFrame);
          // The driver draws asynchronously: the frame counts once drawn.
          render->WaitForIdle();
          seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double frameMs = 1000.0 * seconds / static_cast<double>(state.iterations());
        const double cpuMs = 1000.0 * (bench::ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
        state.counters["cpuMsPerFrame"] = cpuMs;
        if (sheep == 75) g_crowd75CpuMs = cpuMs;
        if (sheep != 75 && g_crowd75CpuMs > 0.0) state.counters["cpuOver75"] = cpuMs / g_crowd75CpuMs;
        if (sheep == 75) g_crowd75FrameMs = frameMs;
        if (sheep != 75 && g_crowd75FrameMs > 0.0) state.counters["over75"] = frameMs / g_crowd75FrameMs;
        state.counters["drawCalls"] = render->LastStats().drawCalls;
        state.counters["triangles"] = static_cast<double>(render->LastStats().triangles);
        bench::ReportProfile(state, engine.Profile());
        state.counters["sheepDrawCalls"] = bench::SheepDrawCalls(engine, *render);
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

// Crowd75 first: Crowd's ratio needs its figure.
BENCHMARK(CrowdFrame)->ArgName("sheep")->Arg(75)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pasture
