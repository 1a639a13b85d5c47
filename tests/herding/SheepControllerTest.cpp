// One sheep: the follow walk and its slot angle, waiting and running to the
// parent, barks by state and by group, fear, being held, death and rising,
// the blast's countdown, the chain test and pause.
#include "FlockScene.h"

#include "common/Quat.h"
#include "herding/EnemyController.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"

#include <cmath>
#include <optional>

namespace pasture::test {
namespace {

using St = SheepStatus;

void ExpectFlat(Vec3 _actual, Vec3 _expected, float _tolerance = 0.02f) {
  EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
  EXPECT_NEAR(_actual.z, _expected.z, _tolerance);
}

class SheepControllerTest : public FlockTest {
 protected:
  void SetUp() override {
    FlockSceneSpec spec;
    spec.sheep = {{0, 0, -6}};
    Load(spec);
    one = sheep[0];
    Reset();
  }
  // The sheep alone and standing, the shepherd's slots free.
  void Reset() {
    for (auto& slot : shephard->childrenSheep) slot = nullptr;
    one->DisconnectParent();
    one->pathManager->DeleteAllPathes(true);
    one->pathManager->SetPathPriority(PathPriority::Free);
    one->sheepStatus = St::Staying;
    one->remainTime = 0.0f;
    one->notGroupedTime = 0.0f;
    one->currentSpeed = 1.0f;
  }
  SheepController* one = nullptr;
};

TEST_F(SheepControllerTest, AFollowWalkAimsBehindTheParentAtItsSlotAngle) {
  struct Case {
    const char* what;
    float parentYaw;
    std::optional<std::size_t> slot;  // none: not in any of the parent's slots
    Vec3 point;                       // expected follow point, the parent at the origin
  };
  // The follow distance is 1.2; -40 degrees turns the back axis towards +x.
  const float s = 1.2f * std::sin(40.0f * 3.14159265f / 180.0f);
  const float c = 1.2f * std::cos(40.0f * 3.14159265f / 180.0f);
  const Case cases[] = {
      {"first slot: straight behind", 0.0f, 0, {0, 0, -1.2f}},
      {"second slot: -40 degrees", 0.0f, 1, {s, 0, -c}},
      {"third slot: +40 degrees", 0.0f, 2, {-s, 0, -c}},
      {"in no slot: straight behind", 0.0f, std::nullopt, {0, 0, -1.2f}},
      {"parent turned to +x, first slot", 90.0f, 0, {-1.2f, 0, 0}},
      {"parent turned to +x, second slot", 90.0f, 1, {-c, 0, -s}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Reset();
    shephard->SetRotation(quat::Yaw(k.parentYaw));
    one->parentSheep = shephard;
    one->priority = 1;
    if (k.slot) shephard->childrenSheep[*k.slot] = one;
    one->SetPosition({0, 0, -6});
    engine.Step(k60);
    EXPECT_EQ(one->sheepStatus, St::MovingToPath);
    EXPECT_EQ(one->pathManager->PathPriority(), PathPriority::Follow);
    ExpectFlat(shephard->Rotation() * one->offsetFromParent, k.point);
    const PathObject* target = LastRequested(*one);
    ASSERT_NE(target, nullptr);
    ExpectFlat(target->position, k.point);
    EXPECT_FLOAT_EQ(target->range, SheepController::kPathRange);
  }
}

TEST_F(SheepControllerTest, AStandingSheepWaitsSearchesOrWalksToItsParent) {
  struct Case {
    const char* what;
    float remainTime;
    bool hasParent;
    Vec3 at;
    float notGroupedTime;
    St status;
    float speed;       // currentSpeed afterwards
    float remainAfter;
    bool parentAfter;
  };
  // walkingSpeed 3, runningSpeed 6, followingDist {1.5, 10}, waits of 1 s.
  const Case cases[] = {
      {"still waiting: counts down", 0.5f, true, {0, 0, -6}, 0.0f, St::Staying, 1.0f, 0.5f - k60, true},
      {"close to the parent: waits", 0.0f, true, {0, 0, -1}, 0.0f, St::Staying, 1.0f, 1.0f, true},
      {"far from the parent: walks", 0.0f, true, {0, 0, -6}, 0.0f, St::MovingToPath, 1.0f, 0.0f, true},
      {"alone for over 5 s: runs", 0.0f, true, {0, 0, -6}, 6.0f, St::MovingToPath, 6.0f, 0.0f, true},
      {"no parent: finds the shepherd", 0.0f, false, {0, 0, -6}, 0.0f, St::Staying, 1.0f, 0.0f, true},
      {"no parent, out of reach: stays alone", 0.0f, false, {0, 0, -20}, 0.0f, St::Staying, 1.0f, 0.0f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Reset();
    shephard->SetRotation(Quat{});
    if (k.hasParent) Attach(*one, *shephard, 0);
    one->SetPosition(k.at);
    one->remainTime = k.remainTime;
    one->notGroupedTime = k.notGroupedTime;
    engine.Step(k60);
    EXPECT_EQ(one->sheepStatus, k.status);
    EXPECT_NEAR(one->currentSpeed, k.speed, 1e-4f);
    EXPECT_NEAR(one->remainTime, k.remainAfter, 1e-4f);
    EXPECT_EQ(one->parentSheep.Get() != nullptr, k.parentAfter);
    if (k.parentAfter) {
      EXPECT_EQ(one->parentSheep.Get(), shephard);
      EXPECT_EQ(one->priority, 1);
    }
  }
}

TEST_F(SheepControllerTest, AFollowerEasesItsSpeedAndReplansOnItsOwnFrame) {
  Attach(*one, *shephard, 0);
  engine.Step(k60);  // the walk starts
  ASSERT_EQ(one->sheepStatus, St::MovingToPath);
  const float before = one->currentSpeed;
  int replans = 0;
  const PathObject* target = LastRequested(*one);
  for (int i = 0; i < 20; ++i) {
    engine.Step(k60);
    if (LastRequested(*one) != target) ++replans;
    target = LastRequested(*one);
    if (one->sheepStatus != St::MovingToPath) break;
  }
  // Once in every indexDivisionCount (10) frames.
  EXPECT_EQ(replans, 2);
  EXPECT_NEAR(one->currentSpeed, before + 20 * one->torqueToSpeed, 1e-4f);
  EXPECT_GT(one->Position().z, -6.0f);
}

TEST_F(SheepControllerTest, BarksReachUngroupedSheepFartherThanGroupedOnes) {
  struct Case {
    const char* what;
    bool grouped;
    float distance;
    std::optional<float> fleesTo;  // distance of the flight target from the bark
  };
  // A bark of 8 at the origin; grouped sheep hear half of it.
  const Case cases[] = {
      {"ungrouped at 7: flees to 8", false, 7.0f, 8.0f},
      {"grouped at 7: stays", true, 7.0f, std::nullopt},
      {"grouped at 3: flees to 4", true, 3.0f, 4.0f},
      {"ungrouped at 8: out of reach", false, 8.0f, std::nullopt},
  };
  shephard->SetPosition({0, 0, 40});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Reset();
    if (k.grouped) Attach(*one, *shephard, 0);
    one->SetPosition({k.distance, 0, 0});
    flock->BarkToSheeps({0, 0, 0}, 8.0f);
    const PathObject* target = LastRequested(*one);
    if (!k.fleesTo) {
      EXPECT_EQ(one->sheepStatus, St::Staying);
      EXPECT_EQ(target, nullptr);
      continue;
    }
    EXPECT_EQ(one->sheepStatus, St::MovingToPath);
    EXPECT_EQ(one->pathManager->PathPriority(), PathPriority::Barked);
    EXPECT_FLOAT_EQ(one->currentSpeed, flock->runningSpeed);
    ASSERT_NE(target, nullptr);
    EXPECT_NEAR(vec::Length(target->position * Vec3{1, 0, 1}), *k.fleesTo, 0.02f);
  }
}

TEST_F(SheepControllerTest, ABarkedSheepFleesBentTowardsTheFlocksCentre) {
  one->SetPosition({4, 0, 0});
  flock->centerPos = {0, 0, 10};  // a quarter of the way from +x to +z
  one->Barked({0, 0, 0}, 8.0f);
  const PathObject* target = LastRequested(*one);
  ASSERT_NE(target, nullptr);
  // The blend is of the two look rotations (yaw 90 to yaw 0), a quarter of
  // the way and renormalised: not quite a quarter of the angle.
  const float half = 45.0f * 3.14159265f / 180.0f;
  const float yaw = 2.0f * std::atan2(0.75f * std::sin(half), 0.75f * std::cos(half) + 0.25f);
  ExpectFlat(target->position, {8 * std::sin(yaw), 0, 8 * std::cos(yaw)});
  EXPECT_GT(yaw, 60.0f * 3.14159265f / 180.0f);
  EXPECT_LT(yaw, 70.0f * 3.14159265f / 180.0f);
}

TEST_F(SheepControllerTest, AfterFleeingABarkTheSheepFollowsAgain) {
  // Barked from behind, so that it runs straight on to its point (a point
  // inside its turning circle at full speed would take it round and round).
  one->SetPosition({0, 0, -4});
  one->Barked({0, 0, -6}, 3.0f);
  ASSERT_TRUE(RunUntil([&] { return one->sheepStatus == St::Staying; }, 5.0f));
  EXPECT_EQ(one->pathManager->PathPriority(), PathPriority::Barked) << "the flight's priority outlasts it";
  // The first follow request is refused by that priority; the walk sets the
  // queue to Follow itself, so that the next one gets through.
  Attach(*one, *shephard, 0);
  one->remainTime = 0.0f;
  EXPECT_TRUE(RunUntil([&] { return LastRequested(*one) != nullptr; }, 0.5f));
  EXPECT_EQ(one->pathManager->PathPriority(), PathPriority::Follow);
  EXPECT_EQ(one->sheepStatus, St::MovingToPath);
}

TEST_F(SheepControllerTest, OnlyStandingWalkingAndHeldSheepHearABark) {
  const St states[] = {St::Staying, St::MovingToPath, St::Goaled, St::Dead,
                       St::Stunned, St::Holded,       St::BlowedUp, St::Stop};
  for (const St state : states) {
    SCOPED_TRACE(static_cast<int>(state));
    Reset();
    one->SetPosition({3, 0, 0});
    one->sheepStatus = state;
    one->Barked({0, 0, 0}, 8.0f);
    const bool hears = state == St::Staying || state == St::MovingToPath || state == St::Holded;
    EXPECT_EQ(one->sheepStatus, hears ? St::MovingToPath : state);
    EXPECT_EQ(LastRequested(*one) != nullptr, hears);
  }
}

TEST_F(SheepControllerTest, FearDrivesASheepStraightAwayInAnyState) {
  for (const St state : {St::Staying, St::Goaled, St::Stop}) {
    SCOPED_TRACE(static_cast<int>(state));
    Reset();
    one->SetPosition({0, 0, -3});
    one->sheepStatus = state;
    one->Feared({0, 0, 0}, 5.0f);
    EXPECT_EQ(one->sheepStatus, St::MovingToPath);
    const PathObject* target = LastRequested(*one);
    ASSERT_NE(target, nullptr);
    ExpectFlat(target->position, {0, 0, -5});
  }
}

TEST_F(SheepControllerTest, AHeldSheepStaysOnTheHoldingPointUntilReleased) {
  Object& hand = *engine.CreateObject("Hand");
  hand.SetPosition({5, 1, 5});
  EnemyController& claw = *engine.CreateObject("Claw")->AddComponent<EnemyController>();
  claw.holdingTransform = &hand;
  one->Holded(claw);
  engine.Step(k60);
  EXPECT_EQ(one->sheepStatus, St::Holded);
  ExpectFlat(one->Position(), {5, 0, 5});
  EXPECT_FALSE(one->EnableCaptured());

  one->Release({2, 0, 2});
  EXPECT_EQ(one->sheepStatus, St::Staying);
  ExpectFlat(one->Position(), {2, 0, 2});
  EXPECT_TRUE(one->EnableCaptured());

  // Released again (it is no longer held): it does not move.
  one->Release({9, 0, 9});
  ExpectFlat(one->Position(), {2, 0, 2});

  // A held sheep that flees a bark is not put down by a late release.
  one->Holded(claw);
  one->Barked(one->Position() + Vec3{1, 0, 0}, 6.0f);
  EXPECT_EQ(one->sheepStatus, St::MovingToPath);
  const Vec3 fled = one->Position();
  one->Release({9, 0, 9});
  ExpectFlat(one->Position(), fled);
}

TEST_F(SheepControllerTest, ADeadSheepRisesFadesAndGoes) {
  ObjectRef self = &one->GetObject();
  const Vec3 start = one->Position();
  const double diedAt = engine.Time();
  one->Died(SheepController::DeathCause::Fell);
  EXPECT_EQ(one->sheepStatus, St::Dead);
  EXPECT_EQ(flock->sheepList[static_cast<std::size_t>(one->index)].Get(), nullptr);
  EXPECT_FALSE(one->navMeshAgent->Enabled());
  EXPECT_FALSE(one->EnableCaptured());
  EXPECT_EQ(flock->deadSheepCount, 1);

  Run(1.0f);  // 3 units up at walkingSpeed: (7 / 10)^1.5 left of the fade
  const float risen = one->Position().y - start.y;
  EXPECT_NEAR(risen, 3.0f, 0.06f);
  const MaterialPtr m = one->renderer0->material(0);
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->GetFloat("Fade"), std::pow((10.0f - risen) / 10.0f, 1.5f), 0.01f);
  EXPECT_FLOAT_EQ(m->GetFloat("EmissivePower"), 1.0f);

  // Within 0.3 of the point above (9.7 up) it is removed.
  EXPECT_TRUE(RunUntil([&] { return !self; }, 3.0f));
  EXPECT_NEAR(engine.Time() - diedAt, 9.7 / 3.0, 0.1);
}

TEST_F(SheepControllerTest, ASheepStillFleeingABarkDiesWithoutRising) {
  ObjectRef self = &one->GetObject();
  one->Barked(one->Position() + Vec3{0, 0, -2}, 6.0f);
  one->Died(SheepController::DeathCause::Fell);  // the queue refuses the rise: a bark outranks it
  engine.Step(k60);
  EXPECT_FALSE(self);
}

TEST_F(SheepControllerTest, ABlownUpSheepDiesFiveSecondsLater) {
  one->sheepStatus = St::BlowedUp;
  one->remainTime = SheepController::kBlowupTime;
  Run(5.0f);
  EXPECT_EQ(one->sheepStatus, St::BlowedUp);
  engine.Step(k60);
  EXPECT_EQ(one->sheepStatus, St::Dead);
}

class SheepBlowupTest : public FlockTest {};

TEST_F(SheepBlowupTest, TheBlastThrowsASheepWithABodyAndPassesOneWithout) {
  FlockSceneSpec spec;
  spec.sheep = {{4, 0, 0}};  // no body
  // A body that follows its sheep, with locks, until the blast.
  spec.objects = {R"({"name": "Bodied", "layer": 12, "position": [-4, 0.5, 0], "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "SphereCollider", "radius": 0.4},
      {"type": "Rigidbody", "isKinematic": true, "freezeRotationX": true, "freezeRotationZ": true},
      {"type": "SheepController", "renderer0": "bodiedFleece"}],
     "children": [{"id": "bodiedFleece", "name": "Fleece", "components": [
       {"type": "MeshRenderer", "mesh": "Sheep/ShadowCaster", "materials": ["Fleece"]}]}]})"};
  Load(spec);
  SheepController* bodied = engine.FindObject("Bodied")->GetComponent<SheepController>();
  const Rigidbody* body = engine.FindObject("Bodied")->GetComponent<Rigidbody>();
  ASSERT_NE(bodied, nullptr);
  ASSERT_NE(body, nullptr);
  SheepController& plain = *sheep[0];
  const SheepStatus before = plain.sheepStatus;

  flock->BlowUpByTroll({0, 0, 0}, 6.0f, 2000.0f);
  EXPECT_EQ(plain.sheepStatus, before) << "without a body the blast passes it by";
  EXPECT_EQ(bodied->sheepStatus, SheepStatus::BlowedUp);
  EXPECT_FLOAT_EQ(bodied->remainTime, SheepController::kBlowupTime);
  EXPECT_EQ(bodied->renderer0->sharedMaterial(0), Material::Load("SheepDead"));
  EXPECT_FALSE(body->freezeRotationX) << "every lock released";
  EXPECT_FALSE(body->isKinematic);

  const Vec3 start = bodied->Position();
  Run(0.3f);
  EXPECT_GT(bodied->Position().y, start.y + 0.5f) << "thrown up";
  EXPECT_LT(bodied->Position().x, start.x) << "and away from the strike";
  EXPECT_EQ(bodied->sheepStatus, SheepStatus::BlowedUp);
}

