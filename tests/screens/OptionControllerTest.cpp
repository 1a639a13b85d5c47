// The options screen inside the main menu: which graphics arrows show, the
// language cycling both ways, silence while the controls take the stored
// values, a tick per slider step, the record changed at once but the file
// written only when the screen closes, and Escape backing out.
#include "screens/OptionController.h"

#include "core/BootManager.h"
#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/TextIds.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "screens/MainMenuController.h"
#include "support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <functional>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60;

class OptionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage::SetPersistentDataPath(folder.Path());
    log::SetEchoEnabled(false);
    input::Reset();
    files::SetBeforeRenameFault([this] {
      ++saves;
      return true;
    });
    ASSERT_TRUE(engine.GetSystem<AudioSystem>()->SetOutput(AudioOutput::Loopback, 44100, 1));
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    ASSERT_NE(engine.Scenes().LoadNow("Boot", LoadMode::Single), nullptr);
    for (Object* o : engine.AllObjects()) {
      if (auto* b = o->GetComponent<BootManager>()) b->updateAtOnce = false;
    }
    Step();
    ASSERT_NE(SaveDataManager::Instance, nullptr);
    save = &SaveDataManager::Instance->savedata;
    save->languageIndex = 0;
    save->graphicLevel = 2;
    save->volumeSE = 4;
    save->volumeBGM = 6;
    GameStatusManager::Instance->gameStatus = GameStatus::MainMenu;
    ASSERT_NE(engine.Scenes().LoadNow("MainMenu", LoadMode::Single), nullptr);
    Step();
    menu = MainMenuController::Instance;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Covered(); }));
  }
  void TearDown() override {
    files::SetBeforeRenameFault({});
    storage::SetPersistentDataPath("");
    log::SetEchoEnabled(true);
    input::Reset();
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }

  void Step(const std::function<void()>& feed = {}) {
    input::NewFrame();
    if (feed) feed();
    engine.Step(kFrame);
  }
  bool StepUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  bool Covered() const { return menu->unplayableScreen->ActiveSelf(); }
  bool OptionsOn() const { return menu->option->ActiveSelf(); }
  AudioSource& CountCue() const {
    return *SoundManager::Instance->sourceSE[static_cast<std::size_t>(SEName::Count)].Get();
  }

  /// Presses the options button's binding and waits until the screen is up
  /// and has taken its values.
  OptionController& Open() {
    menu->ShowOption();
    EXPECT_TRUE(StepUntil([&] { return OptionsOn() && menu->optionController->allowSoundPlay; }));
    return *menu->optionController.Get();
  }

  testsupport::TempFolder folder;
  log::Capture capture;
  Engine engine;
  SaveData* save = nullptr;
  MainMenuController* menu = nullptr;
  int saves = 0;
};

TEST_F(OptionControllerTest, TheArrowsShowOnlyWhereTheLevelCanStillGo) {
  OptionController& o = Open();
  EXPECT_EQ(o.graphicLevel, 2);
  struct Case {
    int level;
    bool left, right;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{3, true, true}, Case{4, false, true}}) {
    o.graphicLevel = c.level;
    o.AddValueGraphicQuality(0);
    EXPECT_EQ(o.leftArrowGQ->ActiveSelf(), c.left) << c.level;
    EXPECT_EQ(o.rightArrowGQ->ActiveSelf(), c.right) << c.level;
    EXPECT_EQ(o.textGreaphic->text,
              LocalizeManager::Instance->GetStringData(text_id::GraphicLevelName(c.level), 0).text);
  }
  o.AddValueGraphicQuality(+1);
  o.AddValueGraphicQuality(+1);
  EXPECT_EQ(o.graphicLevel, 4) << "the level stops at the plainest";
  EXPECT_EQ(save->graphicLevel, 4);
}

TEST_F(OptionControllerTest, LanguagesCycleBothWaysAndTheGraphicsNameFollowsNextFrame) {
  OptionController& o = Open();
  const LocalizeManager& text = *LocalizeManager::Instance;
  o.AddValueLanguage(-1);
  EXPECT_EQ(o.language, 4);
  EXPECT_EQ(save->languageIndex, 4);
  EXPECT_EQ(o.textLanguage->text, text.GetStringData(text_id::kLanguageName, 4).text);
  o.AddValueLanguage(+1);
  EXPECT_EQ(o.language, 0);
  o.AddValueLanguage(+1);
  EXPECT_EQ(save->languageIndex, 1);
  EXPECT_EQ(o.textLanguage->text, text.GetStringData(text_id::kLanguageName, 1).text);
  EXPECT_EQ(o.textGreaphic->text, text.GetStringData(text_id::GraphicLevelName(2), 0).text);
  Step();
  EXPECT_EQ(o.textGreaphic->text, text.GetStringData(text_id::GraphicLevelName(2), 1).text);
}

TEST_F(OptionControllerTest, OpeningIsSilentAndEachSliderStepTicksOnce) {
  CountCue().Stop();
  OptionController& o = Open();
  EXPECT_FALSE(CountCue().IsPlaying()) << "setting the stored values made a sound";
  EXPECT_EQ(o.slider_SEVolume->Value(), 4.0f);
  EXPECT_EQ(o.slider_BGMVolume->Value(), 6.0f);
  EXPECT_EQ(o.numberSEVolume->text, "4");
  EXPECT_EQ(o.numberBGMVolume->text, "6");

  o.slider_SEVolume->SetValue(9.0f);
  EXPECT_TRUE(CountCue().IsPlaying());
  EXPECT_EQ(save->volumeSE, 9);
  EXPECT_EQ(o.numberSEVolume->text, "9");
  CountCue().Stop();
  o.slider_SEVolume->SetValue(9.0f);
  EXPECT_FALSE(CountCue().IsPlaying()) << "no change, no tick";

  o.slider_BGMVolume->SetValue(2.0f);
  EXPECT_TRUE(CountCue().IsPlaying());
  EXPECT_EQ(save->volumeBGM, 2);
  EXPECT_FLOAT_EQ(SoundManager::Instance->volumeBGM, 0.2f) << "the music follows at once";
}

TEST_F(OptionControllerTest, ChangesReachTheFileOnlyWhenTheScreenCloses) {
  OptionController& o = Open();
  o.slider_SEVolume->SetValue(1.0f);
  o.AddValueGraphicQuality(+1);
  StepUntil([] { return false; }, 10);
  EXPECT_EQ(saves, 0);
  o.CloseOption();
  ASSERT_TRUE(StepUntil([&] { return !OptionsOn() && !Covered(); }));
  EXPECT_EQ(saves, 1);
  // What the file holds now is what the screen set.
  save->volumeSE = 7;
  save->graphicLevel = 0;
  ASSERT_TRUE(SaveDataManager::Instance->Load());
  EXPECT_EQ(save->volumeSE, 1);
  EXPECT_EQ(save->graphicLevel, 3);
}

TEST_F(OptionControllerTest, EscapeBacksOutLikeTheCloseButton) {
  Open();
  Step([] { input::FeedKey(input::Key::Escape, true); });
  Step([] { input::FeedKey(input::Key::Escape, false); });
  ASSERT_TRUE(StepUntil([&] { return !OptionsOn() && !Covered(); }));
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace pasture
