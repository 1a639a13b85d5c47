// One frame of the flock on a stage-sized scene: 200 x 200 units of uneven
// ground with fences and rocks, the shepherd walking a long loop, two dogs
// beside him and 75, 300 or 1,000 sheep following in chains. Each iteration
// is a whole engine frame (sheep, flock, shepherd, dogs), timed after the
// flock has gathered, with the heap allocations per frame.
#include "AllocationCounter.h"
#include "BenchStage.h"

#include "herding/DogManager.h"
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
// Game time for the flock to gather and settle into following before timing.
constexpr int kWarmUpFrames = 40 * 60;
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
std::string StageText(int _sheep) {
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
  text += "\n  ]}";
  return text;
}

struct Stage {
  Engine engine;
  ShephardController* shephard = nullptr;
  int next = 1;

  explicit Stage(int _sheep) {
    log::SetEchoLevel(log::Level::Error);
    AddStandardSystems(engine);
    if (engine.Scenes().LoadFromText("FlockBench", StageText(_sheep)) == nullptr) return;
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

// Frames timed per flock size: ten seconds of game time. The function runs
// once per size, so each stage is built, gathered, timed and taken down
// inside it, and only one engine is ever live.
constexpr int kTimedFrames = 600;

void BM_FlockFrame(benchmark::State& state) {
  const int sheep = static_cast<int>(state.range(0));
  const auto stage = std::make_unique<Stage>(sheep);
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
