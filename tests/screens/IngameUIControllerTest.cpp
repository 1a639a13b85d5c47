// The sheep counter and the dog buttons in the stage interface: the calm
// before a count, the count's steps with their ticks, a change in the middle
// of a count, the figures written when the counter comes in, the count fixed
// at the goal, and the buttons for one or two dogs.
#include "IngameScene.h"

#include "screens/NumberSign.h"

#include <cmath>

namespace pasture::screens_test {
namespace {

class IngameUIControllerTest : public IngameSceneTest {
 protected:
  /// The counter showing `_shown` at rest, with the flock of the same size.
  void SettleAt(int _shown) {
    SetFlock(_shown);
    counter->totalSheepAmount = _shown;
    Frame();
    Seconds(3.5f);
    ASSERT_EQ(counter->totalSheepAmount, _shown);
    ASSERT_EQ(counter->addtionalSheepAmount, 0);
    cues.clear();
  }
  /// Frames until the shown count changes; the time it took.
  double UntilStep(float _limit = 5.0f) {
    const int before = counter->totalSheepAmount;
    const double from = time;
    Until([&] { return counter->totalSheepAmount != before; }, _limit);
    return time - from;
  }
};

TEST_F(IngameUIControllerTest, AChangeWaitsForTheCalmThenCountsOneSheepATenthOfASecondWithTicks) {
  struct Case {
    const char* what;
    int shown;
    int flock;
    float tickVolume;
    const char* pendingName;
  };
  const Case cases[] = {
      {"a gain", 20, 25, IngameUIController::kGainTickVolume, "Gain"},
      {"a loss", 25, 22, IngameUIController::kLossTickVolume, "Loss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    SettleAt(c.shown);
    const NumberController* pending = c.flock > c.shown ? counter->additionalAmount.Get() : counter->subtractalAmount.Get();
    ASSERT_NE(pending, nullptr);
    SetFlock(c.flock);
    Frame();
    Frame();  // a slot switched on draws its digit from its first frame on
    const int difference = std::abs(c.flock - c.shown);
    EXPECT_EQ(Shown(pending), std::to_string(difference)) << "the difference shows at once";
    EXPECT_TRUE(Active((std::string(c.pendingName) + "Backing").c_str())) << "with its sign";
    EXPECT_EQ(counter->CurrentSheepAmount(), c.flock);

    // The calm: 3 s of nothing, then one step every 0.1 s.
    const double calm = UntilStep();
    EXPECT_NEAR(calm, 3.1, 2.5 * kDt);
    std::vector<double> gaps;
    while (counter->totalSheepAmount != c.flock && gaps.size() < 10) gaps.push_back(UntilStep());
    ASSERT_EQ(gaps.size(), static_cast<std::size_t>(difference - 1));
    for (double gap : gaps) EXPECT_NEAR(gap, 0.1, 1.5 * kDt);
    Seconds(0.5f);
    EXPECT_EQ(counter->totalSheepAmount, c.flock) << "and no further";
    EXPECT_EQ(CuesOf(SEName::Count), difference) << "one tick per sheep";
    for (const Cue& cue : cues) {
      if (cue.name == SEName::Count) {
        EXPECT_NEAR(cue.volume, c.tickVolume, 1e-4f);
      }
    }
    EXPECT_EQ(Shown(counter->totalAmount.Get()), std::to_string(c.flock));
    EXPECT_EQ(Shown(pending), "") << "the pending figure is gone";
    EXPECT_FALSE(Active((std::string(c.pendingName) + "Backing").c_str()));
  }
}

TEST_F(IngameUIControllerTest, AChangeInTheMiddleOfACountRestartsTheCalm) {
  Load();
  SettleAt(20);
  SetFlock(25);
  Frame();
  UntilStep();
  UntilStep();
  ASSERT_EQ(counter->totalSheepAmount, 22);
  // A sheep is lost while the count runs: the remaining gain is 2.
  SetFlock(24);
  const double calm = UntilStep();
  EXPECT_NEAR(calm, 3.1, 2.5 * kDt) << "the count goes on only 3 s after the last change";
  EXPECT_EQ(counter->totalSheepAmount, 23);
  UntilStep();
  EXPECT_EQ(counter->totalSheepAmount, 24);
  Seconds(1.0f);
  EXPECT_EQ(counter->totalSheepAmount, 24);
}

TEST_F(IngameUIControllerTest, TheFiguresAreWrittenWhenTheCounterComesInAndTheGoalFixesTheCount) {
  Load();
  SetPlayable(false);
  Seconds(0.5f);
  EXPECT_EQ(StateOf("Counter"), "Out");
  SettleAt(17);
  SetPlayable(true);
  Seconds(0.5f);
  EXPECT_EQ(StateOf("Counter"), "In");
  EXPECT_EQ(Shown(counter->totalAmount.Get()), "17");
  EXPECT_EQ(Shown(counter->clearAmount.Get()), std::to_string(kClear));

  // Three more are pending at the goal: they are part of the result, and the
  // counter finishes counting them though the flock leaves its list.
  SetFlock(20);
  Frame();
  EXPECT_EQ(counter->FixFinalSheepAmount(), 20);
  EXPECT_EQ(counter->FinalSheepAmount(), 20);
  SetFlock(0);
  Seconds(4.0f);
  EXPECT_EQ(counter->totalSheepAmount, 20);
  EXPECT_EQ(counter->finalSheepAmount, 20);
  Json summary = Json::object();
  counter->Report(summary);
  EXPECT_EQ(summary["finalSheepAmount"], 20);
}

TEST_F(IngameUIControllerTest, OneDogHasOneButtonAndTwoDogsTwo) {
  struct Case {
    int dogs;
    bool second;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.dogs);
    Load({.dogs = c.dogs, .services = true});
    SetPlayable(false);
    Seconds(0.5f);
    SetPlayable(true);
    Seconds(0.6f);
    EXPECT_TRUE(Active("DogButton1"));
    EXPECT_EQ(StateOf("DogButton1"), "InSelected") << "the first dog is the active one";
    EXPECT_EQ(Active("DogButton2"), c.second);
    if (c.second) {
      EXPECT_EQ(StateOf("DogButton2"), "InNotSelected");
    }
    SetPlayable(false);
    Seconds(0.5f);
    EXPECT_EQ(StateOf("DogButton1"), "OutSelected");
    const Object* body = Find("DogButton1", "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->ActiveInHierarchy()) << "gone from the screen";
  }
}

// A stage that is playable from its first frame brings the buttons in and
// picks the first dog in the same frame: the pick must not cut the buttons'
// slide in short and leave them off the screen.
TEST_F(IngameUIControllerTest, ButtonsComeInWhenTheStageIsPlayableFromItsFirstFrame) {
  for (const bool services : {true, false}) {
    SCOPED_TRACE(services ? "a dog picked at the start" : "no dog picked yet");
    Load({.dogs = 2, .services = services});
    SetPlayable(true);
    Seconds(0.6f);
    for (const char* button : {"DogButton1", "DogButton2"}) {
      SCOPED_TRACE(button);
      const Object* body = Find(button, "Body");
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->ActiveInHierarchy()) << "on the screen";
    }
  }
}

TEST_F(IngameUIControllerTest, PressingADogButtonSelectsItsDogAndTheActiveOneNodsAgain) {
  Load({.dogs = 2, .services = true});
  SetPlayable(true);
  Seconds(0.6f);
  DogManager& dogs = *DogManager::Instance;
  ASSERT_EQ(dogs.ActiveIndex(), 0);
  Button* second = On<Button>("DogButton2");
  ASSERT_NE(second, nullptr);
  second->Click();
  Frame();
  EXPECT_EQ(dogs.ActiveIndex(), 1);
  EXPECT_EQ(StateOf("DogButton2"), "Select");
  EXPECT_EQ(StateOf("DogButton1"), "NotSelect");

  // Once its dog has settled, a press on the active dog's button replays the
  // nod and calls the dog again.
  Seconds(2.0f);
  DogController& dog = *dogs.dogList[1].Get();
  ASSERT_NE(dog.dogStatus, DogController::DogStatus::Selected);
  const float played = On<Animator>("DogButton2")->NormalizedTime(0);
  ASSERT_GT(played, 1.0f);
  second->Click();
  Frame();
  EXPECT_EQ(StateOf("DogButton2"), "Select");
  EXPECT_LT(On<Animator>("DogButton2")->NormalizedTime(0), 0.5f) << "from the start";
  EXPECT_EQ(dogs.ActiveIndex(), 1);
  EXPECT_EQ(dog.dogStatus, DogController::DogStatus::Selected) << "the same index went to the dogs again";
}

}  // namespace
}  // namespace pasture::screens_test
