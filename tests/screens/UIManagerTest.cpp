// The in-stage screen flow on the stage interface: the fade-in, the controls
// and the blocking panel following the camera's playability, the pause cycle
// with its half-dark return, the back key, the real-time wait after the goal,
// leaving for a restart or the menu, and the touch effect.
#include "IngameScene.h"

#include "core/EffectManager.h"
#include "herding/GoalScreenFlow.h"
#include "herding/SheepCounterSource.h"

namespace pasture::screens_test {
namespace {

class UIManagerTest : public IngameSceneTest {
 protected:
  bool Paused() const { return SystemManager::Instance->pauseIngame; }
  Object* Panel() const { return manager->unplayablePanel.Get(); }
  void LoadStage(const SceneOptions& _o = {}) {
    Load(_o);
    pause = On<PauseUIController>("PauseUI");
    ASSERT_NE(pause, nullptr);
  }
  bool PauseOpen() const { return Active("PauseUI"); }
  /// Pauses and waits until the pause screen has finished coming in.
  void OpenPause() {
    manager->ShowPauseUI();
    ASSERT_TRUE(Until([&] { return PauseOpen() && pause->showSheepAmount; }, 2.0f));
  }
  /// Waits until the pause has ended and the stage runs again.
  bool UntilResumed() { return Until([&] { return !Paused(); }, 3.0f); }

  PauseUIController* pause = nullptr;
};

TEST_F(UIManagerTest, TheStageFadesInFromDarkAndThePauseScreenStartsOff) {
  LoadStage();
  EXPECT_EQ(FadeState(), "FadeIn");
  EXPECT_FALSE(PauseOpen());
  EXPECT_FALSE(Active("GoalUI")) << "the results wait for the goal";
  EXPECT_EQ(GoalScreenFlow::Instance, manager);
  EXPECT_EQ(SheepCounterSource::Instance, counter);
  EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::Ingame);
}

TEST_F(UIManagerTest, ThePauseFreezesTheStageAndItsReturnFadesFromHalfDark) {
  LoadStage();
  Seconds(1.0f);
  SetFlock(12);
  Seconds(4.0f);
  cues.clear();
  manager->ShowPauseUI();
  EXPECT_TRUE(Paused()) << "frozen at once";
  Frame();
  EXPECT_EQ(CuesOf(SEName::Decide), 1);
  EXPECT_EQ(FadeState(), "FadeZeroToHalf");
  EXPECT_EQ(StateOf("Counter"), "Out");
  EXPECT_TRUE(Panel()->ActiveSelf());
  EXPECT_FALSE(PauseOpen()) << "the screen waits for the half dark";
  ASSERT_TRUE(Until([&] { return PauseOpen(); }, 1.0f));
  EXPECT_EQ(StateOf("PauseUI"), "In");
  EXPECT_EQ(CuesOf(SEName::Window), 1);
  ASSERT_TRUE(Until([&] { return pause->showSheepAmount; }, 1.0f));
  Frame();
  Frame();
  EXPECT_EQ(Shown(pause->scoreNumber.Get()), "12");
  EXPECT_EQ(Shown(pause->clearNumber.Get()), std::to_string(kClear));

  // The back button: the screen closes, the fade goes back from half dark,
  // and only then does the stage run again and the controls come back.
  cues.clear();
  On<Button>("ResumeButton")->Click();
  EXPECT_EQ(StateOf("PauseUI"), "Out");
  Frame();
  EXPECT_EQ(CuesOf(SEName::Cancel), 1);
  EXPECT_EQ(CuesOf(SEName::Window), 1);
  ASSERT_TRUE(Until([&] { return manager->ingameUIStatus == IngameUIStatus::Ingame; }, 1.0f));
  EXPECT_FALSE(PauseOpen());
  EXPECT_TRUE(Paused()) << "still frozen while the fade runs";
  Frame();
  EXPECT_EQ(FadeState(), "FadeHalfToZero");
  ASSERT_TRUE(UntilResumed());
  Frame();
  EXPECT_EQ(StateOf("Counter"), "In");
  EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(UIManagerTest, TheBackKeyOpensThePauseScreenAndClosesItAsItsBackButtonDoes) {
  LoadStage();
  Seconds(1.0f);
  input::NewFrame();
  input::FeedKey(input::Key::Escape, true);
  world->Step(kDt);
  input::FeedKey(input::Key::Escape, false);
  EXPECT_TRUE(Paused());
  ASSERT_TRUE(Until([&] { return PauseOpen() && StateOf("PauseUI") == "In"; }, 1.0f));
  Seconds(0.5f);
  input::NewFrame();
  input::FeedKey(input::Key::Escape, true);
  world->Step(kDt);
  input::FeedKey(input::Key::Escape, false);
  EXPECT_EQ(StateOf("PauseUI"), "Out");
  EXPECT_FALSE(manager->ReadyToTransition()) << "back to the stage, not away from it";
  EXPECT_TRUE(UntilResumed());
  EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::Ingame);
}

TEST_F(UIManagerTest, AStageHeldByATutorialStepOpensNoPauseScreen) {
  LoadStage();
  Seconds(1.0f);
  // A tutorial step holds the stage while its hint shows.
  SystemManager::Instance->pauseIngame = true;
  manager->ShowPauseUI();
  input::NewFrame();
  input::FeedKey(input::Key::Escape, true);
  world->Step(kDt);
  input::FeedKey(input::Key::Escape, false);
  Seconds(1.0f);
  EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::Ingame);
  EXPECT_FALSE(PauseOpen());
  EXPECT_TRUE(Paused()) << "the step still holds it";
  SystemManager::Instance->pauseIngame = false;
  OpenPause();
  EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::Paused);
}

