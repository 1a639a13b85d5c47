// The Sandbox view drawn as the game draws it at graphics level 0 and level 4:
// the clock applies the level (shadows), the resolution manager sizes the 3D
// target, and the 3D image is shown letterboxed on a 1920 x 1080 screen. The
// cheapest level should cost a small fraction of the richest.
#include "AllocationCounter.h"

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace pasture {
namespace {

void SandboxAtLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(level);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto* render = bench::AddOffscreenRender(engine, state, 1920, 1080, true);
    if (render != nullptr) {
      if (engine.Scenes().LoadNow("Sandbox") == nullptr) {
        state.SkipWithError("Sandbox did not load");
      } else {
        // Let the walkers set off so the view is a moving one.
        for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);
        std::vector<std::uint8_t> pixels;
        int w = 0;
        int h = 0;
        render->RenderFrame();
        render->ReadPixels(pixels, w, h);
        std::uint64_t allocations = 0;
        for (auto _ : state) {
          // Only the drawing is measured; the frame's game work is not.
          state.PauseTiming();
          engine.Step(1.0f / 60.0f);
          state.ResumeTiming();
          const std::uint64_t before = bench::AllocationCount();
          render->RenderFrame();
          allocations += bench::AllocationCount() - before;
          // The driver draws asynchronously: the frame counts once drawn.
          render->WaitForIdle();
        }
        state.counters["drawCalls"] = render->LastStats().drawCalls;
        state.counters["triangles"] = static_cast<double>(render->LastStats().triangles);
        state.counters["allocsPerFrame"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

BENCHMARK(SandboxAtLevel)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pasture
