// A frame of Stage01 with every development view on, drawn on the null
// device: what the overlay's lines, labels and panels cost on top of the
// stage's frame (its "dev views" share of the profile), and that a warm
// overlay allocates nothing. Compare with Stage01Frame.
#include "ProfileCounters.h"

#include "app/dev/DevOverlay.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

void Stage01DevViewsFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ui::StartUp(engine);
    dev::ViewSet views;
    views.SetAll(true);
    dev::DevOverlay* overlay = dev::InstallDevOverlay(engine, views, false);
    // On before the panel looks, so that it shows the figures as they run
    // and never resets them.
    engine.Profile().SetEnabled(true);
    engine.Scenes().SetWaitForLoads(true);
    if (engine.Scenes().LoadNow("Stage01") == nullptr) {
      state.SkipWithError("Stage01 did not load");
    } else {
      for (int i = 0; i < 60 * 8; ++i) engine.Step(1.0f / 60.0f);
      overlay->SetInspecting(true);
      for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
      engine.Profile().Reset();
      bench::TimeEngineSteps(state, engine, 1.0f / 60.0f);
    }
  }
  log::SetEchoEnabled(true);
}

// The stage ends at its goal: a bounded number of frames.
BENCHMARK(Stage01DevViewsFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
