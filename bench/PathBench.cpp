// Path queues and walking on a stage-sized scene: 200 x 200 units of uneven
// ground with fences and rocks, loaded from scene text. Measures queuing a
// commanded point round obstacles, taking the next point, and one walking
// step of 1,000 actors, with the heap allocations per iteration after warm-up.
#include "AllocationCounter.h"
#include "BenchStage.h"

#include "core/SystemManager.h"
#include "herding/ObjectController.h"
#include "herding/PathManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfStage = 100.0f;
constexpr int kActors = 1000;

// The ground as the scene describes it, for placing things on it.
const Geometry& Ground() {
  static const std::unique_ptr<Geometry> g = bench::StageGround(kHalfStage, 1.5f, 3);
  return *g;
}

Vec3 OnGround(float x, float z) { return {x, Ground().HeightAt(x, z), z}; }

using bench::Box;
using bench::Num;

// Three long fences with gaps at alternate ends, so that a crossing zig-zags,
// a few short walls and twenty rocks.
std::string StageText() {
  const Geometry& g = Ground();
  std::string text = "{\"objects\": [\n";
  text += bench::GroundObject(g);
  text += Box("FenceW", OnGround(-30, -15), {1.0f, 6.0f, 140.0f}, 0.0f);
  text += Box("FenceM", OnGround(0, 15), {1.0f, 6.0f, 140.0f}, 0.0f);
  text += Box("FenceE", OnGround(30, -15), {1.0f, 6.0f, 140.0f}, 0.0f);
  text += Box("WallA", OnGround(-65, 40), {30.0f, 6.0f, 1.0f}, 20.0f);
  text += Box("WallB", OnGround(65, -40), {30.0f, 6.0f, 1.0f}, -35.0f);
  for (int i = 0; i < 20; ++i) {
    const float x = -85.0f + 9.0f * static_cast<float>(i);
    const float z = 70.0f * std::sin(static_cast<float>(i) * 2.1f);
    text += Box("Rock" + std::to_string(i), OnGround(x, z), {2.5f, 5.0f, 2.0f}, 37.0f * static_cast<float>(i));
  }
  text += R"(
    {"name": "Clock", "components": [{"type": "SystemManager"}]},
    {"name": "Flock", "components": [{"type": "SheepManager"}]},
    {"name": "Runner", "position": [)" +
          Num(-60.0f) + ", " + Num(OnGround(-60, 0).y) + R"(, 0],
     "components": [{"type": "NavMeshAgent"}, {"type": "ObjectController", "objectType": 1}]}
  ]})";
  return text;
}

struct Stage {
  Engine engine;
  ObjectController* runner = nullptr;
  SheepManager* flock = nullptr;
  /// Sheep of the flock, so that their push asks its neighbour search.
  std::vector<SheepController*> walkers;

  Stage() {
    log::SetEchoLevel(log::Level::Error);
    AddStandardSystems(engine);
    if (engine.Scenes().LoadFromText("PathBench", StageText()) == nullptr) return;
    runner = engine.FindObject("Runner")->GetComponent<ObjectController>();
    walkers.reserve(kActors);
    for (int i = 0; i < kActors; ++i) {
      const float x = -90.0f + 180.0f * static_cast<float>(i % 40) / 39.0f;
      const float z = -90.0f + 180.0f * static_cast<float>(i / 40) / 24.0f;
      Object* o = engine.CreateObject("Walker");
      o->SetPosition(OnGround(x, z));
      walkers.push_back(o->AddComponent<SheepController>());
    }
    engine.Step(kFrame);  // starts every actor; the frame step is now one 1/60-s frame
    flock = SheepManager::Instance;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      walkers[i]->currentSpeed = 3.0f;
      walkers[i]->applySmoothTurn = i % 2 == 0;
    }
  }
};

Stage* TheStage(benchmark::State& state) {
  static const std::unique_ptr<Stage> stage = std::make_unique<Stage>();
  if (stage->runner == nullptr || !stage->runner->pathManager || stage->flock == nullptr) {
    state.SkipWithError("stage did not load");
    return nullptr;
  }
  return stage.get();
}

struct Ends {
  Vec3 from;
  Vec3 to;
};

// Commands 30 to 80 units long that bend round something on the way.
std::vector<Ends> BentCommands(NavMeshAgent& agent, std::size_t count) {
  std::vector<Ends> out;
  nav::NavPath path;
  Vec3 corners[32];
  std::uint32_t seed = 2024;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 2.0f - 1.0f) * (kHalfStage - 8.0f);
  };
  while (out.size() < count) {
    const Ends e{OnGround(next(), next()), OnGround(next(), next())};
    const float d = vec::FlatDistance(e.from, e.to);
    if (d < 30.0f || d > 80.0f || !agent.Warp(e.from)) continue;
    if (agent.CalculatePath(e.to, path) != nav::NavPathStatus::Complete) continue;
    if (agent.Corners(path, corners, 32) >= 3) out.push_back(e);
  }
  return out;
}

// The player's tap: an Ordered point planned round obstacles from where the
// actor stands, replacing what was queued (a fresh walk each time).
void BM_PathAddPathOrderedWithCorners(benchmark::State& state) {
  Stage* stage = TheStage(state);
  if (stage == nullptr) return;
  ObjectController& runner = *stage->runner;
  PathManager& queue = *runner.pathManager;
  NavMeshAgent& agent = *runner.navMeshAgent;
  static const std::vector<Ends> commands = BentCommands(agent, 64);

  const auto command = [&](const Ends& e) {
    queue.DeleteAllPathes(true);
    queue.SetPathPriority(PathPriority::Free);
    runner.GetObject().SetPosition(e.from);
    return queue.AddPath(e.from, e.to, 0.1f, 0.0f, PathPriority::Ordered, false, true, false);
  };
  for (const Ends& e : commands) {
    if (command(e) <= 0.0f) {
      state.SkipWithError("a command was refused");
      return;
    }
  }
  std::size_t which = 0;
  std::size_t queued = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(command(commands[which]));
    queued += queue.pathes.size();
    which = (which + 1) % commands.size();
  }
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) /
                             static_cast<double>(state.iterations());
  state.counters["entries"] = static_cast<double>(queued) / static_cast<double>(state.iterations());

  // The loop gives the mean over commands; the median command (best of a few
  // runs each) is the typical tap.
  std::vector<double> micros;
  for (const Ends& e : commands) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(command(e));
      best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    micros.push_back(best);
  }
  std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
  state.counters["command_median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_PathAddPathOrderedWithCorners)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The per-frame question of every walking actor: which point now? Half the
// calls pass a point and go on to the next, half find it still ahead.
void BM_PathGetNextPathPoint(benchmark::State& state) {
  Stage* stage = TheStage(state);
  if (stage == nullptr) return;
  PathManager queue(20);
  constexpr int kPoints = 16;
  const auto refill = [&] {
    queue.DeleteAllPathes(true);
    queue.SetPathPriority(PathPriority::Free);
    for (int i = 0; i < kPoints; ++i) {
      queue.AddPath(vec::Zero, {static_cast<float>(i), 0, 0}, 0.4f, 0.0f, PathPriority::Ordered, false, false, false);
    }
  };
  refill();
  PathObject* previous = nullptr;
  int step = 0;
  const auto walk = [&] {
    // Standing on point k passes it; standing between k and k+1 does not.
    const float x = static_cast<float>(step / 2) + (step % 2 == 0 ? 0.0f : 0.5f);
    PathObject* p = queue.GetNextPathPoint({x, 0, 0}, previous, false, true, -1);
    if (++step == 2 * kPoints) {
      step = 0;
      refill();
    }
    return p;
  };
  for (int i = 0; i < 4 * kPoints; ++i) walk();
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(walk());
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) /
                             static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathGetNextPathPoint);

// One frame of 1,000 actors each taking its next point and walking a step,
// pushed by its nearest neighbour as the flock's search finds it (FlockBench
// times that search on its own). Each walks round its own square of four
// points and queues the square again when it is done.
void BM_MovingThousandActorsOneFrame(benchmark::State& state) {
  Stage* stage = TheStage(state);
  if (stage == nullptr) return;
  const auto frame = [&] {
    for (SheepController* actor : stage->walkers) {
      actor->movingVector = vec::Zero;
      actor->GetCurrentPath(false, true);
      if (actor->currentPath == nullptr) {
        const Vec3 p = actor->Position();
        for (const Vec3 corner : {Vec3(6, 0, 0), Vec3(6, 0, 6), Vec3(0, 0, 6), Vec3(0, 0, 0)}) {
          actor->pathManager->AddPath(p, p + corner, 0.3f, 0.0f, PathPriority::Ordered, false, false, false);
        }
        actor->GetCurrentPath(false, true);
      }
      actor->UpdateMoving();
      stage->flock->Moved(*actor);
    }
  };
  for (int i = 0; i < 600; ++i) frame();  // ten seconds: every square queued and walked at least once
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) /
                             static_cast<double>(state.iterations());
  state.counters["actors"] = kActors;
}
BENCHMARK(BM_MovingThousandActorsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
