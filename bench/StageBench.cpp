// A frame of Stage01 without drawing, with the flock walking and the dog at
// work: the herding, the triggers, the camera and the physics of a stage. A
// stage's frame should allocate nothing once it runs.
#include "AllocationCounter.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/SceneManager.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

void Stage01Frame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    engine.AddSystem(RenderSystem::CreateNull());
    engine.Scenes().SetWaitForLoads(true);
    if (engine.Scenes().LoadNow("Stage01") == nullptr) {
      state.SkipWithError("Stage01 did not load");
    } else {
      // Past the opening shot, with the flock formed and walking.
      for (int i = 0; i < 60 * 8; ++i) engine.Step(1.0f / 60.0f);
      std::uint64_t allocations = 0;
      for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        engine.Step(1.0f / 60.0f);
        allocations += bench::AllocationCount() - before;
      }
      state.counters["allocsPerFrame"] =
          benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }
  }
  log::SetEchoEnabled(true);
}

// A bounded number of frames: the stage ends at its goal.
BENCHMARK(Stage01Frame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