TEST_F(SheepControllerTest, WhilePausedASheepNeitherMovesNorCountsDown) {
  Attach(*one, *shephard, 0);
  one->remainTime = 0.5f;
  SystemManager::Instance->pauseIngame = true;
  const Vec3 at = one->Position();
  Run(1.0f);
  EXPECT_FLOAT_EQ(one->remainTime, 0.5f);
  EXPECT_EQ(one->Position(), at);
  EXPECT_FLOAT_EQ(one->anim->speed, 0.0f);
  SystemManager::Instance->pauseIngame = false;
  Run(1.0f);
  EXPECT_EQ(one->remainTime, 0.0f);
}

TEST_F(SheepControllerTest, TheChainTestFollowsParentsToTheShepherdOrGivesUp) {
  // A second sheep to make chains of.
  Object& o = *engine.Instantiate(one->GetObject());
  engine.Step(k60);
  SheepController* two = o.GetComponent<SheepController>();
  ASSERT_NE(two, nullptr);
  ASSERT_GE(two->index, 0);
  Reset();
  two->DisconnectParent();

  Attach(*one, *shephard, 0);
  Attach(*two, *one, 0);
  EXPECT_TRUE(two->CheckParentConnection(one, 0));
  EXPECT_TRUE(one->CheckParentConnection(shephard, 0));
  EXPECT_FALSE(two->CheckParentConnection(one, static_cast<int>(flock->sheepList.size())))
      << "no steps left";

  // A loop: one follows two, two follows one.
  one->parentSheep = two;
  EXPECT_FALSE(two->CheckParentConnection(one, 0));
  EXPECT_FALSE(one->CheckParentConnection(two, 0));
  EXPECT_FLOAT_EQ(shephard->CheckParentSheepDistance(), std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace pasture::test
