// One frame of a hunted flock on a stage-sized scene: the flock bench's 200 x
// 200 units of uneven ground with fences and rocks, the shepherd walking his
// loop with two dogs and 75 sheep, and 12 enemies of mixed strength round the
// loop that run at the flock, chase, seize and hold sheep and run from the
// dogs. Each iteration is a whole engine frame, timed once the hunt is on,
// with the heap allocations per frame; the same stage without enemies is
// timed beside it, so that the difference is the enemies' share.
#include "AllocationCounter.h"
#include "BenchStage.h"
#include "LoopStage.h"

#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace pasture {
namespace {

// Game time for the flock to gather and the enemies to close in before timing.
constexpr int kWarmUpFrames = 30 * 60;
constexpr int kSheep = 75;
constexpr int kEnemies = 12;

using bench::At;
using bench::kLoopRadius;

// The enemies stand round the loop, strengths in turn. Two in three never
// close their jaws (an attack range of 0): they chase and re-plan for good;
// the others seize a sheep and hold it for a long meal, so that the flock
// lasts the timing.
std::string EnemiesText() {
  std::string text = R"(,
    {"name": "Enemies", "components": [{"type": "EnemyManager"}]})";
  for (int i = 0; i < kEnemies; ++i) {
    const float a = 6.2831853f * (static_cast<float>(i) + 0.25f) / kEnemies;
    const float r = kLoopRadius + (i % 2 == 0 ? 9.0f : -9.0f);
    const std::string n = std::to_string(i);
    text.append(R"(,
    {"id": "exit)").append(n).append(R"(", "name": "Exit", "position": )");
    const float exitAt = 2.0f * bench::kLoopHalfStage;
    text.append(At(Vec3{exitAt * std::cos(a), 0.0f, exitAt * std::sin(a)}));
    text.append(R"(},
    {"name": "Enemy", "layer": 14, "position": )").append(At(bench::OnLoopGround(r * std::cos(a), r * std::sin(a))));
    text.append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false},
      {"type": "EnemyController", "enemyType": )").append(std::to_string(i % 3));
    text.append(R"(, "detectingRange": 60, "barkTolerance": 1000, "mealTime": 1000, "breakUpPath": "exit)").append(n);
    text.append(i % 3 == 0 ? R"(", "attackRange": 2})" : R"(", "attackRange": 0})").append("]}");
  }
  return text;
}

// Ten seconds of game time, with and without the enemies; each stage is
// built, warmed up, timed and taken down inside its run.
constexpr int kTimedFrames = 600;

void BM_EnemyFrame(benchmark::State& state) {
  const bool withEnemies = state.range(0) != 0;
  const auto stage = std::make_unique<bench::LoopStage>(
      "EnemyBench", bench::LoopStageText(kSheep, withEnemies ? EnemiesText() : std::string()), kWarmUpFrames);
  if (stage->shephard == nullptr || SheepManager::Instance == nullptr ||
      (withEnemies && EnemyManager::Instance == nullptr)) {
    state.SkipWithError("stage did not load");
    return;
  }
  const SheepManager& flock = *SheepManager::Instance;
  const int deadBefore = flock.deadSheepCount;
  const std::uint64_t before = bench::AllocationCount();
  long hunting = 0;
  for (auto _ : state) {
    stage->Frame();
    if (!withEnemies) continue;
    for (const Ref<EnemyController>& e : EnemyManager::Instance->enemyList) {
      const EnemyController* enemy = e.Get();
      if (enemy == nullptr) continue;
      hunting += enemy->status == EnemyStatus::Chasing || enemy->status == EnemyStatus::Running ||
                 enemy->status == EnemyStatus::Attack || enemy->status == EnemyStatus::Hold;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) / n;
  state.counters["hunting"] = static_cast<double>(hunting) / n;
  state.counters["eaten"] = flock.deadSheepCount - deadBefore;
  state.counters["enemies"] = withEnemies ? kEnemies : 0;
}
BENCHMARK(BM_EnemyFrame)->Arg(0)->Arg(1)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasture
