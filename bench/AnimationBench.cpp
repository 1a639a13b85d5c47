// A stage's cast animating: sheep, dogs and enemies with their default
// controllers and full part sets, their motions changing as the actor code
// changes them. Time per frame and heap allocations per frame (which a running
// stage must keep at zero).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/files/Log.h"
#include "rendering/models/ModelParts.h"

namespace pasture {
namespace {

Animator* MakeQuadruped(Engine& engine, const char* controller, float x) {
  Object* actor = engine.CreateObject(controller);
  actor->SetPosition({x, 0.0f, 0.0f});
  Object* model = engine.CreateObject("Model", nullptr, actor);
  Object* body = engine.CreateObject(parts::kBody, nullptr, model);
  Object* head = engine.CreateObject(parts::kHead, nullptr, body);
  for (const char* p : {parts::kEarL, parts::kEarR, parts::kEyeL, parts::kEyeR, parts::kJaw}) {
    engine.CreateObject(p, nullptr, head);
  }
  engine.CreateObject(parts::kTail, nullptr, body);
  for (const char* p : {parts::kLegFL, parts::kLegFR, parts::kLegBL, parts::kLegBR}) {
    engine.CreateObject(p, nullptr, model);
  }
  auto* anim = actor->AddComponent<Animator>();
  anim->controller = controller;
  return anim;
}

// The motion values each kind cycles through, as its actor code sets them.
constexpr int kSheepMotions[] = {0, 3, 10, 20, 10, 0, 6, 20};
constexpr int kDogMotions[] = {0, 10, 20, 30, 20, 40, 0, 5};
constexpr int kEnemyMotions[] = {0, 10, 50, 60, 70, 0, 11, 40};

void BM_StageAnimators(benchmark::State& state) {
  log::SetEchoEnabled(false);
  Engine engine;
  AddStandardSystems(engine);
  struct Actor {
    Animator* anim;
    const int* motions;
  };
  std::vector<Actor> cast;
  const int sheep = static_cast<int>(state.range(0));
  for (int i = 0; i < sheep; ++i) cast.push_back({MakeQuadruped(engine, "Sheep", float(i)), kSheepMotions});
  for (int i = 0; i < 2; ++i) cast.push_back({MakeQuadruped(engine, "Dog", -float(i)), kDogMotions});
  for (int i = 0; i < 4; ++i) cast.push_back({MakeQuadruped(engine, "Enemy", -10.0f - float(i)), kEnemyMotions});

  int frame = 0;
  const auto step = [&] {
    // Every actor changes its motion every 40 frames, staggered.
    for (std::size_t i = 0; i < cast.size(); ++i) {
      const int slot = ((frame + int(i) * 7) / 40) % 8;
      cast[i].anim->SetInteger("CurrentMotion", cast[i].motions[slot]);
    }
    engine.Step(1.0f / 60.0f);
    ++frame;
  };
  // Two rounds of every motion first: the parts are found and sized then.
  for (int i = 0; i < 2 * 8 * 40; ++i) step();

  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) step();
  state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(state.iterations());
  state.counters["animators"] = double(cast.size());
}
BENCHMARK(BM_StageAnimators)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
