// Planning again when a gimmick changes the way: every dog and flock member
// is flagged; on the navigation mesh a raised bridge sends walks the long
// way round the wall and a lowered one lets them straight over, for the
// dog and the shepherd, who waits at the cut when there is
// no way round and goes on once it opens.
#include "FlockScene.h"
#include "GimmickField.h"
#include "herding/ActorLayer.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/PathController.h"
#include "herding/ShephardController.h"
#include "herding/WayChange.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pasture {
namespace {

using test::k60;

class FlagTest : public test::FlockTest {};

TEST_F(FlagTest, EveryDogAndEveryFlockMemberIsFlagged) {
  test::FlockSceneSpec spec;
  spec.sheep = {{2, 0, 0}, {-2, 0, 0}, {0, 0, -3}};
  spec.dogs = {{4, 0, 4}, {-4, 0, 4}};
  Load(spec);
  FlagEveryoneToReplan();
  for (const Ref<SheepController>& s : flock->sheepList) {
    ASSERT_NE(s.Get(), nullptr);
    EXPECT_TRUE(s->needRecalcPath) << s->GetObject().Name();
  }
  ASSERT_EQ(DogManager::Instance->DogCount(), 2);
  for (const Ref<DogController>& d : DogManager::Instance->dogList) EXPECT_TRUE(d->needRecalcPath);
}

// Actors of the field: a dog with its settings and the flock's manager.
constexpr const char* kActors = R"(,
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"id": "d0", "name": "Dog", "layer": 9, "position": [3, 0, -8], "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController", "pathTemplete": "templete"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["d0"], "activeTimeLength": {"min": 1, "max": 1},
    "waitTimeLength": {"min": 1000, "max": 1000}, "followingDist": {"min": 2, "max": 1000},
    "timeToBarking": {"min": 0.2, "max": 1}}]})";

// Closes the way round the west end of the wall.
constexpr const char* kNoWayRound = R"(,
  {"name": "WallWestEnd", "position": [-18.5, 0.5, 0], "components": [
    {"type": "Geometry", "shape": "box", "size": [3, 1, 1], "walkable": false}]})";

class WayTest : public ::testing::Test {
 protected:
  void Load(const std::string& _more) {
    ASSERT_NE(engine.Scenes().LoadFromText("Field", test::GimmickFieldText(R"(, "animationLength": 0.2)", "", _more)),
              nullptr)
        << testing::PrintToString(capture.Errors());
    bridge = test::Find<BridgeController>("Bridge");
    ASSERT_NE(bridge, nullptr);
  }
  void Seconds(float _seconds) {
    for (int i = 0; i < static_cast<int>(_seconds * 60.0f); ++i) engine.Step(k60);
  }
  /// Lowers the bridge for good and waits until everyone has planned again.
  void Lower() {
    test::Touch(*bridge, ActorLayer::kDog, true);
    Seconds(0.25f);
    ASSERT_TRUE(bridge->Walkable());
  }
  /// The westmost point still ahead in a queue (its corners included).
  static float WestmostAhead(const PathManager& _queue) {
    float west = 1e9f;
    for (std::size_t i = static_cast<std::size_t>(_queue.currentIndex); i < _queue.pathes.size(); ++i) {
      west = std::min(west, _queue.pathes[i]->position.x);
    }
    return west;
  }

  log::Capture capture;
  testsupport::StandardEngine engine;
  BridgeController* bridge = nullptr;
};

TEST_F(WayTest, WalksGoRoundARaisedBridgeAndStraightOverALoweredOne) {
  Load(kActors);
  Seconds(0.1f);
  DogController* dog = test::Find<DogController>("Dog");
  ASSERT_NE(dog, nullptr);
  dog->AddPath({0, 0, 8}, 0.5f, 0.0f, false);
  Seconds(0.1f);
  EXPECT_LT(WestmostAhead(*dog->pathManager), -15.0f) << "the raised bridge sends the dog round the wall";

  Lower();
  EXPECT_GT(WestmostAhead(*dog->pathManager), -4.0f) << "over the bridge now";
  Seconds(6.0f);
  EXPECT_LT(vec::FlatDistance(dog->Position(), {0, 0, 8}), 1.0f);
}

TEST_F(WayTest, TheShepherdWaitsAtTheCutAndGoesOnOnceTheBridgeIsDown) {
  Load(std::string(kNoWayRound) + R"(,
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"name": "Shepherd", "layer": 11, "position": [0, 0, -10], "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "ShephardController", "walkingSpeed": 3}]},
  {"id": "r0", "name": "Near", "position": [0, 0, -3], "components": [{"type": "PathController", "range": 0.6}]},
  {"id": "r1", "name": "Far", "position": [0, 0, 6], "components": [{"type": "PathController", "range": 0.6}]},
  {"id": "r2", "name": "On", "position": [5, 0, 9], "components": [{"type": "PathController", "range": 0.6}]})");
  Seconds(0.1f);
  ShephardController* shepherd = test::Find<ShephardController>("Shepherd");
  ASSERT_NE(shepherd, nullptr);
  std::vector<Ref<PathController>> stretch = {test::Find<PathController>("Near"), test::Find<PathController>("Far"),
                                              test::Find<PathController>("On")};
  shepherd->AddPathes(stretch);
  ASSERT_EQ(shepherd->HeldRoute().size(), 2u) << "the points beyond the cut wait";
  Seconds(6.0f);
  EXPECT_LT(vec::FlatDistance(shepherd->Position(), {0, 0, -3}), 0.7f) << "he waits at the near end";
  EXPECT_EQ(shepherd->HeldRoute().size(), 2u);

  Lower();
  EXPECT_TRUE(shepherd->HeldRoute().empty());
  Seconds(8.0f);
  EXPECT_LT(vec::FlatDistance(shepherd->Position(), {5, 0, 9}), 0.7f) << "over the bridge to the last point";
}

TEST_F(WayTest, AReachablePointPassesByTheHeldOnesBeforeIt) {
  // An unreachable point (off the field) is passed by as before, and the
  // reachable one after it is walked.
  Load(R"(,
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"name": "Shepherd", "layer": 11, "position": [0, 0, -10], "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "ShephardController", "walkingSpeed": 3}]},
  {"id": "r0", "name": "OffField", "position": [0, 0, 30], "components": [{"type": "PathController", "range": 0.6}]},
  {"id": "r1", "name": "Near", "position": [4, 0, -6], "components": [{"type": "PathController", "range": 0.6}]})");
  Seconds(0.1f);
  ShephardController* shepherd = test::Find<ShephardController>("Shepherd");
  ASSERT_NE(shepherd, nullptr);
  std::vector<Ref<PathController>> stretch = {test::Find<PathController>("OffField"), test::Find<PathController>("Near")};
  shepherd->AddPathes(stretch);
  EXPECT_TRUE(shepherd->HeldRoute().empty());
  Seconds(4.0f);
  EXPECT_LT(vec::FlatDistance(shepherd->Position(), {4, 0, -6}), 0.7f);
}

}  // namespace
}  // namespace pasture
