// The enemy's state machine, per strength: the first run at the flock, the
// chase, the lunge, the seizure, the hold, the meal; the flight or step back
// from a bark, the daze, the return; giving up and leaving the mesh; the
// activity gate; and the faults it must survive (prey gone mid-hold, no way
// off the mesh, no exit point at all).
#include "EnemyField.h"

#include "herding/DogManager.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

namespace pasture::test {
namespace {

using E = EnemyStatus;

const char* Name(EnemyType _type) {
  switch (_type) {
    case EnemyType::Weak:
      return "weak";
    case EnemyType::Middle:
      return "middle";
    case EnemyType::Strong:
      return "strong";
  }
  return "?";
}

TEST_F(EnemyTest, EveryStrengthRunsAtTheFlockChasesSeizesHoldsAndEatsASheep) {
  for (const EnemyType type : {EnemyType::Weak, EnemyType::Middle, EnemyType::Strong}) {
    SCOPED_TRACE(Name(type));
    TearDown();
    enemy.clear();
    LoadEnemies({{type, {0.0f, 0.0f, -9.0f}, R"(, "mealTime": 2, "waitTimeAfterMeal": 4)"}});
    Gather();
    EnemyController& e = *enemy[0];
    const ObjectRef self = &e.GetObject();
    Trail trail;
    ASSERT_TRUE(Follow(self, &e, trail, [&] { return flock->eatenSheepCount == 1; }, 20.0f))
        << "no sheep was eaten";
    const std::vector<E> expected = {E::Running, E::Waiting, E::Chasing, E::Attack, E::Hold, E::Eating, E::Waiting};
    // The first state noted is the first run (the enemy waited before it).
    ASSERT_GE(trail.states.size(), expected.size());
    const std::vector<E> tail(trail.states.end() - static_cast<long>(expected.size()), trail.states.end());
    EXPECT_EQ(tail, expected);
    const std::size_t hold = trail.states.size() - 3;
    EXPECT_NEAR(trail.Lasted(hold - 1), 0.5, 0.05) << "the lunge";
    EXPECT_NEAR(trail.Lasted(hold), 2.0, 0.05) << "mealTime";
    EXPECT_NEAR(trail.Lasted(hold + 1), 0.2, 0.05) << "eating";
    EXPECT_FALSE(e.targetSheep);
    EXPECT_FALSE(e.firstAproach);
    EXPECT_NEAR(e.remainTime, 4.0f, 0.02f) << "rests after the meal";
    EXPECT_EQ(flock->deadSheepCount, 1);
    EXPECT_EQ(cues.Count(SEName::Catch), 1);
    EXPECT_EQ(cues.Count(SEName::Eat), 1);
    const std::vector<ShownEffect> hits = cues.Of(EffectType::Hit);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].scale, 3.0f);
    EXPECT_EQ(hits[0].speed, 1.0f);
    EXPECT_GE(cues.Count(SEName::EnemyStep), 1) << "footsteps while running";
    // The animation values as the state stands.
    EXPECT_EQ(e.currentMotionStatus, EnemyController::kMotionWait);
    EXPECT_EQ(e.anim->GetInteger("CurrentMotion"), EnemyController::kMotionWait);
  }
}

TEST_F(EnemyTest, AFlockOutOfDetectingRangeOrAnEnemyOffScreenStartsNothing) {
  LoadEnemies({{EnemyType::Middle, {0.0f, 0.0f, -20.0f}},
               {EnemyType::Middle, {0.0f, 0.0f, 8.0f}, R"(, "modelRenderer": "m1")"}});
  // An unseen renderer: in a scene without cameras nothing is ever drawn.
  Object* model = engine.CreateObject("m1", nullptr, &enemy[1]->GetObject());
  model->AddComponent<MeshRenderer>();
  enemy[1]->modelRenderer = model->GetComponent<MeshRenderer>();
  Gather();
  Run(3.0f);
  EXPECT_EQ(enemy[0]->status, E::Waiting) << "the flock is 18 away, the range 10";
  EXPECT_TRUE(enemy[0]->firstAproach);
  EXPECT_EQ(enemy[1]->status, E::Waiting) << "off screen";
  // A lunge that began on screen ends when the model leaves it.
  enemy[1]->status = E::Attack;
  enemy[1]->remainTime = 0.5f;
  enemy[1]->targetSheep = sheep[0];
  engine.Step(k60);
  EXPECT_EQ(enemy[1]->status, E::Waiting);
  EXPECT_EQ(sheep[0]->sheepStatus, SheepStatus::Staying) << "not seized";
}

