// The shepherd: his registration as the chains' root, the route walk at the
// speeds its points set, stretches consumed once, the goal and its
// animation, and pause.
#include "FlockScene.h"

#include "herding/PathController.h"
#include "platform/animation/Animation.h"

namespace pasture::test {
namespace {

// Adds three route markers to the flock scene and keeps a reference to each in walking order. The
// tests hand them to the shepherd with AddPathes, step the engine, and read his position, speed,
// rotation limit and animator back. AddPathes empties the references it is given, so the route can
// be queued once for each loaded scene, and the goal, pause and speed tests all start by queueing
// it.
class ShephardControllerTest : public FlockTest {
 protected:
  void SetUp() override {
    FlockSceneSpec spec;
    // Only Route2 sets a speed and a rotationLimit, so a change seen beyond z = 10 can come from
    // no other marker. The legs run straight along z up to 10 and then turn towards (6, 16).
    spec.objects = {
        R"({"id": "r1", "name": "Route1", "position": [0, 0, 5], "components": [
             {"type": "PathController", "range": 0.4}]})",
        R"({"id": "r2", "name": "Route2", "position": [0, 0, 10], "components": [
             {"type": "PathController", "range": 0.4, "speed": 1.5, "rotationLimit": 90}]})",
        R"({"id": "r3", "name": "Route3", "position": [6, 0, 16], "components": [
             {"type": "PathController", "range": 0.3}]})",
    };
    Load(spec);
    for (const char* name : {"Route1", "Route2", "Route3"}) {
      route.emplace_back(engine.FindObject(name)->GetComponent<PathController>());
    }
  }
  int Motion() const { return shephard->anim->GetInteger("CurrentMotion"); }

  std::vector<Ref<PathController>> route;
};

TEST_F(ShephardControllerTest, RegistersAsTheRootOfEveryChain) {
  EXPECT_EQ(shephard->priority, 0);
  EXPECT_EQ(shephard->objectType, ObjectType::Shephard);
  EXPECT_EQ(shephard->childrenSheep.size(), 3u);
  // The sign is checked first because a negative index cast to size_t would turn into a huge
  // subscript.
  ASSERT_GE(shephard->index, 0);
  EXPECT_EQ(flock->sheepList[static_cast<std::size_t>(shephard->index)].Get(), shephard);
  EXPECT_EQ(flock->Shephard(), shephard);
  EXPECT_EQ(flock->TotalSheepCount(), 0);
  EXPECT_FLOAT_EQ(shephard->currentSpeed, shephard->walkingSpeed);
}

class TwoShepherdsTest : public FlockTest {};

TEST_F(TwoShepherdsTest, ASecondShepherdIsReportedAndSwitchedOffAndTheCountsStay) {
  FlockSceneSpec spec;
  spec.sheep = {{2, 0, -2}, {-2, 0, -2}};
  spec.objects = {R"({"name": "Shephard2", "layer": 11, "position": [5, 0, 0], "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "Animator", "controller": "Shepherd"},
      {"type": "ShephardController"}]})"};
  Load(spec);
  auto* second = engine.FindObject("Shephard2")->GetComponent<ShephardController>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(flock->Shephard(), shephard);
  EXPECT_FALSE(second->Enabled());
  EXPECT_EQ(flock->TotalSheepCount(), 2) << "the second shepherd is no sheep";
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("a stage has one shepherd"), std::string::npos) << capture.Errors()[0];
}

