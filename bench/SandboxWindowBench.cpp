// A whole frame of the Sandbox in the game's window, as the game runs it
// (events, the engine's frame with its drawing, the buffer swap), without the
// frame limiter's wait, at the cheapest and the richest graphics level. The
// frame rate holds while a frame costs less than the target's budget:
// `budgetShare` is the frame's time over 1/60 s. Needs a display: run it
// under xvfb-run; without one it is skipped.
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <string>

namespace pasture {
namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

void SandboxWindowFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  graphics::SetLevelOverride(static_cast<int>(state.range(0)));
  {
    std::string why;
    std::unique_ptr<Window> window = Window::Open(WindowDesc{.title = "Pasture bench"}, &why);
    if (window == nullptr) {
      state.SkipWithError(("no window: " + why).c_str());
    } else {
      Engine engine;
      AddStandardSystems(engine);
      if (bench::AddWindowRender(engine, state, *window, false) != nullptr) {
        ui::StartUp(engine);
        if (engine.Scenes().LoadNow("Sandbox") == nullptr) {
          state.SkipWithError("Sandbox did not load");
        } else {
          // Past the opening fade, with the dog on its opening round.
          for (int i = 0; i < 150; ++i) {
            window->PumpEvents();
            engine.Step(1.0f / 60.0f);
            window->SwapBuffers();
          }
          for (auto _ : state) {
            window->PumpEvents();
            engine.Step(1.0f / 60.0f);
            window->SwapBuffers();
          }
          // Seconds per frame over the budget: below 1 the target rate holds.
          state.counters["budgetShare"] = benchmark::Counter(
              kFrameBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        }
      }
    }
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

BENCHMARK(SandboxWindowFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pasture
