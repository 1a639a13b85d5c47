// A stage's interface for one frame: the sheep counter stepping every frame
// (its calm and step times set to nothing) while the flock grows and shrinks,
// so the main figure, the pending gain or loss with its sign and the digit
// animations all change, two dog buttons, the pause button and a touch effect
// now and then, on the null renderer. Time and heap allocations per frame: a
// running stage's interface must allocate nothing.
#include "AllocationCounter.h"

#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "screens/IngameUIController.h"
#include "screens/UIManager.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}, {"type": "CameraManager"}]},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam", "graphicLevel": 4}]},
  {"name": "Resolution", "components": [{"type": "ResolutionManager", "camera3D": "cam"}]},
  {"name": "Dogs", "components": [{"type": "DogManager"}]},
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"name": "Areas", "components": [{"type": "AreaManager", "sheepAmountForClear": 24, "sheepAmountForPerfect": 30}]},
  {"prefab": "SoundManager"},
  {"prefab": "EffectManager", "overrides": {"EffectManager": {"UIObject": "ingameUI"}}},
  {"prefab": "FadeScreen"},
  {"prefab": "IngameUI", "id": "ingameUI"}
]})";

/// The flock's count at a frame: up to 120 and down again in steps of 3
/// every 4 frames, so that a gain and a loss are pending by turns.
int FlockAt(int _frame) {
  const int phase = (_frame / 4) % 80;
  return 3 * (phase < 40 ? phase : 80 - phase);
}

void BM_StageInterfaceFrame(benchmark::State& state) {
  log::SetEchoEnabled(false);
  input::Reset();
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    log::Capture capture;
    Object* dogs = engine.Scenes().LoadFromText("Bench", kScene) != nullptr ? engine.FindObject("Dogs") : nullptr;
    DogManager* roster = dogs != nullptr ? dogs->GetComponent<DogManager>() : nullptr;
    if (roster == nullptr) {
      const auto errors = capture.Errors();
      state.SkipWithError(errors.empty() ? "the stage interface did not load" : errors.front().c_str());
      log::SetEchoEnabled(true);
      return;
    }
    // Two dogs' buttons: the roster only needs its places.
    roster->dogList.resize(2);
    engine.Step(1.0f / 60.0f);
    IngameUIController* counter = IngameUIController::Instance;
    SheepManager* flock = SheepManager::Instance;
    if (counter == nullptr || flock == nullptr || UIManager::Instance == nullptr) {
      state.SkipWithError("the stage interface has no counter");
      log::SetEchoEnabled(true);
      return;
    }
    flock->SetEnabled(false);
    counter->waitingForStartCountupTimeLimit = 0.0f;
    counter->waitingForEachCountupTimeLimit = 0.0f;
    int frame = 0;
    const auto step = [&] {
      input::NewFrame();
      if (frame % 20 == 0) {
        input::FeedTouchDown(1, {1200.0f, 500.0f});
      } else if (frame % 20 == 2) {
        input::FeedTouchUp(1, {1200.0f, 500.0f});
      }
      flock->groupedSheepCount = FlockAt(frame) + 1;
      engine.Step(1.0f / 60.0f);
      renderer->RenderFrame();
      ++frame;
    };
    // Two whole cycles: every figure, digit state and glyph has been shown.
    for (int i = 0; i < 2 * 320; ++i) step();

    const std::uint64_t before = bench::AllocationCount();
    int changes = 0;
    for (auto _ : state) {
      const int shown = counter->totalSheepAmount;
      step();
      changes += counter->totalSheepAmount != shown ? 1 : 0;
    }
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(state.iterations());
    state.counters["counterSteps/frame"] = double(changes) / double(state.iterations());
  }
  input::Reset();
  log::SetEchoEnabled(true);
}
BENCHMARK(BM_StageInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
