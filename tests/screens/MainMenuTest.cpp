// The main menu from its scene, behind the boot scene's services: locks and
// badges, paging by swipe, selecting and starting a stage, a stage without
// its scene, the stage name following the language, the privacy page per
// language, and the conversion of touches into menu coordinates.
#include "screens/MainMenuController.h"

#include "MainMenuScene.h"
#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "core/TextIds.h"
#include "platform/files/Assets.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"
#include "screens/StageInfoController.h"
#include "screens/StagePanelController.h"
#include "support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace pasture {
namespace {

// --- the rules of a panel, without a scene ---------------------------------------

TEST(StagePanelJudge, LockAndBadgeFollowTheRecordAndTheScene) {
  // The fields up to sceneExists are what the judge is given, the rest what it must answer.
  // sceneMissing defaults to false, so a row names it only where progress has opened the stage and
  // its scene is absent.
  struct Case {
    const char* what;
    int stage;
    bool previousCleared, played, cleared;
    int best, perfect;
    bool sceneExists;
    bool locked;
    BadgeStatus badge;
    bool sceneMissing = false;
  };
  // With a threshold of 30, a best of 30 is Perfect and 29 is Clear. A lock outranks the score:
  // stage index 3 with 60 over 51 still shows None while its predecessor is uncleared. A threshold
  // of 0 counts as unknown, or a best of 0 would already be Perfect.
  const Case cases[] = {
      {"never played", 0, false, false, false, 0, 30, true, false, BadgeStatus::New},
      {"played, not cleared", 0, false, true, false, 12, 30, true, false, BadgeStatus::None},
      {"cleared", 0, false, true, true, 25, 30, true, false, BadgeStatus::Clear},
      {"best at the perfect threshold", 0, false, true, true, 30, 30, true, false, BadgeStatus::Perfect},
      {"best above the perfect threshold", 0, false, true, true, 34, 30, true, false, BadgeStatus::Perfect},
      {"one short of perfect", 0, false, true, true, 29, 30, true, false, BadgeStatus::Clear},
      {"previous stage not cleared", 3, false, true, true, 60, 51, true, true, BadgeStatus::None},
      {"previous stage cleared, never played", 3, true, false, false, 0, 51, true, false, BadgeStatus::New},
      {"stage 1 with nothing cleared", 0, false, false, false, 0, 30, true, false, BadgeStatus::New},
      {"scene missing though unlocked by the save", 4, true, true, true, 40, 40, false, true, BadgeStatus::None, true},
      {"stage 1 without its scene", 0, false, false, false, 0, 30, false, true, BadgeStatus::None, true},
      {"locked by progress, scene missing too", 4, false, false, false, 0, 40, false, true, BadgeStatus::None},
      {"no threshold known (no status manager)", 0, false, true, true, 0, 0, true, false, BadgeStatus::Clear},
  };
  for (const Case& c : cases) {
    SaveData save;
    const auto k = static_cast<std::size_t>(c.stage);
    // Stage index 0 has no predecessor, and k is unsigned, so k - 1 would wrap to a huge index
    // there.
    if (k > 0) save.clearStage[k - 1] = c.previousCleared;
    save.playStage[k] = c.played;
    save.clearStage[k] = c.cleared;
    save.highScoreStage[k] = c.best;
    // The record, the threshold and the scene's existence all come in as arguments, so the rules
    // run without an engine or a loaded menu.
    const auto j = StagePanelController::Judge(c.stage, save, c.perfect, c.sceneExists);
    EXPECT_EQ(j.locked, c.locked) << c.what;
    EXPECT_EQ(j.badge, c.badge) << c.what;
    EXPECT_EQ(j.sceneMissing, c.sceneMissing) << c.what;
  }
}

// Stage indexes count from 0 and scene files from 1: index 0 looks for Stage01.json, index 1 for
// the absent Stage02.json, index 2 for Stage03.json.
TEST(StagePanelScenes, AStageCountsOnlyWhenItsSceneFileExists) {
  testsupport::TempFolder root;
  std::filesystem::create_directories(root.Path() + "/scenes");
  testsupport::WriteWhole(root.Path() + "/scenes/Stage01.json", "{\"objects\": []}");
  testsupport::WriteWhole(root.Path() + "/scenes/Stage03.json", "{\"objects\": []}");
  // The asset root is shared by the whole test program, so it is put back at the end. The checks
  // in between are EXPECTs, which carry on after a failure, so the restoring line is still
  // reached.
  const std::string before = assets::Root();
  assets::SetRoot(root.Path());
  EXPECT_TRUE(StagePanelController::StageSceneExists(0));
  EXPECT_FALSE(StagePanelController::StageSceneExists(1));
  EXPECT_TRUE(StagePanelController::StageSceneExists(2));
  // -1 and 12 lie just outside the twelve stage indexes, 0 to 11, and must give a plain false.
  EXPECT_FALSE(StagePanelController::StageSceneExists(-1));
  EXPECT_FALSE(StagePanelController::StageSceneExists(12));
  assets::SetRoot(before);
}

// The menu keeps its shape and is centred on the screen, so the smaller of the two screen-to-menu
// ratios sets the scale. The controller stands alone here and needs just its screenSize of 1920 by
// 1080.
TEST(MainMenuConversion, ScreenPixelsBecomeMenuUnitsFromTheCentre) {
  MainMenuController menu;
  menu.screenSize = {1920.0f, 1080.0f};
  struct Case {
    Vec2 screen;
    Vec2 pixel;
    Vec2 expected;
    Vec2 covered;
  };
  // On 960x720 the ratios are 0.5 and 0.667, so the menu covers 960x540 and leaves bars of (720 -
  // 540) / 2 = 90 pixels. Pixel (0, 90) is then the menu's corner, (-960, -540). On 2400x1080 the
  // scale is 1 and the side bars are (2400 - 1920) / 2 = 240 pixels.
  const Case cases[] = {
      {{1920, 1080}, {960, 540}, {0, 0}, {1920, 1080}},
      {{1920, 1080}, {0, 0}, {-960, -540}, {1920, 1080}},
      {{960, 540}, {960, 540}, {960, 540}, {960, 540}},
      // Wider than the menu: bars left and right.
      {{2400, 1080}, {240, 0}, {-960, -540}, {1920, 1080}},
      {{2400, 1080}, {1200, 540}, {0, 0}, {1920, 1080}},
      // Taller: bars above and below, and half the pixels per unit.
      {{960, 720}, {0, 90}, {-960, -540}, {960, 540}},
      {{960, 720}, {960, 630}, {960, 540}, {960, 540}},
  };
  for (const Case& c : cases) {
    // The call also writes actualRenderUISize, the pixels the menu covers. One controller serves
    // all rows, so each call has to work that size out afresh for its own screen.
    const Vec3 r = menu.ConvertScreenToUI({c.pixel.x, c.pixel.y, 0.0f}, c.screen);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.screen.x << "x" << c.screen.y;
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_NEAR(menu.actualRenderUISize.x, c.covered.x, 1e-3f);
    EXPECT_NEAR(menu.actualRenderUISize.y, c.covered.y, 1e-3f);
  }
}

// Indexes 1 and 2 have their own key; 3, 4 and an index out of range fall back to "en". STREQ
// compares the characters, not the pointers.
TEST(MainMenuPrivacy, TheKeyOfEachLanguagesPage) {
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(0), "en");
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(1), "ja");
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(2), "vi");
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(3), "en");
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(4), "en");
  EXPECT_STREQ(MainMenuController::PrivacyPageKey(-7), "en");
}

