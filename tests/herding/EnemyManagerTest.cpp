// The enemies' manager and its neighbours: the weak enemies' dog check (also
// while paused), barks passed on by reach, the goal removing every enemy,
// the volume that removes a listed group, the counts of enemies placed and
// gone, and the flock's death counts by cause.
#include "EnemyField.h"

#include "herding/DeathCollisionController.h"
#include "herding/DogManager.h"
#include "herding/EnemyCollisionController.h"
#include "herding/WayChange.h"

#include <gtest/gtest.h>

namespace pasture::test {
namespace {

using E = EnemyStatus;

// A dog 3 units from each enemy (escapeRange 5), per strength and tolerance.
TEST_F(EnemyTest, AWeakEnemyRunsFromADogThatComesNearOrLeavesWhenItsToleranceIsSpent) {
  struct Case {
    // One approach costs a weak enemy one point of tolerance, and what is left decides: 2 goes to
    // 1 and it flees, while 1 goes to 0 and the default -1 to -2, so both leave. The other
    // strengths keep their tolerance untouched.
    const char* what;
    EnemyType type;
    int tolerance;
    E after;
    int toleranceAfter;
  };
  const Case cases[] = {
      {"weak, default: leaves at once", EnemyType::Weak, -1, E::Breakup, -2},
      {"weak, one left: leaves", EnemyType::Weak, 1, E::Breakup, 0},
      {"weak, two left: flees", EnemyType::Weak, 2, E::Escape, 1},
      {"middle: ignores dogs", EnemyType::Middle, -1, E::Waiting, -1},
      {"strong: ignores dogs", EnemyType::Strong, -1, E::Waiting, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one fixture, so the field is torn down by hand before the next load. gtest
    // calls TearDown once more at the end, so it has to bear repeated calls.
    TearDown();
    enemy.clear();
    LoadEnemies({{c.type, {15.0f, 0.0f, 10.0f},
                  R"(, "remainTime": 100, "barkTolerance": )" + std::to_string(c.tolerance)}},
                {{15.0f, 0.0f, 20.0f}});
    EnemyController& e = *enemy[0];
    ASSERT_EQ(e.status, E::Waiting) << "the dog is 10 away";
    // Paused too: the check runs all the same.
    SystemManager::Instance->pauseIngame = true;
    DogManager::Instance->dogList[0]->SetPosition({15.0f, 0.0f, 13.0f});
    engine.Step(k60);
    EXPECT_EQ(e.status, c.after);
    EXPECT_EQ(e.barkTolerance, c.toleranceAfter);
    if (c.after == E::Escape) {
      EXPECT_FALSE(e.firstAproach);
      // The last point queued is where the flight ends. The dog stands on the +z side, so the
      // enemy runs towards -z: 10 - 15 = -5.
      const PathObject* flight = e.pathManager->pathes.empty() ? nullptr : e.pathManager->pathes.back();
      ASSERT_NE(flight, nullptr);
      // Straight away from the dog by the bark's range (15).
      ExpectNear(flight->position, {15.0f, 0.0f, -5.0f}, 0.3f);
      EXPECT_EQ(e.pathManager->PathPriority(), PathPriority::Ordered);
    }
    SystemManager::Instance->pauseIngame = false;
  }
}

TEST_F(EnemyTest, AWeakEnemyHoldingASheepDropsItWhenADogComesNear) {
  // A tolerance of 3 leaves 2 after the single approach, so the enemy flees. With 1 it would leave
  // the field and the status below would be Breakup.
  LoadEnemies({{EnemyType::Weak, {8.0f, 0.0f, -6.0f}, R"(, "firstAproach": false, "barkTolerance": 3)"}},
              {{20.0f, 0.0f, 20.0f}});
  Gather();
  Seize(*enemy[0], *sheep[1]);
  engine.Step(k60);
  // Placed from the enemy's present position, since the step before may have moved it; 4 units is
  // inside the escape range of 5.
  DogManager::Instance->dogList[0]->SetPosition(enemy[0]->Position() + Vec3{0, 0, 4});
  engine.Step(k60);
  EXPECT_EQ(enemy[0]->status, E::Escape);
  // Both ends of the hold must be undone: the sheep's status and the enemy's reference to it.
  EXPECT_EQ(sheep[1]->sheepStatus, SheepStatus::Staying);
  EXPECT_FALSE(enemy[0]->targetSheep);
}

TEST_F(EnemyTest, BarksReachOnlyTheEnemiesWithinTheirRange) {
  LoadEnemies({{EnemyType::Middle, {10.0f, 0.0f, 0.0f}, R"(, "remainTime": 100)"},
               {EnemyType::Middle, {14.9f, 0.0f, 0.0f}, R"(, "remainTime": 100)"},
               {EnemyType::Middle, {15.1f, 0.0f, 0.0f}, R"(, "remainTime": 100)"}});
  // The enemies are 0, 4.9 and 5.1 from the bark, so a reach of 4.95 parts the last two without
  // hanging on rounding. The first has no direction away from the bark and must flee all the same.
  // Middle enemies ignore a dog's nearness, so an escape here comes from the bark, and it shows
  // without a frame being run.
  enemies->AlertByDog({10.0f, 0.0f, 0.0f}, 4.95f, true);
  EXPECT_EQ(enemy[0]->status, E::Escape) << "at the bark's own point";
  EXPECT_EQ(enemy[1]->status, E::Escape);
  EXPECT_EQ(enemy[2]->status, E::Waiting) << "just beyond the reach";
}

TEST_F(EnemyTest, TheGoalRemovesEveryEnemyAtOnceAndTheReportCountsThem) {
  LoadEnemies({{EnemyType::Weak, {10.0f, 0.0f, 0.0f}},
               {EnemyType::Middle, {-10.0f, 0.0f, 0.0f}},
               {EnemyType::Strong, {0.0f, 0.0f, 10.0f}}});
  Json summary = Json::object();
  enemies->Report(summary);
  EXPECT_EQ(summary["enemies"], 3);
  EXPECT_EQ(summary["enemiesGone"], 0);
  std::vector<ObjectRef> objects;
  // These references turn false once their objects are destroyed. They are taken before the goal
  // because the raw pointers in the list can't be asked afterwards.
  for (EnemyController* e : enemy) objects.emplace_back(&e->GetObject());
  enemies->Goal();
  engine.Step(k60);
  for (const ObjectRef& o : objects) EXPECT_FALSE(o);
  enemies->Report(summary);
  EXPECT_EQ(summary["enemies"], 3) << "placed, not present";
  EXPECT_EQ(summary["enemiesGone"], 3);
  enemies->Goal();  // twice changes nothing
  // A reach of 100 would take in all three old places, 10 units from the origin, so the manager
  // must cope with enemies that are gone.
  enemies->AlertByDog({0, 0, 0}, 100.0f, false);
  EXPECT_EQ(enemies->GoneCount(), 3);
}

TEST_F(EnemyTest, AnEnemyVolumeRemovesItsGroupWhenTheShepherdWalksIn) {
  LoadEnemies({{EnemyType::Middle, {10.0f, 0.0f, 0.0f}, R"(, "remainTime": 100)"},
               {EnemyType::Middle, {-10.0f, 0.0f, 0.0f}, R"(, "remainTime": 100)"},
               {EnemyType::Strong, {0.0f, 0.0f, 10.0f}, R"(, "remainTime": 100)"}});
  Gather();
  // The second holds a sheep when it goes: the sheep stays held where it was.
  Seize(*enemy[1], *sheep[0]);
  engine.Step(k60);
  const Vec3 held = sheep[0]->Position();
  EnemyCollisionController& volume = *engine.CreateObject("Volume")->AddComponent<EnemyCollisionController>();
  // The third enemy is left out of the list and shows that the volume removes only its own group.
  volume.enemies = {enemy[0], enemy[1]};
  const ObjectRef kept = &enemy[2]->GetObject();
  const ObjectRef first = &enemy[0]->GetObject();
  const ObjectRef second = &enemy[1]->GetObject();
  // The body is the same sheep each time and only the layer differs: 12 is the sheep's own and 9
  // the dogs', while the shepherd enters below with 11.
  for (const int layer : {12, 9, 14}) {
    volume.OnTriggerEnter({.object = &sheep[1]->GetObject(), .layer = layer});
  }
  // Removal shows only after a frame, so without this step the check below would pass even if a
  // wrong layer had set the volume off.
  engine.Step(k60);
  EXPECT_TRUE(first && second) << "only the shepherd sets it off";
  volume.OnTriggerEnter({.object = &shephard->GetObject(), .layer = 11});
  engine.Step(k60);
  EXPECT_FALSE(first || second);
  EXPECT_TRUE(kept);
  EXPECT_EQ(enemies->GoneCount(), 2);
  volume.OnTriggerEnter({.object = &shephard->GetObject(), .layer = 11});  // gone already: nothing happens
  // A full second gives the sheep time to walk off or change status if losing its holder freed it;
  // the position is then compared exactly.
  Run(1.0f);
  EXPECT_EQ(sheep[0]->sheepStatus, SheepStatus::Holded);
  EXPECT_EQ(sheep[0]->Position(), held);
  EXPECT_FALSE(sheep[0]->EnableCaptured()) << "no enemy targets it";
}

TEST_F(EnemyTest, TheFlockCountsEachDeathOnceByItsCause) {
  enum class Cause { Eaten, Blown, Fell };
  struct Case {
    Cause cause;
    int eaten, blown, fell;
  };
  const Case cases[] = {{Cause::Eaten, 1, 0, 0}, {Cause::Blown, 0, 1, 0}, {Cause::Fell, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cause));
    TearDown();
    enemy.clear();
    LoadEnemies({{EnemyType::Middle, {8.0f, 0.0f, -8.0f}, R"(, "firstAproach": false, "remainTime": 100)"}});
    Gather();
    SheepController& victim = *sheep[0];
    switch (c.cause) {
      case Cause::Eaten:
        Seize(*enemy[0], victim);
        // Ends the 100 seconds given at load, so the enemy finishes with the sheep it holds within
        // the half second run next.
        enemy[0]->remainTime = 0.0f;
        Run(0.5f);
        break;
      case Cause::Blown:
        // The blown state is set directly, with 0.1 seconds left to live, and the 0.3 second run
        // carries the sheep past its end.
        victim.sheepStatus = SheepStatus::BlowedUp;
        victim.remainTime = 0.1f;
        Run(0.3f);
        break;
      case Cause::Fell: {
        // The river kills within the call itself, so this case needs no frames before the counts
        // are read.
        DeathCollisionController& river = *engine.CreateObject("River")->AddComponent<DeathCollisionController>();
        river.OnTriggerEnter({.object = &victim.GetObject(), .layer = 12});
        river.OnTriggerEnter({.object = &victim.GetObject(), .layer = 12});  // once dead, not again
        break;
      }
    }
    // A second death of the same sheep, whatever its cause, is not counted.
    victim.Died(SheepController::DeathCause::Fell);
    EXPECT_EQ(flock->eatenSheepCount, c.eaten);
    EXPECT_EQ(flock->blownSheepCount, c.blown);
    EXPECT_EQ(flock->fellSheepCount, c.fell);
    EXPECT_EQ(flock->deadSheepCount, 1);
    Json summary = Json::object();
    flock->Report(summary);
    EXPECT_EQ(summary["sheep"]["dead"], 1);
    EXPECT_EQ(summary["sheep"]["eaten"], c.eaten);
    EXPECT_EQ(summary["sheep"]["blown"], c.blown);
    EXPECT_EQ(summary["sheep"]["fell"], c.fell);
  }
}

// A bridge or door that changes the way has the enemies plan again too.
TEST_F(EnemyTest, AChangedWayFlagsEveryEnemyToPlanAgain) {
  LoadEnemies({{EnemyType::Weak, {15.0f, 0.0f, 10.0f}, R"(, "remainTime": 100)"},
               {EnemyType::Strong, {-15.0f, 0.0f, 10.0f}, R"(, "remainTime": 100)"}});
  engine.Step(k60);
  // With an empty list the loops below would check nothing and the test would pass.
  ASSERT_EQ(enemy.size(), 2u);
  // Cleared by hand after the first frame, so a flag found set can only come from the call. No
  // frame runs in between, as an update might use the flag up.
  for (EnemyController* e : enemy) e->needRecalcPath = false;
  FlagEveryoneToReplan();
  for (EnemyController* e : enemy) EXPECT_TRUE(e->needRecalcPath) << e->GetObject().Name();
}

}  // namespace
}  // namespace pasture::test
