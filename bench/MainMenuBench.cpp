// One frame of the main menu as the player sees it, behind the boot scene's
// services: the 3D pasture behind it, twelve panels (the second page open,
// its scroll hint bobbing), a selected panel and the information box with
// its pulsing hint; with the argument 1 the options screen is open over it.
// Time and heap allocations per frame: an idle menu must allocate nothing.
#include "AllocationCounter.h"

#include "core/BootManager.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"
#include "screens/MainMenuController.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace pasture {
namespace {

void BM_MainMenuFrame(benchmark::State& state) {
  const bool withOptions = state.range(0) == 1;
  log::SetEchoEnabled(false);
  input::Reset();
  const auto data = std::filesystem::temp_directory_path() / "pasture-bench-menu";
  storage::SetPersistentDataPath(data.string());
  {
    Engine engine;
    AddStandardSystems(engine);
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    engine.Scenes().LoadNow("Boot", LoadMode::Single);
    for (Object* o : engine.AllObjects()) {
      if (auto* b = o->GetComponent<BootManager>()) b->updateAtOnce = false;
    }
    const auto step = [&] {
      input::NewFrame();
      engine.Step(1.0f / 60.0f);
      renderer->RenderFrame();
    };
    step();
    if (SaveDataManager::Instance == nullptr || GameStatusManager::Instance == nullptr) {
      state.SkipWithError("the Boot scene has no save or status manager");
      log::SetEchoEnabled(true);
      return;
    }
    SaveData& save = SaveDataManager::Instance->savedata;
    for (std::size_t k = 0; k < 6; ++k) {
      save.playStage[k] = true;
      save.clearStage[k] = true;
      save.highScoreStage[k] = 40;
    }
    GameStatusManager::Instance->gameStatus = GameStatus::MainMenu;
    const bool loaded = engine.Scenes().LoadNow("MainMenu", LoadMode::Single) != nullptr;
    step();  // the menu sets its Instance when it starts
    MainMenuController* menu = loaded ? MainMenuController::Instance : nullptr;
    if (menu == nullptr) {
      state.SkipWithError("the MainMenu scene did not load");
      log::SetEchoEnabled(true);
      return;
    }
    for (int i = 0; i < 240; ++i) step();
    menu->SwipeRight();
    for (int i = 0; i < 90; ++i) step();
    menu->SelectPanel(0);
    if (withOptions) menu->ShowOption();
    // Every animation reaches its looping or resting state.
    for (int i = 0; i < 180; ++i) step();

    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(state.iterations());
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  storage::SetPersistentDataPath("");
  input::Reset();
  log::SetEchoEnabled(true);
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