// --- the scene ------------------------------------------------------------------------

class MainMenuTest : public screens_test::MainMenuSceneTest {
 protected:
  // Takes the stage index counted across both pages, so 6 is on the second page. It needs OpenMenu
  // first: menu is null until then, and nothing here checks it.
  StagePanelController& Panel(int i) { return *menu->stagePanel[static_cast<std::size_t>(i)].Get(); }
  StageInfoController& Info() { return *menu->stageinfo.Get(); }

  /// A drag of the primary pointer over the background from `from` to `to`
  /// (screen pixels), released in the next frame.
  void Swipe(Vec2 from, Vec2 to) {
    // Press and release go into separate frames, so the menu sees the pointer down at one place
    // and up at another. Step opens the new input frame before it feeds, so the events belong to
    // the frame the engine then runs.
    Step([&] {
      input::FeedMouseMove(from);
      input::FeedMouseButton(input::MouseButton::Left, true, from);
    });
    Step([&] {
      input::FeedMouseMove(to);
      input::FeedMouseButton(input::MouseButton::Left, false, to);
    });
  }
  // Both swipes cover 600 pixels of the 1920 wide screen at one height. Left leads to the next
  // page, right to the previous one.
  void SwipeLeft() { Swipe({1300, 160}, {700, 160}); }
  void SwipeRight() { Swipe({700, 160}, {1300, 160}); }

  // A missing label gives "?", so a comparison fails with a readable message instead of a null
  // access.
  std::string StageNameShown() { return Info().stageName.Get() != nullptr ? Info().stageName->text : "?"; }
};

