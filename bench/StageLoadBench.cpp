// A stage's load as the game makes it: from the loading scene (already up) to
// the first frame of the stage (its objects made, its navigation mesh built,
// every Start run), stepping frames meanwhile as the loading screen does,
// and the process's peak memory over the load, for every stage:
// at most 0.5 s and 200 MB for a stage; Crowd75 and Crowd (75 and 1,000
// sheep) show what each sheep adds. The peak is the process's: run each on
// its own (--benchmark_filter=StageLoad/Crowd/), as memory a bench before it
// freed stays with the process and hides what the load adds.
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace pasture {
namespace {

// A field of /proc/self/status in MB ("VmRSS", "VmHWM"), 0 when not there.
double StatusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0.0;
}

// Starts the peak over again from what the process holds now (Linux: "5"
// to clear_refs resets the high-water mark); false where it cannot.
bool ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return refs.good();
}

void StageLoad(benchmark::State& state, const char* stage) {
  log::SetEchoEnabled(false);
  double peakMB = 0.0;
  double addedMB = 0.0;
  int frames = 0;
  bool peakKnown = true;
  for (auto _ : state) {
    Engine engine;
    AddStandardSystems(engine);
    engine.AddSystem(RenderSystem::CreateNull(1280, 720));
    ui::StartUp(engine);
    if (engine.Scenes().LoadNow("Loading") == nullptr) {
      state.SkipWithError("Loading did not load");
      break;
    }
    engine.Step(1.0f / 60.0f);
    peakKnown = ResetPeak() && peakKnown;
    const double before = StatusMB("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const auto op = engine.Scenes().LoadAsync(stage, LoadMode::Additive);
    frames = 0;
    // Frames at the game's pace while the worker reads and builds. The frame
    // in which the load is done makes the objects and runs their first Start
    // and Update: the stage's first playable frame.
    auto next = start;
    while (!op->IsDone()) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      engine.Step(1.0f / 60.0f);
      ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!op->Succeeded()) {
      state.SkipWithError((std::string(stage) + " did not load").c_str());
      break;
    }
    const double peak = StatusMB("VmHWM");
    peakMB = std::max(peakMB, peak);
    addedMB = std::max(addedMB, peak - before);
  }
  if (peakKnown) {
    state.counters["peakMB"] = peakMB;
    state.counters["addedMB"] = addedMB;
  }
  state.counters["frames"] = frames;
  log::SetEchoEnabled(true);
}

// Every stage of the game, then the crowd at 75 and 1,000 sheep.
const bool registered = [] {
  for (int n = 1; n <= 12; ++n) {
    const std::string scene = (n < 10 ? "Stage0" : "Stage") + std::to_string(n);
    benchmark::RegisterBenchmark(("StageLoad/" + scene).c_str(),
                                 [scene](benchmark::State& state) { StageLoad(state, scene.c_str()); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(StageLoad, Crowd75, "Crowd75")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StageLoad, Crowd, "Crowd")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasture
