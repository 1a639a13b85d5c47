// Fog and bloom on Stage01 as the game draws it, per graphics level and at
// two screen sizes: the same frame drawn with no pass, with the fog alone,
// with the bloom alone and with both (the stage's own settings), measured
// side by side in one loop so that each pass's cost and the ratio of the
// whole frame with its passes to the frame without them come from one run.
// The ratio should stay at or below 1.5 at every level. Bloom runs at
// levels 0 and 1 only, so from level 2 on the bloom-alone frame equals the
// bare one.
#include "platform/files/Log.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"
#include "rendering/GraphicManager.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

namespace pasture {
namespace {

double TimedFrame(RenderSystem& _render) {
  const auto start = std::chrono::steady_clock::now();
  _render.RenderFrame();
  _render.WaitForIdle();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PostAtLevel(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 9 / 16;
  const int level = static_cast<int>(state.range(1));
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(level);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto* render = bench::AddOffscreenRender(engine, state, width, height, true);
    if (render != nullptr) {
      GraphicManager* g = nullptr;
      if (engine.Scenes().LoadNow("Stage01") != nullptr) {
        for (int i = 0; i < 600; ++i) engine.Step(1.0f / 60.0f);  // the follow shot, the flock walking
        g = GraphicManager::Instance;
      }
      if (g == nullptr) {
        state.SkipWithError("Stage01 has no GraphicManager");
      } else {
        const bool fog = g->apply_Fog;
        const bool bloom = g->apply_Blooming;
        struct Variant {
          bool on, fog, bloom;
        };
        const std::array<Variant, 4> variants{{{false, false, false}, {true, true, false}, {true, false, bloom},
                                               {true, fog, bloom}}};
        std::array<double, 4> total{};
        render->RenderFrame();  // shaders compiled, targets made
        for (auto _ : state) {
          for (std::size_t v = 0; v < variants.size(); ++v) {
            g->SetEnabled(variants[v].on);
            g->apply_Fog = variants[v].fog;
            g->apply_Blooming = variants[v].bloom;
            total[v] += TimedFrame(*render);
          }
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["bareMs"] = total[0] / n;
        state.counters["fogMs"] = (total[1] - total[0]) / n;
        state.counters["bloomMs"] = (total[2] - total[0]) / n;
        state.counters["bothMs"] = total[3] / n;
        state.counters["ratio"] = total[3] / total[0];
        state.counters["drawCalls"] = render->LastStats().drawCalls;
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

BENCHMARK(PostAtLevel)
    ->ArgsProduct({{1280, 1920}, {0, 1, 2, 3, 4}})
    ->ArgNames({"width", "level"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pasture
