// The results screen on the stage interface: from the goal to the count, the
// count's pace, the clear step, the skip by a tap, the perfect and new-record
// marks with the stored progress, and the end of a headless run once the
// buttons show.
#include "IngameScene.h"

#include "screens/StageNumberController.h"

namespace pasture::screens_test {
namespace {

// Drives the results screen frame by frame through the whole interface scene and checks its
// status, animator states, digits, collected cues and file writes. Most cases go through
// ReachCount, which builds a fresh world, fixes the flock's count, declares the goal and stops
// where the count begins; the case then runs frames until the state it asks about. The goal
// pointer, the cue list and the save counter are shared state that belongs to the latest load, so
// whatever a case prepares in the saved record or the counters must come after ReachCount.
class GoalUIControllerTest : public IngameSceneTest {
 protected:
  /// The shepherd arrives with `_sheep` and the screens run until the count
  /// starts.
  void ReachCount(int _sheep, const SceneOptions& _o = {.services = true}) {
    // Loading replaces the world, so cases may call this in a loop; goal is looked up anew because
    // the old object went with its world. The services are on by default here, unlike in a bare
    // Load().
    Load(_o);
    goal = On<GoalUIController>("GoalUI");
    ASSERT_NE(goal, nullptr);
    // The counter has caught up with the flock, as it has by the goal.
    SetFlock(_sheep);
    counter->totalSheepAmount = _sheep;
    Frame();
    counter->FixFinalSheepAmount();
    manager->ChangeStatusGoaled();
    ASSERT_TRUE(Until([&] { return goal->status == GoalUIStatus::CountUp; }, 8.0f));
    EXPECT_EQ(StateOf("StageNumber"), "ShowStageNumber01");
    // Sounds from the way to the goal are dropped, so CuesOf counts from the start of the count.
    cues.clear();
  }
  std::string Mark() const { return StateOf("GoalUI", GoalUIController::kMarkLayer); }
  // Needs a scene loaded with services; without them there is no SaveDataManager to read.
  SaveData& Saved() const { return SaveDataManager::Instance->savedata; }

