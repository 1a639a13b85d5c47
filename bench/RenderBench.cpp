// One stage-like view (terrain, 60 small models, a sun with soft shadows, the
// sky) drawn offscreen through EGL at the biggest 3D target (1920 x 1080) and
// a small one (480 x 270). Reports time per frame, draw calls and heap
// allocations per frame; on a machine without a GPU this measures Mesa's
// software rasteriser.

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"

#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <string>

namespace pasture {
namespace {

std::string BenchScene() {
  std::string objects = R"(
    {"id": "settings", "name": "Settings", "components": [{"type": "RenderSettings", "sun": "sun"}]},
    {"id": "sun", "name": "Sun", "rotation": [48, -40, 0], "components": [
      {"type": "Light", "shadows": 2, "shadowResolution": 2}]},
    {"name": "Camera", "position": [0, 12, -22], "rotation": [24, 0, 0], "components": [
      {"type": "Camera", "fieldOfView": 45}]},
    {"name": "Ground", "components": [
      {"type": "Geometry", "shape": "heightfield", "size": [120, 0, 120], "columns": 97, "rows": 97,
       "amplitude": 0.8, "wavelength": 24, "color": "#7cb24e"}]})";
  // Sixty "sheep": a body and a head each, spread over the view.
  for (int i = 0; i < 60; ++i) {
    const float x = static_cast<float>(i % 10) * 2.4f - 11.0f;
    const float z = static_cast<float>(i / 10) * 2.6f - 4.0f;
    objects += R"(, {"name": "Sheep", "position": [)" + std::to_string(x) + ", 0.6, " + std::to_string(z) +
               R"(], "children": [
        {"name": "Body", "scale": [1.0, 0.8, 1.3], "components": [
          {"type": "MeshRenderer", "mesh": "Primitive/Sphere", "materials": ["#f4f1ea"]}]},
        {"name": "Head", "position": [0, 0.3, 0.7], "scale": [0.4, 0.4, 0.5], "components": [
          {"type": "MeshRenderer", "mesh": "Primitive/Cube", "materials": ["#3a3330"]}]}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

void RenderView(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* render = bench::AddOffscreenRender(engine, state, width, height, true);
    if (render == nullptr) {
      log::SetEchoEnabled(true);
      return;
    }
    engine.Scenes().LoadFromText("RenderBench", BenchScene());
    engine.Step(1.0f / 60.0f);
    const std::uint64_t allocations = bench::TimeDrawnFrames(state, *render);
    state.counters["drawCalls"] = render->LastStats().drawCalls;
    state.counters["allocsPerFrame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetLabel(render->DeviceName());
  }
  log::SetEchoEnabled(true);
}

BENCHMARK(RenderView)->Args({1920, 1080})->Args({480, 270})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pasture
