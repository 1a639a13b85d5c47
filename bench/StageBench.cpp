// A frame of Stage01 without drawing, with the flock walking and the dog at
// work: the herding, the triggers, the camera, the physics and the render
// collection (culling, posing) of a stage, split by system. A stage's frame
// should allocate nothing once it runs. The second bench plays
// the stage to its end through the lab's autoplay, so that the dogs' commands,
// barks, strays and the goal are counted too.
#include "AllocationCounter.h"
#include "ProfileCounters.h"

#include "app/lab/Autoplay.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/RunReport.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace pasture {
namespace {

void Stage01Frame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  {
    Engine engine;
    AddStandardSystems(engine);
    engine.AddSystem(RenderSystem::CreateNull());
    engine.Scenes().SetWaitForLoads(true);
    if (engine.Scenes().LoadNow("Stage01") == nullptr) {
      state.SkipWithError("Stage01 did not load");
    } else {
      // Past the opening shot, with the flock formed and walking.
      for (int i = 0; i < 60 * 8; ++i) engine.Step(1.0f / 60.0f);
      // The split costs a clock reading per call, a few microseconds a frame.
      engine.Profile().SetEnabled(true);
      bench::TimeEngineSteps(state, engine, 1.0f / 60.0f);
    }
  }
  log::SetEchoEnabled(true);
}

// A bounded number of frames: the stage ends at its goal.
BENCHMARK(Stage01Frame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

constexpr float kPlayedFrame = 1.0f / 60.0f;
// Past the opening shot, as above.
constexpr int kPlayedWarmUpFrames = 60 * 8;
// More than the stage takes to its results with the autoplay.
constexpr int kPlayedMaxFrames = 60 * 200;
constexpr std::uint64_t kPlayedSeed = 1;

void Stage01PlayedFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  std::uint64_t allocations = 0;
  int allocatingFrames = 0;
  int frames = 0;
  for (auto _ : state) {
    // Started as the lab's headless run starts it, so that a seed plays the same.
    random::Seed(kPlayedSeed);
    run::Reset();
    input::Reset();
    Engine engine;
    AddStandardSystems(engine);
    engine.AddSystem(RenderSystem::CreateNull());
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    const auto op = engine.Scenes().LoadAsync("Stage01", LoadMode::Single);
    lab::Autoplay autoplay(kPlayedSeed);
    for (frames = 0; frames < kPlayedMaxFrames && !run::ResultsDue(); ++frames) {
      // The autoplay's own thinking is not the stage's: only the step counts.
      input::NewFrame();
      autoplay.Feed(kPlayedFrame);
      const std::uint64_t before = bench::AllocationCount();
      engine.Step(kPlayedFrame);
      const std::uint64_t made = bench::AllocationCount() - before;
      if (frames >= kPlayedWarmUpFrames) {
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
      }
      if (op->IsDone() && !op->Succeeded()) break;
    }
    if (!op->Succeeded()) state.SkipWithError("Stage01 did not load");
  }
  state.counters["allocsPerFrame"] = static_cast<double>(allocations) / std::max(1, frames - kPlayedWarmUpFrames);
  state.counters["allocatingFrames"] = allocatingFrames;
  state.counters["frames"] = frames;
  log::SetEchoEnabled(true);
}

// One iteration is one stage played from its start to its results.
BENCHMARK(Stage01PlayedFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasture
