// The interface of a menu screen (the UICheck scene: panels with shadows and
// borders, a button, a slider, eleven labels in four scripts) on the null
// renderer, so that only the toolkit's own work is timed: the pointer, the
// layout walk, the draw list and the labels. Each frame the slider moves and
// its value label changes between texts it has shown before, as a drag on
// the options screen does. Time and heap allocations per frame (a running
// stage's interface must allocate nothing).
#include "AllocationCounter.h"

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

void BM_MenuInterfaceFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  input::Reset();
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto load = engine.Scenes().LoadAsync("UICheck");
    engine.Step(1.0f / 60.0f);
    if (!load->IsDone() || !load->Succeeded()) {
      state.SkipWithError("the UICheck scene did not load");
      log::SetEchoEnabled(true);
      return;
    }
    Object* sliderObject = engine.FindObject("SoundSlider");
    Object* canvasObject = engine.FindObject("UI");
    auto* slider = sliderObject != nullptr ? sliderObject->GetComponent<Slider>() : nullptr;
    auto* canvas = canvasObject != nullptr ? canvasObject->GetComponent<Canvas>() : nullptr;
    if (slider == nullptr || canvas == nullptr) {
      state.SkipWithError("the UICheck scene has no SoundSlider or UI canvas");
      log::SetEchoEnabled(true);
      return;
    }
    int frame = 0;
    const auto step = [&] {
      input::NewFrame();
      slider->SetValue(static_cast<float>(frame % 11));
      engine.Step(1.0f / 60.0f);
      renderer->RenderFrame();
      ++frame;
    };
    // Every value once: the label's texts are shaped and their glyphs made.
    for (int i = 0; i < 22; ++i) step();

    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(state.iterations());
    const Canvas::DrawStats drawn = canvas->LastDrawStats();
    state.counters["batches"] = drawn.batches;
    state.counters["elements"] = drawn.elements;
    state.counters["vertices"] = drawn.vertices;
  }
  input::Reset();
  log::SetEchoEnabled(true);
}
BENCHMARK(BM_MenuInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
