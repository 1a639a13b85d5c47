// One frame of the flock on a stage-sized scene: 200 x 200 units of uneven
// ground with fences and rocks, the shepherd walking a long loop, two dogs
// beside him and 75, 300 or 1,000 sheep following in chains. Each iteration
// is a whole engine frame (sheep, flock, shepherd, dogs), timed after the
// flock has gathered, with the heap allocations per frame.
#include "AllocationCounter.h"
#include "LoopStage.h"

#include "herding/SheepManager.h"
#include "herding/ShephardController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace pasture {
namespace {

// Game time for the flock to gather and settle into following before timing.
constexpr int kWarmUpFrames = 40 * 60;

// Frames timed per flock size: ten seconds of game time. The function runs
// once per size, so each stage is built, gathered, timed and taken down
// inside it, and only one engine is ever live.
constexpr int kTimedFrames = 600;

void BM_FlockFrame(benchmark::State& state) {
  const int sheep = static_cast<int>(state.range(0));
  const auto stage = std::make_unique<bench::LoopStage>("FlockBench", bench::LoopStageText(sheep), kWarmUpFrames);
  if (stage->shephard == nullptr || SheepManager::Instance == nullptr) {
    state.SkipWithError("stage did not load");
    return;
  }
  const SheepManager& flock = *SheepManager::Instance;
  const std::uint64_t before = bench::AllocationCount();
  long grouped = 0;
  for (auto _ : state) {
    stage->Frame();
    grouped += flock.GroupedSheepCount();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) / n;
  state.counters["grouped"] = static_cast<double>(grouped) / n;
  state.counters["sheep"] = sheep;
}
BENCHMARK(BM_FlockFrame)->Arg(75)->Arg(300)->Arg(1000)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasture
