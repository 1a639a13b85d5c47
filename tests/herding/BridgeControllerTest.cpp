// The bridge: its swing and when the way over it opens, who works its
// switch, the sound on the first body on and the last body off, the one-way
// kinds that never move again, and a paused stage that still counts bodies.
#include "GimmickField.h"
#include "GimmickTest.h"
#include "core/SystemManager.h"
#include "herding/ActorLayer.h"
#include "herding/BridgeController.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pasture {
namespace {

// Plays bodies stepping on and off a bridge's switch and follows the swing tick by tick. Load()
// builds the field with the given controller settings, Touch() reports a body of some layer
// entering or leaving, and Step() runs the engine. A touch changes the body count and the status
// at once, while the animation clock, and with it the pose and the way over, moves only in a step.
// A tick is 1/64 s, so the clock's sums are exact.
class BridgeTest : public test::GimmickTest<BridgeController> {
 protected:
  // The fields are spliced into the controller's JSON, hence their leading comma. A load replaces
  // the scene, so `bridge` must be taken anew each time.
  void Load(const std::string& _fields) {
    LoadField(_fields, "", "Bridge");
    bridge = gimmick;
  }
  // Deck and Cut are always expected in opposite states: a shut bridge has its deck's collider off
  // and its nav obstacle on, an open one the reverse.
  static bool DeckOn() { return test::SwitchedOn<Collider>("Deck"); }
  static bool CutOn() { return test::SwitchedOn<NavMeshObstacle>("Cut"); }

  BridgeController* bridge = nullptr;
};

TEST_F(BridgeTest, AutoEnableOpensAtFourFifthsAndShutsAgainOnTheWayBack) {
  // The way opens at 0.8 of the length, here 0.4 s. That falls between 25 ticks (0.390625 s) and
  // 26 (0.40625 s), so the checks sit on both sides of it.
  Load(R"(, "bridgeType": 2, "animationLength": 0.5)");
  EXPECT_FALSE(bridge->Walkable());
  EXPECT_FALSE(DeckOn());
  EXPECT_TRUE(CutOn());

  test::Touch(*bridge, ActorLayer::kDog, true);
  Step(25);  // 0.390625 s
  EXPECT_FALSE(bridge->Walkable());
  EXPECT_TRUE(CutOn());
  Step(1);  // 0.40625 s
  EXPECT_TRUE(bridge->Walkable());
  EXPECT_TRUE(DeckOn());
  EXPECT_FALSE(CutOn());
  Step(3);  // 0.453125 s
  EXPECT_FLOAT_EQ(bridge->animationTime, 29 * kTick);

  // The swing turns round where it is instead of starting over: from 29 ticks, three back give 26,
  // still open, and one more gives 25, shut.
  test::Touch(*bridge, ActorLayer::kDog, false);
  EXPECT_EQ(bridge->status, BridgeStatus::Prepared);
  Step(3);  // back to 0.40625 s
  EXPECT_TRUE(bridge->Walkable());
  Step(1);  // 0.390625 s
  EXPECT_FALSE(bridge->Walkable());
  EXPECT_FALSE(DeckOn());
  EXPECT_TRUE(CutOn());
  // More than the 25 ticks left, to show that the clock stops at zero and does not go negative.
  Step(40);
  EXPECT_EQ(bridge->animationTime, 0.0f);
}

TEST_F(BridgeTest, SwingsFromTheRaisedPoseDownToTheSceneOne) {
  Load(R"(, "bridgeType": 0, "animationLength": 0.5)");
  const Object* graphic = engine.FindObject("BridgeGraphic");
  ASSERT_NE(graphic, nullptr);
  const Quat lowered = quat::Yaw(30.0f);
  // The scene's pose is the lowered one and is kept as the target; the graphic itself is turned up
  // 60 degrees from it at the start.
  EXPECT_LT(quat::Angle(bridge->originalQuatDoor, lowered), 0.01f);
  EXPECT_LT(quat::Angle(graphic->Rotation(), lowered * quat::Euler({-60, 0, 0})), 0.05f) << "raised before anyone steps";
  test::Touch(*bridge, ActorLayer::kShephard, true);
  // 16 ticks are 0.25 of 0.5 s. The curve passes through its middle there, so 30 of the 60 degrees
  // remain.
  Step(16);  // half way: half the swing, by the eased curve
  EXPECT_NEAR(quat::Angle(graphic->Rotation(), lowered), 30.0f, 0.5f);
  Step(16);
  EXPECT_EQ(bridge->status, BridgeStatus::Finished);
  EXPECT_LT(quat::Angle(graphic->Rotation(), lowered), 0.05f);
}

TEST_F(BridgeTest, OnlyDogsAndTheShepherdWorkTheSwitch) {
  struct Case {
    int layer;
    bool presses;
  };
  const Case cases[] = {{ActorLayer::kDog, true},    {ActorLayer::kShephard, true}, {ActorLayer::kSheep, false},
                        {ActorLayer::kEnemy, false}, {ActorLayer::kWater, false},   {0, false}};
  // One load serves all cases, because each takes its body off again and must leave the count at
  // 0. For layers that do not press, this also shows that leaving cannot push the count below
  // zero.
  Load(R"(, "bridgeType": 2)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    test::Touch(*bridge, c.layer, true);
    EXPECT_EQ(bridge->existCount, c.presses ? 1 : 0);
    EXPECT_EQ(bridge->status, c.presses ? BridgeStatus::Moving : BridgeStatus::Prepared);
    test::Touch(*bridge, c.layer, false);
    EXPECT_EQ(bridge->existCount, 0);
    EXPECT_EQ(bridge->status, BridgeStatus::Prepared);
  }
}

TEST_F(BridgeTest, TwoDogsOnAnAutomaticSwitchSoundOnFirstOnAndLastOffOnly) {
  Load(R"(, "bridgeType": 2)");
  test::Touch(*bridge, ActorLayer::kDog, true);
  Step(1);
  EXPECT_EQ(Sounds(), 1);
  test::Touch(*bridge, ActorLayer::kDog, true);
  Step(60);
  EXPECT_EQ(Sounds(), 0) << "a second dog adds no sound";
  // The count goes from 2 to 1, so the bridge stays open; only the step to 0 turns it back.
  test::Touch(*bridge, ActorLayer::kDog, false);
  Step(5);
  EXPECT_EQ(bridge->status, BridgeStatus::Moving) << "one dog still holds it";
  EXPECT_TRUE(bridge->Walkable());
  EXPECT_EQ(Sounds(), 0);
  test::Touch(*bridge, ActorLayer::kDog, false);
  Step(1);
  EXPECT_EQ(bridge->status, BridgeStatus::Prepared);
  EXPECT_EQ(Sounds(), 1);
}

TEST_F(BridgeTest, AOneWayBridgeThatArrivedNeverMovesAgain) {
  struct Case {
    const char* fields;
    bool walkableAtEnd;
  };
  // Type 0 starts shut and ends open, type 1 the other way round, which is why the first check
  // expects the opposite of the end state.
  const Case cases[] = {{R"(, "bridgeType": 0)", true}, {R"(, "bridgeType": 1)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Load(c.fields);  // a single load: the last case's scene goes
    EXPECT_NE(bridge->Walkable(), c.walkableAtEnd);
    test::Touch(*bridge, ActorLayer::kDog, true);
    test::Touch(*bridge, ActorLayer::kDog, false);
    EXPECT_EQ(bridge->status, BridgeStatus::Moving) << "leaving does not turn a one-way bridge back";
    Step(40);
    EXPECT_EQ(bridge->status, BridgeStatus::Finished);
    EXPECT_EQ(bridge->Walkable(), c.walkableAtEnd);
    EXPECT_EQ(Sounds(), 1);
    // Two on and one off leave a count of 1, the earlier pair having cancelled out.
    test::Touch(*bridge, ActorLayer::kDog, true);
    test::Touch(*bridge, ActorLayer::kShephard, true);
    test::Touch(*bridge, ActorLayer::kDog, false);
    Step(40);
    EXPECT_EQ(bridge->status, BridgeStatus::Finished);
    EXPECT_EQ(bridge->existCount, 1) << "still counted, to no effect";
    EXPECT_EQ(bridge->Walkable(), c.walkableAtEnd);
    EXPECT_EQ(Sounds(), 0);
  }
}

TEST_F(BridgeTest, APausedStageHoldsTheBridgeButItsSwitchStillCounts) {
  Load(R"(, "bridgeType": 2)");
  SystemManager::Instance->pauseIngame = true;
  test::Touch(*bridge, ActorLayer::kDog, true);
  test::Touch(*bridge, ActorLayer::kShephard, true);
  Step(60);
  EXPECT_EQ(bridge->existCount, 2);
  EXPECT_EQ(bridge->status, BridgeStatus::Moving);
  EXPECT_EQ(bridge->animationTime, 0.0f);
  SystemManager::Instance->pauseIngame = false;
  // The clock starts from 0 when the pause ends: 8 ticks, with nothing made up for the 60 spent
  // paused.
  Step(8);
  EXPECT_FLOAT_EQ(bridge->animationTime, 8 * kTick);
}

TEST_F(BridgeTest, ALengthOfNothingSwingsAtOnce) {
  // With no length there is nothing to divide the clock by, so a single tick must finish the swing
  // either way.
  Load(R"(, "bridgeType": 2, "animationLength": 0)");
  EXPECT_FALSE(bridge->Walkable());
  test::Touch(*bridge, ActorLayer::kDog, true);
  Step(1);
  EXPECT_TRUE(bridge->Walkable());
  test::Touch(*bridge, ActorLayer::kDog, false);
  Step(1);
  EXPECT_FALSE(bridge->Walkable());
  const Object* graphic = engine.FindObject("BridgeGraphic");
  ASSERT_NE(graphic, nullptr);
  const Quat q = graphic->Rotation();
  // A division by zero in the swing would show up as a NaN in the pose.
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));
}

}  // namespace
}  // namespace pasture
