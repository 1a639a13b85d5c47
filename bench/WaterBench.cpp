// WaterCheck's frame on the offscreen renderer at each graphics level, at
// 1280 x 720 and 1920 x 1080 screens: the whole frame, the frame without the
// reflection camera and the frame without the waves (their input camera and
// the simulation step), so the reflection and the wave passes cost the
// difference, and the frame without either, the bare frame that every pass
// a level uses is measured against. The frame counts its update too: the
// wave step runs there.
#include "AllocationCounter.h"

#include "platform/files/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "rendering/ActiveWaterSurfaceController.h"
#include "rendering/WaterSurfaceManager.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

// Bits: what the frame goes without.
enum Without : int { kNothing = 0, kReflection = 1, kWaves = 2, kBoth = 3 };

void WaterCheckFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = width * 9 / 16;
  const auto without = static_cast<Without>(state.range(2));
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(level);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto* render = bench::AddOffscreenRender(engine, state, width, height, false);
    if (render != nullptr) {
      if (engine.Scenes().LoadNow("WaterCheck") == nullptr) {
        state.SkipWithError("WaterCheck did not load");
      } else {
        // The waders out in the pool, their wakes spreading.
        for (int i = 0; i < 150; ++i) engine.Step(1.0f / 60.0f);
        if ((without & kReflection) != 0 && WaterSurfaceManager::Instance != nullptr) {
          if (Camera* sub = WaterSurfaceManager::Instance->subCamera.Get()) sub->GetObject().SetActive(false);
        }
        if ((without & kWaves) != 0) {
          std::vector<ActiveWaterSurfaceController*> waters;
          for (const auto& scene : engine.Scenes().AllScenes()) {
            for (Object* root : scene->Roots()) root->GetComponentsInChildren(waters);
          }
          for (ActiveWaterSurfaceController* w : waters) {
            w->SetEnabled(false);
            if (Camera* input = w->cameraForDrawInput.Get()) input->GetObject().SetActive(false);
          }
        }
        engine.Step(1.0f / 60.0f);
        render->WaitForIdle();
        std::uint64_t allocations = 0;
        const double cpuStart = bench::ProcessCpuSeconds();
        for (auto _ : state) {
          const std::uint64_t before = bench::AllocationCount();
          engine.Step(1.0f / 60.0f);
          allocations += bench::AllocationCount() - before;
          render->WaitForIdle();
        }
        state.counters["cpuMsPerFrame"] =
            1000.0 * (bench::ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
        state.counters["drawCalls"] = render->LastStats().drawCalls;
        state.counters["triangles"] = static_cast<double>(render->LastStats().triangles);
        state.counters["cameras"] = render->LastStats().cameras;
        state.counters["allocsPerFrame"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

void Levels(benchmark::internal::Benchmark* b) {
  b->ArgNames({"level", "width", "without"});
  for (int width : {1280, 1920}) {
    for (int level = 0; level <= 4; ++level) {
      for (int without : {kNothing, kReflection, kWaves, kBoth}) b->Args({level, width, without});
    }
  }
}

BENCHMARK(WaterCheckFrame)->Apply(Levels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

}  // namespace
}  // namespace pasture
