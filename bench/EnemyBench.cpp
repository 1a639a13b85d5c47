// One frame of a hunted flock on a stage-sized scene: the flock bench's 200 x
// 200 units of uneven ground with fences and rocks, the shepherd walking his
// loop with two dogs and 75 sheep, and 12 enemies of mixed strength round the
// loop that run at the flock, chase, seize and hold sheep and run from the
// dogs. Each iteration is a whole engine frame, timed once the hunt is on,
// with the heap allocations per frame; the same stage without enemies is
// timed beside it, so that the difference is the enemies' share.
#include "AllocationCounter.h"
#include "BenchStage.h"

#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfStage = 100.0f;
// Game time for the flock to gather and the enemies to close in before timing.
constexpr int kWarmUpFrames = 30 * 60;
constexpr int kSheep = 75;
constexpr int kEnemies = 12;
// The shepherd's loop round the middle of the stage.
constexpr float kLoopRadius = 55.0f;
constexpr int kLoopPoints = 12;

const Geometry& Ground() {
  static const std::unique_ptr<Geometry> g = bench::StageGround(kHalfStage, 1.2f, 5);
  return *g;
}

Vec3 OnGround(float x, float z) { return {x, Ground().HeightAt(x, z), z}; }

using bench::At;
using bench::Box;
using bench::Num;

Vec3 LoopPoint(int i) {
  const float a = 6.2831853f * static_cast<float>(i % kLoopPoints) / kLoopPoints;
  return OnGround(kLoopRadius * std::cos(a), kLoopRadius * std::sin(a));
}

// The shepherd starts on the loop; the sheep stand in a square behind him,
// one unit apart, as a stage's designer would put a big flock.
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
    text.append(At(Vec3{2.0f * kHalfStage * std::cos(a), 0.0f, 2.0f * kHalfStage * std::sin(a)}));
    text.append(R"(},
    {"name": "Enemy", "layer": 14, "position": )").append(At(OnGround(r * std::cos(a), r * std::sin(a))));
    text.append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false},
      {"type": "EnemyController", "enemyType": )").append(std::to_string(i % 3));
    text.append(R"(, "detectingRange": 60, "barkTolerance": 1000, "mealTime": 1000, "breakUpPath": "exit)").append(n);
    text.append(i % 3 == 0 ? R"(", "attackRange": 2})" : R"(", "attackRange": 0})").append("]}");
  }
  return text;
}

std::string StageText(int _sheep, bool _enemies) {
  const Geometry& g = Ground();
  std::string text = "{\"objects\": [\n";
  text += bench::GroundObject(g);
  // Fences and rocks inside and outside the loop, away from its line.
  text += Box("FenceN", OnGround(0, 20), {40.0f, 3.0f, 1.0f}, 0.0f);
  text += Box("FenceS", OnGround(0, -20), {40.0f, 3.0f, 1.0f}, 0.0f);
  text += Box("WallOut", OnGround(-85, 0), {1.0f, 3.0f, 60.0f}, 10.0f);
  for (int i = 0; i < 16; ++i) {
    const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 16.0f;
    const float r = i % 2 == 0 ? 35.0f : 80.0f;
    text += Box("Rock" + std::to_string(i), OnGround(r * std::cos(a), r * std::sin(a)), {2.5f, 3.0f, 2.0f},
                37.0f * static_cast<float>(i));
  }
  const Vec3 start = LoopPoint(0);
  text += R"(
    {"id": "folder", "name": "Folder"},
    {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]},
    {"name": "Flock", "components": [{"type": "SheepManager", "activeTimeLength": {"min": 0.5, "max": 2},
      "waitTimeLength": {"min": 0.5, "max": 1.5}, "followingDist": {"min": 1.8, "max": 10},
      "offsetFromParent": {"min": 1.1, "max": 1.6}}]},
    {"name": "Shephard", "layer": 11, "position": )";
  text.append(At(start)).append(R"(, "rotation": [0, 0, 0], "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "ShephardController", "pathTempleteCount": 40}]},
    {"id": "d0", "name": "Dog0", "layer": 9, "position": )");
  text.append(At(start + Vec3{3, 0, -2})).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]},
    {"id": "d1", "name": "Dog1", "layer": 9, "position": )");
  text.append(At(start + Vec3{-3, 0, -2})).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]},
    {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["d0", "d1"],
      "activeTimeLength": {"min": 1, "max": 2}, "waitTimeLength": {"min": 1, "max": 3},
      "followingDist": {"min": 2, "max": 8}, "timeToBarking": {"min": 0.2, "max": 1}}]})");
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(_sheep))));
  for (int i = 0; i < _sheep; ++i) {
    const float x = start.x - 3.0f - static_cast<float>(i / side);
    const float z = start.z + static_cast<float>(i % side) - 0.5f * static_cast<float>(side);
    text.append(R"(,
    {"name": "Sheep", "layer": 12, "position": )");
    text.append(At(OnGround(x, z))).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]})");
  }
  if (_enemies) text += EnemiesText();
  text += "\n  ]}";
  return text;
}

struct Stage {
  Engine engine;
  ShephardController* shephard = nullptr;
  int next = 1;

  explicit Stage(bool _enemies) {
    log::SetEchoLevel(log::Level::Error);
    AddStandardSystems(engine);
    if (engine.Scenes().LoadFromText("EnemyBench", StageText(kSheep, _enemies)) == nullptr) return;
    engine.Step(kFrame);
    shephard = engine.FindObject("Shephard")->GetComponent<ShephardController>();
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }

  // The shepherd walks on round the loop, a point at a time, as a route's
  // stretches would be handed to him.
  void Frame() {
    if (shephard->pathManager->pathes.empty()) {
      shephard->pathManager->AddPath(shephard->Position(), LoopPoint(next++), 0.5f, 0.0f, PathPriority::Ordered,
                                     false, true, false);
    }
    engine.Step(kFrame);
  }
};

// Ten seconds of game time, with and without the enemies; each stage is
// built, warmed up, timed and taken down inside its run.
constexpr int kTimedFrames = 600;

void BM_EnemyFrame(benchmark::State& state) {
  const bool withEnemies = state.range(0) != 0;
  const auto stage = std::make_unique<Stage>(withEnemies);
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
