// The options screen inside the main menu: which graphics arrows show, the
// language cycling both ways, silence while the controls take the stored
// values, a tick per slider step, the record changed at once but the file
// written only when the screen closes, and Escape backing out.
#include "screens/OptionController.h"

#include "MainMenuScene.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/TextIds.h"
#include "platform/audio/Audio.h"
#include "platform/window/Input.h"
#include "platform/ui/UI.h"
#include "screens/MainMenuController.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

class OptionControllerTest : public screens_test::MainMenuSceneTest {
 protected:
  /// The menu over the boot's services with a known record, the sound
  /// heard, so that a tick shows as a playing cue.
  void SetUp() override {
    Boot(true);
    if (HasFatalFailure()) return;
    save->graphicLevel = 2;
    save->volumeSE = 4;
    save->volumeBGM = 6;
    OpenMenu();
  }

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
  ASSERT_TRUE(StepUntil([&] { return !OptionsOn() && !CoverOn(); }));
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
  ASSERT_TRUE(StepUntil([&] { return !OptionsOn() && !CoverOn(); }));
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace pasture