TEST_F(UIManagerTest, TheControlsAndTheBlockingPanelFollowTheShotAlsoAcrossAPause) {
  LoadStage();
  Seconds(0.5f);
  EXPECT_FALSE(Panel()->ActiveSelf()) << "no shot forbids play";
  SetPlayable(false);
  Frame();
  EXPECT_TRUE(Panel()->ActiveSelf());
  EXPECT_EQ(StateOf("Counter"), "Out");

  // A pause during a shot that forbids play: its end does not bring the
  // controls back while the shot lasts.
  OpenPause();
  On<Button>("ResumeButton")->Click();
  ASSERT_TRUE(UntilResumed());
  Seconds(0.5f);
  EXPECT_TRUE(Panel()->ActiveSelf());
  EXPECT_EQ(StateOf("Counter"), "Out");
  SetPlayable(true);
  Frame();
  EXPECT_FALSE(Panel()->ActiveSelf());
  EXPECT_EQ(StateOf("Counter"), "In");

  // After a pause in play the controls come back by themselves.
  OpenPause();
  On<Button>("ResumeButton")->Click();
  ASSERT_TRUE(UntilResumed());
  Frame();
  EXPECT_EQ(StateOf("Counter"), "In");
  EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(UIManagerTest, TheResultsComeAfterThreeSecondsOfRealTimeWhateverTheGameSpeed) {
  struct Case {
    float speed;
    float dt;
  };
  for (const Case& c : {Case{1.0f, kDt}, Case{3.0f, kDt}, Case{1.0f, 1.0f / 30.0f}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", frame " << c.dt);
    LoadStage();
    SystemManager::Instance->defaultSpeed = c.speed;
    Seconds(1.0f, c.dt);
    manager->ChangeStatusGoaled();
    Seconds(2.9f, c.dt);
    EXPECT_EQ(FadeState(), "FadeIn") << "not yet darkening";
    Seconds(0.2f, c.dt);
    EXPECT_EQ(FadeState(), "FadeZeroToHalf");
    EXPECT_FALSE(Active("GoalUI"));
    EXPECT_TRUE(Until([&] { return Active("GoalUI"); }, 0.5f));
    EXPECT_TRUE(manager->showGoalUI);
    // No pause over the results: it would lose them.
    manager->ShowPauseUI();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(manager->ingameUIStatus, IngameUIStatus::Goaled);
  }
}

TEST_F(UIManagerTest, LeavingFromThePauseScreenFadesToDarkThenReloadsOrGoesToTheMenuStillFrozen) {
  struct Case {
    const char* button;
    GameStatus next;
  };
  for (const Case& c : {Case{"RestartButton", GameStatus::Stage01}, Case{"MenuButton", GameStatus::MainMenu}}) {
    SCOPED_TRACE(c.button);
    LoadStage({.services = true});
    GameStatusManager& status = *GameStatusManager::Instance;
    Seconds(1.0f);
    OpenPause();
    Object* window = Find("PauseUI", "Window");
    ASSERT_NE(window, nullptr);
    window->Find(c.button)->GetComponent<Button>()->Click();
    EXPECT_TRUE(manager->ReadyToTransition()) << "the closing lets the fade start at once";
    Frame();
    EXPECT_EQ(FadeState(), "FadeHalfToOne");
    // The fade takes 0.4 s; the scene change is asked for once it is dark.
    ASSERT_TRUE(Until([&] { return !status.hasCompletedLoading; }, 1.0f));
    EXPECT_EQ(status.nextGameStatus, c.next);
    EXPECT_TRUE(Paused()) << "the stage stays frozen until the scene goes";
    EXPECT_FALSE(fade->fadeCompleted) << "cleared, so the change is asked for once";
    EXPECT_NE(manager->ingameUIStatus, IngameUIStatus::Ingame) << "the pause screen did not go back to the stage";
  }
}

TEST_F(UIManagerTest, ATouchAnywhereShowsTheTouchEffectAlsoOverThePauseScreen) {
  LoadStage();
  Seconds(1.0f);
  const EffectManager& effects = *EffectManager::Instance;
  Tap({960.0f, 540.0f});
  const ParticleSystem* first = effects.EffectAt(EffectType::TapScreeen, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsPlaying());
  const Vec3 at = first->GetObject().LocalPosition();
  EXPECT_NEAR(at.x, 0.0f, 1.0f) << "the middle of the screen is the middle of the interface";
  EXPECT_NEAR(at.y, 0.0f, 1.0f);
  OpenPause();
  Tap({100.0f, 100.0f});
  const ParticleSystem* second = effects.EffectAt(EffectType::TapScreeen, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_NEAR(second->GetObject().LocalPosition().x, 100.0f - 960.0f, 1.0f);
}

}  // namespace
}  // namespace pasture::screens_test