// A bark while the enemy holds a sheep, per strength and tolerance: what it
// does, where the sheep lands, and what follows.
TEST_F(EnemyTest, ABarkDuringTheHoldFreesTheSheepAndDrivesTheEnemyOff) {
  struct Case {
    EnemyType type;
    int tolerance;
    E reaction;
    bool comesBack;
  };
  const Case cases[] = {
      {EnemyType::Weak, -1, E::Escape, true},
      {EnemyType::Middle, -1, E::Escape, true},
      {EnemyType::Strong, -1, E::Stepback, true},
      {EnemyType::Middle, 1, E::Breakup, false},
      {EnemyType::Strong, 1, E::Breakup, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.type)) + " tolerance " + std::to_string(c.tolerance));
    TearDown();
    enemy.clear();
    LoadEnemies({{c.type, {3.0f, 0.0f, -6.0f},
                  R"(, "firstAproach": false, "remainTime": 100, "eatPosition": [0, 0, 1.5], "barkTolerance": )" +
                      std::to_string(c.tolerance)}});
    Gather();
    EnemyController& e = *enemy[0];
    SheepController& prey = *sheep[1];
    e.SetRotation(quat::Yaw(90.0f));  // facing +x
    Seize(e, prey);
    engine.Step(k60);
    ASSERT_EQ(prey.sheepStatus, SheepStatus::Holded);
    // Barked from beside it, out of the sheep's own reach.
    const Vec3 dog = e.Position() + Vec3{-1.5f, 0.0f, -1.5f};
    const Vec3 before = e.Position();
    enemies->AlertByDog(dog, 5.0f, false);
    EXPECT_EQ(e.status, c.reaction);
    EXPECT_FALSE(e.targetSheep);
    EXPECT_EQ(prey.sheepStatus, SheepStatus::Staying) << "released";
    ExpectNear(prey.Position(), before + Vec3{1.5f, 0.0f, 0.0f});
    const ObjectRef self = &e.GetObject();
    Trail trail;
    trail.Note(e, engine.Time());
    if (!c.comesBack) {
      EXPECT_TRUE(Follow(self, &e, trail, [&] { return !self; }, 30.0f)) << "never left the mesh";
      EXPECT_EQ(enemies->GoneCount(), 1);
      EXPECT_EQ(cues.Of(EffectType::DogRunning).size(), 1u) << "a puff of dust where it left";
      continue;
    }
    // Dazed, it wobbles in its own state, apart from the idles.
    ASSERT_TRUE(Follow(self, &e, trail, [&] { return e.status == E::Stun; }, 5.0f));
    Run(0.5f);
    EXPECT_EQ(e.currentMotionStatus, EnemyController::kMotionWait);
    EXPECT_TRUE(e.anim->IsInState("Stun")) << e.anim->CurrentStateName();
    ASSERT_TRUE(Follow(self, &e, trail, [&] { return e.status == E::Waiting; }, 20.0f));
    ASSERT_EQ(trail.states.size(), 3u);
    EXPECT_EQ(trail.states[1], E::Stun);
    EXPECT_NEAR(trail.Lasted(1), 3.0, 0.05) << "stunTime";
    if (c.reaction == E::Stepback) {
      EXPECT_LE(trail.Lasted(0), 0.5 / 3.0 * 1.4 + 2.5 * k60);
      EXPECT_LT(vec::FlatDistance(e.Position(), before), 0.55f) << "a step, not a flight";
      EXPECT_EQ(e.GetObject().LocalScale(), (Vec3{1.0f, 1.0f, 1.0f})) << "no longer mirrored";
    } else {
      EXPECT_GT(vec::FlatDistance(e.Position(), before), 2.0f) << "fled";
    }
    EXPECT_EQ(e.pathManager->PathPriority(), PathPriority::Free);
    // Back on the hunt once its rest is over.
    e.remainTime = 0.0f;
    EXPECT_TRUE(RunUntil([&] { return e.status == E::Chasing || e.status == E::Attack; }, 2.0f));
    Run(0.3f);
    EXPECT_FALSE(e.anim->IsInState("Stun"));
  }
}