  GoalUIController* goal = nullptr;
};

TEST_F(GoalUIControllerTest, TheGoalLeadsThroughTheStageNumberToTheCount) {
  Load();
  goal = On<GoalUIController>("GoalUI");
  ASSERT_NE(goal, nullptr);
  EXPECT_FALSE(Active("GoalUI"));
  EXPECT_EQ(goal->status, GoalUIStatus::ShowClear);
  SetFlock(5);
  Frame();
  counter->FixFinalSheepAmount();
  manager->ChangeStatusGoaled();
  ASSERT_TRUE(Until([&] { return Active("GoalUI"); }, 4.0f));
  // The clock starts at zero in Load and two frames pass before the goal, so this bound asks for
  // three seconds less one frame.
  EXPECT_GT(time, 1.0 / 60 + 3.0) << "after the wait and the half-dark fade";
  Frame();
  EXPECT_EQ(StateOf("GoalUI"), "In");
  EXPECT_EQ(Shown(goal->numberController.Get()), "") << "the figure waits for the count";
  ASSERT_TRUE(Until([&] { return StateOf("StageNumber") == "ShowStageNumber01"; }, 1.0f));
  ASSERT_TRUE(Until([&] { return goal->status == GoalUIStatus::CountUp; }, 1.0f));
  Frame();
  Frame();
  EXPECT_FALSE(Shown(goal->numberController.Get()).empty());
  EXPECT_TRUE(ActiveAt("GoalUI", "Plate"));
  EXPECT_TRUE(ActiveAt("GoalUI", "Score"));
  EXPECT_FALSE(ActiveAt("GoalUI", "RestartButton")) << "the buttons wait for the count's end";
  EXPECT_FALSE(ActiveAt("GoalUI", "MenuButton"));
}

TEST_F(GoalUIControllerTest, TheCountTakesOneFifteenthOfASecondASheepAndTenSecondsForMoreThan150) {
  struct Case {
    int sheep;
    float interval;
  };
  // 40 sheep at 1/15 s take about 2.67 s; 200 at that pace would take 13.3 s, so the step shrinks
  // to 10 / 200 = 0.05 s. The steps are then four and three frames long, which lets Frame collect
  // each tick separately.
  for (const Case& c : {Case{40, 1.0f / 15.0f}, Case{200, 0.05f}}) {
    SCOPED_TRACE(c.sheep);
    ReachCount(c.sheep);
    const double from = time;
    ASSERT_TRUE(Until([&] { return goal->finalTotalAmount == c.sheep; }, 12.0f));
    EXPECT_NEAR(goal->waitingForEachCountupTimeLimit, c.interval, 1e-6f);
    // Steps fall on whole frames, hence a tolerance of two and a half frames rather than an exact
    // time.
    EXPECT_NEAR(time - from, c.sheep * c.interval, 2.5 * kDt);
    Frame();
    Frame();
    EXPECT_EQ(CuesOf(SEName::Count), c.sheep) << "one tick a sheep";
    EXPECT_EQ(Shown(goal->numberController.Get()), std::to_string(c.sheep));
  }
}

TEST_F(GoalUIControllerTest, TheStepThatReachesTheClearThresholdSoundsAndShowsTheClear) {
  // Two sheep beyond the threshold make the count step on at 25 and 26, where a repeated clear cue
  // would show.
  ReachCount(kClear + 2);
  Object* banner = Find("GoalUI", "StageClear/ClearBanner");
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(Until([&] { return goal->finalTotalAmount == kClear - 1; }));
  Frame();
  EXPECT_EQ(CuesOf(SEName::Clear), 0);
  ASSERT_TRUE(Until([&] { return goal->finalTotalAmount == kClear; }, 0.2f));
  Frame();
  EXPECT_EQ(CuesOf(SEName::Clear), 1);
  EXPECT_EQ(StateOf("GoalUI"), "Clear");
  Seconds(0.5f);
  EXPECT_TRUE(banner->ActiveInHierarchy()) << "stage clear!";
  ASSERT_TRUE(Until([&] { return goal->status == GoalUIStatus::ShowButton; }, 3.0f));
  EXPECT_EQ(CuesOf(SEName::Clear), 1) << "once";
}

TEST_F(GoalUIControllerTest, ATapSkipsTheCountWithoutTheClearCue) {
  struct Case {
    int sheep;
    const char* skip;
    bool banner;
  };
  for (const Case& c : {Case{kClear + 4, "Skip_Clear", true}, Case{kClear - 4, "Skip", false}}) {
    SCOPED_TRACE(c.sheep);
    ReachCount(c.sheep);
    Seconds(0.3f);
    // After 0.3 s at 1/15 s a step only about four sheep are counted, so the tap comes well before
    // either total, 28 or 20.
    ASSERT_LT(goal->finalTotalAmount, kClear - 4);
    Tap();
    EXPECT_EQ(goal->finalTotalAmount, c.sheep);
    EXPECT_EQ(StateOf("GoalUI"), c.skip);
    // Tap steps the engine without collecting cues, so these frames pick up one still playing from
    // it. They also leave time for nine more steps, should the count go on.
    Seconds(0.6f);
    EXPECT_EQ(CuesOf(SEName::Clear), 0);
    EXPECT_EQ(ActiveAt("GoalUI", "StageClear/ClearBanner"), c.banner);
    EXPECT_EQ(goal->finalTotalAmount, c.sheep) << "no step beyond the count";
  }
}

TEST_F(GoalUIControllerTest, TheEndOfTheCountAwardsTheMarkAndStoresTheProgress) {
  struct Case {
    const char* what;
    int sheep;
    int highScore;
    bool cleared;
    const char* mark;
    int storedHighScore;
    bool storedClear;
    int saves;
    float wait;  ///< from the count's end to the buttons
  };
  const Case cases[] = {
      {"nobody home", 0, 0, false, "Idle", 0, false, 0, 0.3f},
      {"a first clear with a best", kClear + 2, 10, false, "NewRecord", kClear + 2, true, 1, 1.3f},
      {"below the clear, above the best", kClear - 4, 10, false, "NewRecord", kClear - 4, false, 1, 1.3f},
      {"a repeated clear, no better", kClear + 2, kClear + 3, true, "Idle", kClear + 3, true, 0, 0.3f},
      {"a first clear, no better", kClear + 2, kClear + 3, false, "Idle", kClear + 3, true, 1, 0.3f},
      {"perfect and a best: only the perfect", kPerfect, 20, true, "Perfect", kPerfect, true, 1, 1.3f},
      {"perfect again, no better", kPerfect + 1, kPerfect + 2, true, "Perfect", kPerfect + 2, true, 0, 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReachCount(c.sheep);
    // Set after the load, which makes a new save manager, and before the count ends, when the
    // record is compared.
    Saved().highScoreStage[0] = c.highScore;
    Saved().clearStage[0] = c.cleared;
    saves = 0;
    ASSERT_TRUE(Until([&] { return goal->hasCheckHighScore; }, 4.0f));
    const double ended = time;
    Frame();
    EXPECT_EQ(Mark(), c.mark);
    // A count short of the clear says what the stage needed.
    const Object* shortfall = goal->shortfall.Get();
    ASSERT_NE(shortfall, nullptr);
    EXPECT_EQ(shortfall->ActiveInHierarchy(), c.sheep < kClear);
    EXPECT_EQ(CuesOf(SEName::GoodResult), std::string(c.mark) == "Idle" ? 0 : 1);
    EXPECT_EQ(Saved().highScoreStage[0], c.storedHighScore);
    EXPECT_EQ(Saved().clearStage[0], c.storedClear);
    // One write covers a new best and a first clear together: 26 over 10 saves once, 26 under 27
    // saves only for the clear flag, and a repeated clear under 27 not at all.
    EXPECT_EQ(saves, c.saves);
    for (int stage = 1; stage < SaveData::kStageCount; ++stage) {
      EXPECT_EQ(Saved().highScoreStage[static_cast<std::size_t>(stage)], 0) << "only this stage's record";
    }
    EXPECT_FALSE(run::ResultsDue());
    ASSERT_TRUE(Until([&] { return goal->status == GoalUIStatus::ShowButton; }, 3.0f));
    // A mark holds the buttons back for 1.3 s; without one they follow after 0.3 s.
    EXPECT_NEAR(time - ended, c.wait, 2.5 * kDt);
    Frame();
    EXPECT_EQ(StateOf("GoalUI", GoalUIController::kButtonLayer), "ShowButton");
    EXPECT_TRUE(run::ResultsDue()) << "a run without a player ends with the buttons";
  }
}

TEST_F(GoalUIControllerTest, WithoutTheStatusServiceNothingIsDecidedOrStored) {
  ReachCount(kPerfect, {.services = false});
  ASSERT_TRUE(Until([&] { return goal->hasCheckHighScore; }, 4.0f));
  Frame();
  EXPECT_EQ(Mark(), "Perfect") << "the mark is the count's, not the record's";
  // 40 would beat any record in these cases, so the refusal comes from the absent services and not
  // from the score.
  EXPECT_FALSE(goal->UpdateHighScore(kPerfect + 10));
  EXPECT_EQ(saves, 0);
}

TEST_F(GoalUIControllerTest, TheButtonsCloseTheScreenAndItsEndLetsTheSceneChangeGo) {
  ReachCount(3);
  GameStatusManager& status = *GameStatusManager::Instance;
  ASSERT_TRUE(Until([&] { return goal->status == GoalUIStatus::ShowButton; }, 3.0f));
  Seconds(0.5f);
  Object* menu = Find("GoalUI", "MenuButton");
  ASSERT_NE(menu, nullptr);
  menu->GetComponent<Button>()->Click();
  // No frame runs between the click and these checks, so the click itself must start the closing.
  EXPECT_EQ(StateOf("GoalUI"), "Out");
  EXPECT_EQ(StateOf("GoalUI", GoalUIController::kButtonLayer), "HideButton");
  EXPECT_EQ(Mark(), "HideMark");
  EXPECT_EQ(Shown(goal->numberController.Get()), "");
  EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::ReturnToMenu);
  EXPECT_FALSE(manager->ReadyToTransition()) << "until the closing has ended";
  ASSERT_TRUE(Until([&] { return manager->ReadyToTransition(); }, 1.0f));
  // The scene starts with this flag true; its fall shows that the change to the menu has begun.
  ASSERT_TRUE(Until([&] { return !status.hasCompletedLoading; }, 1.0f));
  EXPECT_EQ(status.nextGameStatus, GameStatus::MainMenu);
}

TEST(StageNumberController, EachStageHasItsStateAndOutsideAStageTheFirst) {
  StageNumberController number;
  // No engine runs here, so the state names are filled by a direct call. Indices count from 0 and
  // names from 01, so index 9 gives 10.
  number.OnLoaded();
  EXPECT_EQ(number.strStagenumberAnimation[0], "ShowStageNumber01");
  EXPECT_EQ(number.strStagenumberAnimation[9], "ShowStageNumber10");
  EXPECT_EQ(number.strStagenumberAnimation[11], "ShowStageNumber12");
  EXPECT_EQ(StageNumberController::StageIndex(), 0) << "no status service";
}

}  // namespace
}  // namespace pasture::screens_test
