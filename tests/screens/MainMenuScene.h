// The main menu from its scene, behind the boot scene's services (save,
// status, texts, sound) with the boot's own move to the title held back.
// Saves are counted at the moment the file would be renamed into place.
#pragma once

#include "core/BootManager.h"
#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/files/Files.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "screens/MainMenuController.h"

#include "../support/SaveFileTools.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace pasture::screens_test {

inline constexpr float kMenuFrame = 1.0f / 60;

class MainMenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override {
    files::SetBeforeRenameFault({});
    storage::SetPersistentDataPath("");
    log::SetEchoEnabled(true);
    input::Reset();
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }

  /// Starts the boot scene's services; with `_hearSounds` the sound goes to
  /// a loopback output, so that a cue that starts is seen playing.
  void Boot(bool _hearSounds = false) {
    storage::SetPersistentDataPath(folder.Path());
    log::SetEchoEnabled(false);
    input::Reset();
    ClearLastOpenedUrl();
    files::SetBeforeRenameFault([this] {
      ++saves;
      return true;
    });
    if (_hearSounds) {
      ASSERT_TRUE(engine.GetSystem<AudioSystem>()->SetOutput(AudioOutput::Loopback, 44100, 1));
    }
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    ASSERT_NE(engine.Scenes().LoadNow("Boot", LoadMode::Single), nullptr);
    for (Object* o : engine.AllObjects()) {
      if (auto* b = o->GetComponent<BootManager>()) b->updateAtOnce = false;
    }
    Step();
    ASSERT_NE(SaveDataManager::Instance, nullptr);
    ASSERT_NE(GameStatusManager::Instance, nullptr);
    ASSERT_NE(LocalizeManager::Instance, nullptr);
    save = &SaveDataManager::Instance->savedata;
    save->languageIndex = 0;
  }

  void Step(const std::function<void()>& _feed = {}) {
    input::NewFrame();
    if (_feed) _feed();
    engine.Step(kMenuFrame);
  }
  /// Runs frames until `_done` holds; false after `_limit` frames.
  bool StepUntil(const std::function<bool()>& _done, int _limit = 600) {
    for (int i = 0; i < _limit; ++i) {
      if (_done()) return true;
      Step();
    }
    return _done();
  }

  /// Loads the menu with the record as it is now and waits until it takes
  /// touches.
  void OpenMenu() {
    GameStatusManager::Instance->gameStatus = GameStatus::MainMenu;
    GameStatusManager::Instance->nextGameStatus = GameStatus::MainMenu;
    ASSERT_NE(engine.Scenes().LoadNow("MainMenu", LoadMode::Single), nullptr);
    Step();
    menu = MainMenuController::Instance;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !CoverOn(); })) << "the menu never finished showing";
  }
  bool CoverOn() const { return menu->unplayableScreen.Get() != nullptr && menu->unplayableScreen->ActiveSelf(); }

  testsupport::TempFolder folder;
  log::Capture capture;
  testsupport::StandardEngine engine;
  SaveData* save = nullptr;
  MainMenuController* menu = nullptr;
  int saves = 0;
};

}  // namespace pasture::screens_test