TEST_F(MainMenuTest, PanelsJudgeTheRecordWhenTheMenuOpens) {
  // The record is filled in before OpenMenu because the panels judge it as the menu opens.
  save->playStage[0] = true;
  save->clearStage[0] = true;
  save->highScoreStage[0] = 33;  // above the perfect threshold of 30
  OpenMenu();
  EXPECT_FALSE(Panel(0).locked);
  EXPECT_EQ(Panel(0).badgeStatus, BadgeStatus::Perfect);
  // The panel's state is what its badge shows.
  const BadgeController* badge = Panel(0).badgeController.Get();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->anim->CurrentStateName(), "BadgePerfect");
  // Stage 2 was never cleared, so stage 3 stays locked, and a locked panel
  // offers no press.
  EXPECT_TRUE(Panel(2).locked);
  // This stage was never played either, yet it shows no New badge: a locked panel has none.
  EXPECT_EQ(Panel(2).badgeStatus, BadgeStatus::None);
  EXPECT_FALSE(Panel(2).button->interactable);
  EXPECT_TRUE(Panel(0).button->interactable);
}

TEST_F(MainMenuTest, BeforeTheSixthStageIsClearedThereIsOnePageAndSwipesDoNothing) {
  OpenMenu();
  EXPECT_FALSE(menu->unlockedPage1);
  EXPECT_EQ(menu->pageUI, 0);
  SwipeLeft();
  // The condition never holds, so this simply runs five frames, giving a late page change time to
  // show itself.
  StepUntil([] { return false; }, 5);
  EXPECT_EQ(menu->pageUI, 0);
  // Only the first page's panels show.
  StepUntil([&] { return Panel(0).showFlag; });
  EXPECT_TRUE(Panel(0).showFlag);
  EXPECT_FALSE(Panel(6).showFlag);
}

TEST_F(MainMenuTest, OnceTheSixthStageIsClearedTheMenuOpensOnTheSecondPageAndSwipesPage) {
  // Sets the flags of stage indexes 0 to 5; the last of them is the sixth stage, which opens the
  // second page.
  for (std::size_t k = 0; k < 6; ++k) save->clearStage[k] = true;
  OpenMenu();
  EXPECT_TRUE(menu->unlockedPage1);
  EXPECT_EQ(menu->pageUI, 1);
  EXPECT_TRUE(Panel(6).showFlag);
  EXPECT_FALSE(Panel(0).showFlag);
  // Selects a panel first so that the swipe has a selection and shown information to clear.
  menu->SelectPanel(7);
  SwipeRight();
  EXPECT_EQ(menu->pageUI, 0);
  // A swipe deselects and hides the information.
  EXPECT_FALSE(Panel(7).selected);
  EXPECT_EQ(Info().stageIndex, -1);
  // The page number is checked straight after the swipe, while the panels get up to 600 frames to
  // swap their showFlag.
  ASSERT_TRUE(StepUntil([&] { return Panel(0).showFlag && !Panel(6).showFlag; }));
  SwipeRight();
  EXPECT_EQ(menu->pageUI, 0) << "a right swipe on the first page goes nowhere";
  SwipeLeft();
  EXPECT_EQ(menu->pageUI, 1);
}

TEST_F(MainMenuTest, SwipesAreIgnoredWhileTheCoverIsOn) {
  // With two pages open the menu starts on page 1, where a right swipe would normally lead to page
  // 0. On a single page the swipe would change nothing even without the cover.
  for (std::size_t k = 0; k < 6; ++k) save->clearStage[k] = true;
  OpenMenu();
  menu->ShowOption();
  ASSERT_TRUE(CoverOn());
  SwipeRight();
  EXPECT_EQ(menu->pageUI, 1);
}

TEST_F(MainMenuTest, AFirstTapSelectsASecondTapOnTheSamePanelStartsTheStageAfterTheFade) {
  OpenMenu();
  menu->SelectPanel(0);
  EXPECT_TRUE(Panel(0).selected);
  EXPECT_EQ(Info().stageIndex, 0);
  menu->SelectPanel(1);  // another panel only moves the selection
  EXPECT_FALSE(Panel(0).selected);
  EXPECT_TRUE(Panel(1).selected);
  EXPECT_EQ(Info().stageIndex, 1);
  EXPECT_FALSE(CoverOn());
  // The selection is on panel 1 by now, so the first of these calls moves it back to panel 0 and
  // the second, on the selected panel, starts the stage.
  menu->SelectPanel(0);
  menu->SelectPanel(0);
  EXPECT_TRUE(CoverOn());
  EXPECT_EQ(menu->stageIndex, 0);
  EXPECT_EQ(Info().stageIndex, -1);
  // Nothing moves until the closing animation has run and the screen is dark.
  EXPECT_EQ(GameStatusManager::Instance->nextGameStatus, GameStatus::MainMenu);
  // readyToTransition rises once the closing animation is over and falls when the move is handed
  // on. The next status must still be the menu between the two, so the test waits for each edge
  // separately.
  ASSERT_TRUE(StepUntil([&] { return menu->readyToTransition; }));
  EXPECT_EQ(GameStatusManager::Instance->nextGameStatus, GameStatus::MainMenu);
  ASSERT_TRUE(StepUntil([&] { return !menu->readyToTransition; }));
  // A run without a fade screen is accepted; where there is one, its fade must be complete before
  // the stage is requested.
  EXPECT_TRUE(FadeScreenController::Instance == nullptr || FadeScreenController::Instance->fadeCompleted);
  EXPECT_EQ(GameStatusManager::Instance->nextGameStatus, GameStatus::Stage01);
}

