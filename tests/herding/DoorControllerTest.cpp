// The door: its slide and when it blocks, every moving actor counting in its
// volume (sheep and enemies too, unlike a bridge's switch), a one-way door
// that has arrived ignoring everyone after, and the kinds that start open.
#include "GimmickField.h"
#include "GimmickTest.h"
#include "core/SystemManager.h"
#include "herding/ActorLayer.h"
#include "herding/DoorController.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

// Loads a door of a chosen kind, moves actors in and out of its volume with test::Touch and steps
// the scene to watch the slide. Load() must come first, and again for each new kind, because it
// replaces the `door` pointer that the checks read. Blocking is checked in three places that have
// to agree: the door's own Blocked(), and the collider and the navigation obstacle on "DoorBlock".
class DoorTest : public test::GimmickTest<DoorController> {
 protected:
  void Load(const std::string& _fields) {
    LoadField("", _fields, "Door");
    door = gimmick;
  }
  static bool ShapeOn() { return test::SwitchedOn<Collider>("DoorBlock"); }
  static bool CutOn() { return test::SwitchedOn<NavMeshObstacle>("DoorBlock"); }

  DoorController* door = nullptr;
};

TEST_F(DoorTest, EveryMovingActorCountsInTheVolume) {
  struct Case {
    int layer;
    bool counts;
  };
  const Case cases[] = {{ActorLayer::kDog, true},   {ActorLayer::kShephard, true}, {ActorLayer::kSheep, true},
                        {ActorLayer::kEnemy, true}, {ActorLayer::kWater, false},   {ActorLayer::kGround, false}};
  // One door serves all the cases. No step runs between an entry and its exit, so the slide never
  // starts and each case finds the door Prepared again.
  Load(R"(, "doorType": 2)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    test::Touch(*door, c.layer, true);
    EXPECT_EQ(door->existCount, c.counts ? 1 : 0);
    EXPECT_EQ(door->status, c.counts ? DoorStatus::Moving : DoorStatus::Prepared);
    test::Touch(*door, c.layer, false);
    EXPECT_EQ(door->existCount, 0);
  }
}

TEST_F(DoorTest, AnAutomaticDoorOpensWhileOccupiedAndBlocksUntilFourFifthsOfItsSlide) {
  Load(R"(, "doorType": 2, "animationLength": 0.5)");
  EXPECT_TRUE(door->Blocked());
  EXPECT_TRUE(ShapeOn());
  EXPECT_TRUE(CutOn());
  test::Touch(*door, ActorLayer::kSheep, true);
  Step(1);
  EXPECT_EQ(Sounds(), 1);
  // Four fifths of the 0.5 s slide is 0.4 s. The change falls between the 25th and the 26th step,
  // and the collider and the obstacle must switch off in that same step.
  Step(24);
  EXPECT_TRUE(door->Blocked());
  Step(1);
  EXPECT_FALSE(door->Blocked());
  EXPECT_FALSE(ShapeOn());
  EXPECT_FALSE(CutOn());
  Step(10);
  EXPECT_NEAR(test::PositionOf("DoorGraphic").y, 2.0f, 1e-4f) << "fully open while occupied";
  test::Touch(*door, ActorLayer::kSheep, false);
  Step(40);
  EXPECT_TRUE(door->Blocked());
  EXPECT_NEAR(test::PositionOf("DoorGraphic").y, 0.0f, 1e-4f);
  // Sounds() does not carry earlier sounds over, so this one belongs to the closing slide alone.
  EXPECT_EQ(Sounds(), 1);
}

TEST_F(DoorTest, AFinishedOneWayDoorIgnoresEveryLaterEntryAndExit) {
  Load(R"(, "doorType": 0, "animationLength": 0.5)");
  test::Touch(*door, ActorLayer::kSheep, true);
  Step(40);
  EXPECT_EQ(door->status, DoorStatus::Finished);
  EXPECT_FALSE(door->Blocked());
  EXPECT_EQ(Sounds(), 1);
  // The same exit would make an automatic door close. Here the door has already arrived, so
  // neither this nor the enemy's visit may move it or play a sound.
  test::Touch(*door, ActorLayer::kSheep, false);
  test::Touch(*door, ActorLayer::kEnemy, true);
  test::Touch(*door, ActorLayer::kEnemy, false);
  Step(40);
  EXPECT_EQ(door->status, DoorStatus::Finished);
  EXPECT_FALSE(door->Blocked());
  EXPECT_NEAR(test::PositionOf("DoorGraphic").y, 2.0f, 1e-4f);
  EXPECT_EQ(Sounds(), 0);
}

TEST_F(DoorTest, TheKindsThatCloseStartOpen) {
  struct Case {
    int type;
    float startHeight;
    bool startsBlocked;
  };
  // Kinds 0 and 2 start down at height 0 and block; kinds 1 and 3 start raised to 2 and let actors
  // through. The test takes no step of its own after loading, so the collider and the obstacle
  // must be right from the start.
  const Case cases[] = {{0, 0.0f, true}, {1, 2.0f, false}, {2, 0.0f, true}, {3, 2.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Load(R"(, "doorType": )" + std::to_string(c.type));
    EXPECT_NEAR(test::PositionOf("DoorGraphic").y, c.startHeight, 1e-4f);
    EXPECT_EQ(door->Blocked(), c.startsBlocked);
    EXPECT_EQ(ShapeOn(), c.startsBlocked);
    EXPECT_EQ(CutOn(), c.startsBlocked);
  }
}

TEST_F(DoorTest, APausedStageHoldsTheDoorButItsVolumeStillCounts) {
  Load(R"(, "doorType": 2)");
  SystemManager::Instance->pauseIngame = true;
  test::Touch(*door, ActorLayer::kSheep, true);
  Step(30);
  EXPECT_EQ(door->animationTime, 0.0f);
  // The sheep leaves before the pause ends, which must undo its entry completely. If the exit were
  // missed, the count would stay at 1 and the door would slide open in the 30 steps after the
  // pause.
  test::Touch(*door, ActorLayer::kSheep, false);
  EXPECT_EQ(door->existCount, 0);
  EXPECT_EQ(door->status, DoorStatus::Prepared);
  SystemManager::Instance->pauseIngame = false;
  Step(30);
  EXPECT_TRUE(door->Blocked());
}

}  // namespace
}  // namespace pasture
