// A busy frame of particle effects on the null renderer, so that only the
// effects' own work is timed: the game's effect rings and definitions, six
// dogs running and two wading (dust and splashes every 5 frames each, as a
// running dog plays them), a bark every half second, a blow and a tap now and
// then, two path markers' bark rings, the active dog's ring and the troll's
// warning, all simulated and turned into camera-facing quads for one camera
// every frame. Time and heap allocations per frame (a running stage must
// allocate nothing for its effects).
#include "AllocationCounter.h"

#include "core/EffectManager.h"
#include "core/SystemManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace pasture {
namespace {

constexpr int kRunners = 6;
constexpr int kWaders = 2;

const char* const kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 17, -24], "rotation": [34, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Clock", "components": [{"type": "SystemManager"}]},
  {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}]},
  {"prefab": "EffectManager", "overrides": {"EffectManager": {"UIObject": "ui"}}},
  {"prefab": "PathMarker", "name": "MarkerA", "position": [1, 0.1, 3], "overrides": {"PathController": {"barkingPower": 5}}},
  {"prefab": "PathMarker", "name": "MarkerB", "position": [-4, 0.1, 6], "overrides": {"PathController": {"barkingPower": 12}}},
  {"prefab": "ActiveDogRing", "name": "ActiveRing"},
  {"prefab": "TrollForeShadow", "name": "Warning", "position": [-10, 0, 9],
   "overrides": {"ParticleSystem": {"playOnAwake": true}, "YellowCircle:ParticleSystem": {"playOnAwake": true}}}
]})";

void BM_BusyEffectsFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
    if (engine.Scenes().LoadFromText("Effects", kScene) == nullptr || EffectManager::Instance == nullptr) {
      state.SkipWithError("the effects scene did not load");
      log::SetEchoEnabled(true);
      return;
    }
    EffectManager& effects = *EffectManager::Instance;
    // The troll's warning plays once per strike; here it warns again as soon
    // as it has run out, as a troll's patterns follow one another.
    const Object* warningObject = engine.FindObject("Warning");
    ParticleSystem* warning = warningObject != nullptr ? warningObject->GetComponent<ParticleSystem>() : nullptr;
    int frame = 0;
    const auto step = [&] {
      const float t = static_cast<float>(frame) / 60.0f;
      for (int i = 0; i < kRunners; ++i) {
        if ((frame + i) % 5 != 0) continue;
        const float a = t * 1.4f + static_cast<float>(i);
        effects.Play(EffectType::DogRunning, {std::sin(a) * 6.0f, 0.0f, std::cos(a) * 6.0f}, 0.5f, 10.0f);
      }
      for (int i = 0; i < kWaders; ++i) {
        if ((frame + i) % 5 == 0) effects.Play(EffectType::WaterSplash, {10.0f + std::sin(t + i), 0.05f, -6.0f}, 1, 1);
      }
      if (frame % 30 == 0) effects.Play(EffectType::DogBarking, {9, 0, 6}, 1.4f * 9.0f / 15.0f, 3.0f);
      if (frame % 40 == 0) effects.Play(EffectType::Hit, {-9, 1, -5}, 3.0f, 1.0f);
      if (frame % 20 == 0) effects.Play(EffectType::TapScreeen, {300, -200, 0}, 1.0f, 1.0f);
      if (warning != nullptr && warning->IsStopped()) warning->Play();
      engine.Step(1.0f / 60.0f);
      renderer->RenderFrame();
      ++frame;
    };
    // Every ring comes round once and every copy has drawn, so the pools and
    // the renderer's buffers have their working sizes.
    for (int i = 0; i < 600; ++i) step();

    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(state.iterations());
    int particles = 0;
    for (int kind = 0; kind < kEffectTypeCount; ++kind) {
      for (int slot = 0; const ParticleSystem* p = effects.EffectAt(static_cast<EffectType>(kind), slot); ++slot) {
        particles += p->ParticleCount();
      }
    }
    state.counters["pooledParticles"] = particles;
    state.counters["drawCalls"] = renderer->LastStats().drawCalls;
  }
  log::SetEchoEnabled(true);
}
BENCHMARK(BM_BusyEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