// The game's assets with one stage's scene taken away: the rest of the tree
// is linked in, so the menu and its stages load as they ship.
class HiddenStageAssets {
 public:
  // Members are built in the order they are declared, so folder_ is ready before game_ notes the
  // current root and the body fills the folder with links.
  explicit HiddenStageAssets(int _stageIndex) : game_(assets::Root()) {
    namespace fs = std::filesystem;
    char hidden[32];
    // The index counts from 0 and the file name from 1: index 4 hides Stage05.json.
    std::snprintf(hidden, sizeof hidden, "Stage%02d.json", _stageIndex + 1);
    for (const fs::directory_entry& e : fs::directory_iterator(game_)) {
      // A link to the whole scenes folder would bring the hidden file back, so that folder is made
      // anew below and linked file by file.
      if (e.path().filename() == "scenes") continue;
      // The target is made absolute because a relative link is resolved from the folder that holds
      // the link, not from the working directory.
      fs::create_symlink(fs::absolute(e.path()), fs::path(folder_.Path()) / e.path().filename());
    }
    const fs::path scenes = fs::path(folder_.Path()) / "scenes";
    fs::create_directory(scenes);
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(game_) / "scenes")) {
      if (e.path().filename() != hidden) fs::create_symlink(fs::absolute(e.path()), scenes / e.path().filename());
    }
    assets::SetRoot(folder_.Path());
  }
  // The destructor's body runs before the members are destroyed, so the root points back at the
  // game's assets before folder_ goes.
  ~HiddenStageAssets() { assets::SetRoot(game_); }
  // A copy would reset the root at its own end while the other object still relied on it.
  HiddenStageAssets(const HiddenStageAssets&) = delete;
  HiddenStageAssets& operator=(const HiddenStageAssets&) = delete;

 private:
  testsupport::TempFolder folder_;
  std::string game_;
};

TEST_F(MainMenuTest, AStageWithoutItsSceneIsRefusedWithAMessage) {
  constexpr int missing = 4;
  // Has to come before OpenMenu, since the panels look for their scenes as the menu opens. It
  // stays in force until the test ends.
  const HiddenStageAssets hide(missing);
  ASSERT_FALSE(StagePanelController::StageSceneExists(missing));
  // Clears the stage before it, so progress alone would open this one and the absent scene is the
  // sole reason for the lock.
  save->clearStage[static_cast<std::size_t>(missing - 1)] = true;
  OpenMenu();
  EXPECT_TRUE(Panel(missing).locked);
  EXPECT_TRUE(Panel(missing).button->interactable) << "its press says why it cannot start";
  // Selecting panel 0 first shows that a refused press also drops the selection that was there.
  menu->SelectPanel(0);
  menu->SelectPanel(missing);
  EXPECT_FALSE(Panel(missing).selected);
  EXPECT_FALSE(Panel(0).selected);
  EXPECT_EQ(Info().stageIndex, -1);
  EXPECT_FALSE(CoverOn());
  EXPECT_TRUE(capture.Contains("has no scene", log::Level::Warning));
  // Emptied so that the next check can be met only by a new warning, not by the one from the press
  // above.
  capture.Clear();
  // Asked for directly, it is refused the same way.
  menu->TransitionToStage(missing);
  EXPECT_FALSE(CoverOn());
  EXPECT_TRUE(capture.Contains("has no scene", log::Level::Warning));
  ASSERT_NE(menu->missingStageMessage.Get(), nullptr);
  EXPECT_TRUE(menu->missingStageMessage->ActiveSelf());
  // 200 frames of 1/60 s are about 3.3 s, enough for the message to go and for a wrongly started
  // transition to show.
  StepUntil([] { return false; }, 200);
  EXPECT_FALSE(menu->missingStageMessage->ActiveSelf()) << "the message goes after a while";
  EXPECT_FALSE(menu->readyToTransition);
  EXPECT_EQ(GameStatusManager::Instance->nextGameStatus, GameStatus::MainMenu);
}