TEST_F(ShephardControllerTest, WalksTheRouteAtTheSpeedsItsPointsSet) {
  shephard->AddPathes(route);
  for (const auto& r : route) EXPECT_FALSE(r) << "each marker is consumed";
  struct Seen {
    float speed = -1.0f;
    float rotationlimit = -1.0f;
    int motion = -1;
  };
  // The snapshots start at -1, which matches no speed or limit expected below.
  Seen beforeFirst, afterFirst, afterSecond;
  const auto z = [&] { return shephard->Position().z; };
  // The samples at z = 2, 7 and 11 lie before the first point at 5, between it and the second at
  // 10, and past the second, so each shows the settings of one stretch.
  ASSERT_TRUE(RunUntil([&] { return z() > 2.0f; }, 5.0f));
  beforeFirst = {shephard->currentSpeed, shephard->rotationlimit, Motion()};
  ASSERT_TRUE(RunUntil([&] { return z() > 7.0f; }, 5.0f));
  afterFirst = {shephard->currentSpeed, shephard->rotationlimit, Motion()};
  ASSERT_TRUE(RunUntil([&] { return z() > 11.0f; }, 5.0f));
  afterSecond = {shephard->currentSpeed, shephard->rotationlimit, Motion()};

  EXPECT_FLOAT_EQ(beforeFirst.speed, 2.0f);
  EXPECT_EQ(beforeFirst.motion, ShephardController::kMotionWalking);
  // Read after the last sample, when the speed is 1.5, so the animation plays at 0.75.
  EXPECT_NEAR(shephard->anim->speed, shephard->currentSpeed * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(afterFirst.speed, 2.0f) << "a point of speed -1 changes nothing";
  EXPECT_FLOAT_EQ(afterFirst.rotationlimit, 180.0f);
  EXPECT_FLOAT_EQ(afterSecond.speed, 1.5f);
  EXPECT_FLOAT_EQ(afterSecond.rotationlimit, 90.0f);

  // At the end he stands.
  Run(10.0f);
  // Multiplying by (1, 0, 1) drops the height, and 0.35 allows 0.05 beyond Route3's range of 0.3.
  EXPECT_LT(vec::Distance(shephard->Position() * Vec3{1, 0, 1}, Vec3{6, 0, 16}), 0.35f);
  EXPECT_EQ(Motion(), ShephardController::kMotionStand);
}

TEST_F(ShephardControllerTest, AStretchIsQueuedOnlyOnce) {
  shephard->AddPathes(route);
  const std::size_t queued = shephard->pathManager->pathes.size();
  // A queue above zero keeps the later comparison from passing as 0 against 0.
  EXPECT_GT(queued, 0u);
  shephard->AddPathes(route);
  EXPECT_EQ(shephard->pathManager->pathes.size(), queued);
  engine.Step(k60);
  EXPECT_EQ(engine.FindObject("Route2"), nullptr) << "the markers' objects are gone";
}

TEST_F(ShephardControllerTest, AtTheGoalHeStopsAndHisGoalAnimationSteps) {
  shephard->AddPathes(route);
  // One second puts him on his way with much of the route still ahead, so the halt is Goal's
  // doing.
  Run(1.0f);
  shephard->Goal();
  EXPECT_TRUE(shephard->hasGoaled);
  const Vec3 stopped = shephard->Position();
  Run(1.0f);
  EXPECT_EQ(shephard->Position(), stopped);
  EXPECT_EQ(Motion(), ShephardController::kMotionGoal);
  EXPECT_FLOAT_EQ(shephard->anim->speed, ShephardController::kGoalAnimationSpeed);
  shephard->IncrementCurrentMotion();
  engine.Step(k60);
  EXPECT_EQ(Motion(), ShephardController::kMotionGoal + 1) << "the goal animation's events step it on";
}

TEST_F(ShephardControllerTest, WhilePausedHeStandsStill) {
  shephard->AddPathes(route);
  Run(0.5f);
  SystemManager::Instance->pauseIngame = true;
  // Taken before any paused step, so a move in the first paused frame would show too.
  const Vec3 at = shephard->Position();
  Run(1.0f);
  EXPECT_EQ(shephard->Position(), at);
  EXPECT_FLOAT_EQ(shephard->anim->speed, 0.0f);
  SystemManager::Instance->pauseIngame = false;
  Run(0.5f);
  EXPECT_GT(shephard->Position().z, at.z);
}

}  // namespace
}  // namespace pasture::test