TEST_F(EnemyTest, TheToleranceCountsBarksDownToTheOneThatMakesItLeave) {
  LoadEnemies({{EnemyType::Middle, {6.0f, 0.0f, -6.0f}, R"(, "barkTolerance": 2, "remainTime": 100)"}});
  EnemyController& e = *enemy[0];
  const ObjectRef self = &e.GetObject();
  enemies->AlertByDog(e.Position() + Vec3{-2.0f, 0.0f, 0.0f}, 5.0f, false);
  EXPECT_EQ(e.status, E::Escape);
  EXPECT_EQ(e.barkTolerance, 1);
  enemies->AlertByDog(e.Position() + Vec3{-2.0f, 0.0f, 0.0f}, 5.0f, false);
  EXPECT_EQ(e.status, E::Breakup);
  EXPECT_EQ(e.barkTolerance, 0);
  const Rigidbody* body = e.GetObject().GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ);
  EXPECT_TRUE(body->freezePositionX && body->freezePositionZ);
  EXPECT_FALSE(body->freezePositionY);
  // Leaving, it hears no more barks.
  enemies->AlertByDog(e.Position(), 5.0f, false);
  EXPECT_EQ(e.barkTolerance, 0);
  // It runs straight to its exit and is gone once off the mesh (the field
  // ends 24 units on).
  Vec3 last = e.Position();
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!self) return true;
        last = e.Position();
        return false;
      },
      20.0f));
  EXPECT_GT(last.x, kField / 2.0f - 1.0f) << "it vanished at the edge of the field";
  EXPECT_FALSE(enemies->enemyList[0]);
}

// Faults the game must survive, each with the behaviour chosen for it.
TEST_F(EnemyTest, PreyThatSlipsAwayMidHoldIsNotEatenAndTheEnemyHuntsAgain) {
  struct Case {
    const char* what;
    void (*slip)(SheepController&);
  };
  const Case cases[] = {
      {"destroyed", [](SheepController& _s) { _s.DestroyObject(); }},
      {"barked free out of the enemy's reach", [](SheepController& _s) { _s.Barked(_s.Position() + Vec3{0, 0, 1}, 4); }},
      {"fell into a death volume", [](SheepController& _s) { _s.Died(SheepController::DeathCause::Fell); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    enemy.clear();
    LoadEnemies({{EnemyType::Middle, {3.0f, 0.0f, -6.0f}, R"(, "firstAproach": false, "remainTime": 100)"}});
    Gather();
    EnemyController& e = *enemy[0];
    Seize(e, *sheep[2]);
    engine.Step(k60);
    const int dead = flock->deadSheepCount;
    const SheepController* slipped = sheep[2];
    c.slip(*sheep[2]);
    // A destroyed sheep goes at the end of its frame: the enemy sees it one later.
    EXPECT_TRUE(RunUntil([&] { return e.status != E::Hold; }, 2.0f * k60));
    EXPECT_NE(e.status, E::Eating);
    EXPECT_NE(e.targetSheep.Get(), slipped);
    Run(1.0f);
    EXPECT_EQ(flock->eatenSheepCount, 0) << "nothing eaten at a distance";
    EXPECT_LE(flock->deadSheepCount, dead + 1);
    EXPECT_TRUE(cues.Of(EffectType::Hit).empty());
  }
}

TEST_F(EnemyTest, ALeavingEnemyWithNoWayOffTheMeshVanishesWhereItsWayEnds) {
  struct Case {
    const char* what;
    EnemySpec spec;
    float farthest;  // from its start, at most, when it goes
  };
  const Case cases[] = {
      {"an exit on the mesh", {EnemyType::Middle, {10.0f, 0.0f, 0.0f}, "", {16.0f, 0.0f, 0.0f}, true}, 6.5f},
      {"no exit at all", {EnemyType::Middle, {10.0f, 0.0f, 0.0f}, "", {}, false}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    enemy.clear();
    LoadEnemies({c.spec});
    EnemyController& e = *enemy[0];
    const Vec3 start = e.Position();
    const ObjectRef self = &e.GetObject();
    e.RunToBreakup();
    Vec3 last = start;
    EXPECT_TRUE(RunUntil(
        [&] {
          if (!self) return true;
          last = e.Position();
          return false;
        },
        10.0f))
        << "it would stand there for good";
    EXPECT_LE(vec::FlatDistance(last, start), c.farthest);
    EXPECT_EQ(enemies->GoneCount(), 1);
  }
}

TEST_F(EnemyTest, APausedEnemyNeitherMovesNorChangesItsState) {
  LoadEnemies({{EnemyType::Middle, {0.0f, 0.0f, -9.0f}}});
  Gather();
  ASSERT_TRUE(RunUntil([&] { return enemy[0]->status == E::Running; }, 2.0f));
  SystemManager::Instance->pauseIngame = true;
  const Vec3 at = enemy[0]->Position();
  Run(3.0f);
  EXPECT_EQ(enemy[0]->status, E::Running);
  EXPECT_EQ(enemy[0]->Position(), at);
}

}  // namespace
}  // namespace pasture::test