TEST_F(MainMenuTest, EveryPanelFollowsTheRecordAndAMissingSceneLocksItsPanelWithAMessage) {
  // Stage 2's scene is taken away while the record has opened it; stages
  // 1 to 6 are cleared, so the second page is open too.
  constexpr int kHidden = 1;
  const HiddenStageAssets hide(kHidden);
  ASSERT_FALSE(StagePanelController::StageSceneExists(kHidden));
  ASSERT_TRUE(StagePanelController::StageSceneExists(0));
  for (std::size_t k = 0; k < 6; ++k) {
    save->clearStage[k] = true;
    save->playStage[k] = true;
  }
  // Takes the threshold from the status manager instead of a fixed number; a best equal to it
  // already counts as Perfect.
  save->highScoreStage[0] = GameStatusManager::Instance->scoreForPerfect[0];
  OpenMenu();
  ASSERT_EQ(menu->stagePanel.size(), 12u);
  EXPECT_EQ(menu->pageUI, 1) << "the sixth stage is cleared: the menu opens on the second page";
  EXPECT_EQ(Panel(0).badgeStatus, BadgeStatus::Perfect);
  EXPECT_TRUE(Panel(kHidden).locked);
  EXPECT_TRUE(Panel(kHidden).sceneMissing);
  for (int k = 2; k < 12; ++k) {
    SCOPED_TRACE(k);
    // The flags set above open panels 2 to 6. Whether a scene exists is asked of the disk, so the
    // expectations hold whichever stages have one. sceneMissing needs an opened stage: one closed
    // by progress is merely locked, with or without its scene.
    const bool opened = save->clearStage[static_cast<std::size_t>(k - 1)];
    const bool exists = StagePanelController::StageSceneExists(k);
    EXPECT_EQ(Panel(k).locked, !opened || !exists);
    EXPECT_EQ(Panel(k).sceneMissing, opened && !exists);
  }
  // Pressing it explains and changes nothing; the menu goes on working.
  menu->SelectPanel(kHidden);
  EXPECT_FALSE(Panel(kHidden).selected);
  EXPECT_TRUE(capture.Contains("has no scene", log::Level::Warning));
  ASSERT_NE(menu->missingStageMessage.Get(), nullptr);
  EXPECT_TRUE(menu->missingStageMessage->ActiveSelf());
  EXPECT_FALSE(CoverOn());
  menu->SelectPanel(0);
  EXPECT_TRUE(Panel(0).selected);
  EXPECT_EQ(Info().stageIndex, 0);
  EXPECT_EQ(GameStatusManager::Instance->nextGameStatus, GameStatus::MainMenu);
}

TEST_F(MainMenuTest, TheStageNameFollowsALanguageChangeOnTheNextFrame) {
  OpenMenu();
  menu->SelectPanel(0);
  StepUntil([] { return false; }, 3);
  const LocalizeManager& text = *LocalizeManager::Instance;
  EXPECT_EQ(StageNameShown(), text.GetStringData(text_id::StageName(0), 0).text);
  // save points into the manager's own record, so writing the index is the whole language change.
  // No call tells the menu; the label has to pick it up within the one Step below.
  save->languageIndex = 1;
  Step();
  EXPECT_EQ(StageNameShown(), text.GetStringData(text_id::StageName(0), 1).text);
  // Makes sure the two languages differ in this text, or a label that never changed would pass the
  // check above.
  EXPECT_NE(StageNameShown(), text.GetStringData(text_id::StageName(0), 0).text);
}

TEST_F(MainMenuTest, ThePrivacyButtonOpensThePageOfTheLanguageAsALocalFile) {
  OpenMenu();
  struct Case {
    int language;
    const char* page;
  };
  for (const Case& c : {Case{0, "privacy/en.html"}, Case{1, "privacy/ja.html"}, Case{2, "privacy/vi.html"},
                        Case{3, "privacy/en.html"}, Case{4, "privacy/en.html"}}) {
    save->languageIndex = c.language;
    // Languages 3 and 4 share the English page, so an address left over from the previous case
    // would hide a call that opened nothing.
    ClearLastOpenedUrl();
    menu->OpenPrivacyPolicy();
    EXPECT_EQ(LastOpenedUrl(), FileUrl(assets::Path(c.page))) << c.language;
  }
}

}  // namespace
}  // namespace pasture
