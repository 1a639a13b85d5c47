// A crowd of sheep drawn as a stage draws them: the sheep prefab (fleece and
// skin of rigid pieces, a shadow blob) standing in rows on a stage-sized field
// under a high camera and a sun with soft shadows. Offscreen at 1280 x 720
// through EGL (Mesa's software rasteriser without a GPU), and headless, where
// only the culling, posing and batching count. Sheep that share their pieces
// and material should cost a few draws per pass whatever their number.
#include "AllocationCounter.h"

#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"

#include "FlockDraws.h"
#include "OffscreenRender.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture {
namespace {

std::string CrowdScene(int sheep) {
  std::string objects = R"(
    {"id": "settings", "name": "Settings", "components": [{"type": "RenderSettings", "sun": "sun"}]},
    {"id": "sun", "name": "Sun", "rotation": [50, -35, 0], "components": [
      {"type": "Light", "shadows": 2, "shadowResolution": 2}]},
    {"name": "Camera", "position": [0, 38, -34], "rotation": [50, 0, 0], "components": [
      {"type": "Camera", "fieldOfView": 50, "farClip": 200}]},
    {"name": "Ground", "components": [
      {"type": "Geometry", "shape": "plane", "size": [120, 0, 120], "color": "#7cb24e"}]})";
  // Rows as wide as the view, as close as a packed flock.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(sheep) * 1.6f)));
  for (int i = 0; i < sheep; ++i) {
    const float x = (static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5f) * 1.3f;
    const float z = static_cast<float>(i / columns) * 1.3f - 12.0f;
    objects += R"(, {"prefab": "Sheep", "name": "Sheep", "position": [)" + std::to_string(x) + ", 0, " +
               std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(i * 53 % 360) + ", 0]}";
  }
  return R"({"objects": [)" + objects + "]}";
}

void Report(benchmark::State& state, Engine& engine, RenderSystem& render, std::uint64_t allocations) {
  state.counters["drawCalls"] = render.LastStats().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.LastStats().triangles);
  state.counters["culled"] = render.LastStats().culled;
  state.counters["allocsPerFrame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["sheepDrawCalls"] = bench::SheepDrawCalls(engine, render);
}

void CrowdDrawn(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* render = bench::AddOffscreenRender(engine, state, 1280, 720, true);
    if (render == nullptr) {
      log::SetEchoEnabled(true);
      return;
    }
    engine.Scenes().SetWaitForLoads(true);
    engine.Scenes().LoadFromText("Crowd", CrowdScene(static_cast<int>(state.range(0))));
    engine.Step(1.0f / 60.0f);
    const std::uint64_t allocations = bench::TimeDrawnFrames(state, *render);
    Report(state, engine, *render, allocations);
    state.SetLabel(render->DeviceName());
  }
  log::SetEchoEnabled(true);
}

void CrowdCollected(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1280, 720)));
    engine.Scenes().SetWaitForLoads(true);
    engine.Scenes().LoadFromText("Crowd", CrowdScene(static_cast<int>(state.range(0))));
    engine.Step(1.0f / 60.0f);
    render->RenderFrame();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
      const std::uint64_t before = bench::AllocationCount();
      render->RenderFrame();
      allocations += bench::AllocationCount() - before;
    }
    Report(state, engine, *render, allocations);
  }
  log::SetEchoEnabled(true);
}

BENCHMARK(CrowdDrawn)->Arg(75)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CrowdCollected)->Arg(75)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
