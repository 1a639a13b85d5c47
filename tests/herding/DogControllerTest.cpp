// The dog: its side of the shepherd, its place beside the flock, running to
// commands, barking, giving up points, the reaction to being picked, idle
// motions, pause, the active marker, steps and running effects.
#include "herding/DogController.h"

#include "DogField.h"
#include "common/Quat.h"
#include "core/SystemManager.h"
#include "herding/CueTally.h"
#include "herding/DogManager.h"
#include "herding/AreaManager.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pasture {
namespace {

// One step of this length is taken as one sixtieth of a second, so the dog's run at 6 units a
// second covers 0.1 units a step and its walk at 3 covers 0.05.
constexpr float k60 = 1.0f / 60;
using S = DogController::DogStatus;

// The tests group at most this many. The ten-sheep cases further down rely on the number for their
// worked positions, so changing it means working out those goals again.
constexpr int kSleepers = 10;

// The flock comes before the dogs, so that its count and centre are fresh
// when they look. Its sheep: ten asleep (their own frame never runs, so they
// hold whatever place a test puts them in) to make up the flock, and two lone
// ones that wait and would flee from a bark in reach, to hear the barks.
std::string SleepersText() {
  // Each entry ends in a comma because another object always follows it in kField. The text must
  // therefore never be spliced in as the end of the list.
  std::string t;
  for (int i = 0; i < kSleepers; ++i) {
    t.append(R"({"name": "Sleeper)").append(std::to_string(i));
    t.append(R"(", "active": false, "components": [{"type": "SheepController"}]},)");
  }
  return t;
}

// The text is joined at startup from kSleepers and kCueManagers, both compile-time constants, so
// it does not depend on initialization order between files. kCueManagers brings no comma of its
// own, hence the one closing the FarWolf entry. Only the first dog gets an animator, a path
// template and a marker effect, so tests on motions and markers must use that one. The
// followingDist maximum of 5 decides in the tests whether an idle dog sets off.
const std::string kField = R"({"objects": [
  {"name": "Ground", "components": [{"type": "Geometry", "shape": "plane", "size": [80, 0, 80]}]},
  {"id": "cam", "name": "Camera", "position": [30, 10, 0], "components": [{"type": "Camera"}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam", "pathFolder": "folder"}]},
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"name": "Flock", "components": [{"type": "SheepManager", "activeTimeLength": {"min": 1000, "max": 1000}}]},
  {"id": "shephard", "name": "Shephard", "layer": 11, "position": [-3, 0, 0],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "ShephardController"}]},
  {"name": "Areas", "components": [{"type": "AreaManager", "shephard": "shephard"}]},)" +
                            SleepersText() + R"(
  {"name": "Near", "layer": 12, "position": [-30, 0, 30],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"name": "Far", "layer": 12, "position": [-30, 0, -30],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"id": "dog", "name": "Dog", "layer": 9,
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "Animator", "controller": "Dog"},
                  {"type": "DogController", "pathTemplete": "templete", "choosenEffect": "chosen"}],
   "children": [{"id": "chosen", "name": "Chosen", "components": [{"type": "ParticleSystem", "loop": true}]}]},
  {"id": "other", "name": "Other", "layer": 9, "position": [10, 0, -10],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["dog", "other"],
                                   "activeTimeLength": {"min": 1, "max": 1}, "waitTimeLength": {"min": 2, "max": 2},
                                   "followingDist": {"min": 2, "max": 5}}]},
  {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
  {"name": "NearWolf", "layer": 14, "position": [30, 0, 0],
   "components": [{"type": "EnemyController", "enemyType": 1, "remainTime": 1000}]},
  {"name": "FarWolf", "layer": 14, "position": [30, 0, 5],
   "components": [{"type": "EnemyController", "enemyType": 1, "remainTime": 1000}]},)" +
                            std::string(kCueManagers) + "\n]}";

// Height is left out, so a dog lifted or sunk by the ground still passes. Arrival checks widen the
// tolerance to 0.15 because the points are sent with a radius of 0.1 and the dog may stop anywhere
// inside it.
void ExpectFlat(Vec3 actual, Vec3 expected, float tolerance = 0.05f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each test gets a freshly loaded scene in which the first dog idles at the origin and the second
// is parked. Tests write the controllers' fields directly to reach a state, step the engine, and
// read back fields, queue and cues. A change made to an object generally shows only after the next
// step, while AddPath and Selected take effect at once.
class DogControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // A fixed seed makes the random idle motions and waits come out the same on each run.
    random::Seed(7);
    ASSERT_NE(engine.Scenes().LoadFromText("Field", kField), nullptr) << testing::PrintToString(capture.Errors());
    shephard = engine.FindObject("Shephard")->GetComponent<ShephardController>();
    near = engine.FindObject("Near")->GetComponent<SheepController>();
    far = engine.FindObject("Far")->GetComponent<SheepController>();
    nearWolf = engine.FindObject("NearWolf")->GetComponent<EnemyController>();
    farWolf = engine.FindObject("FarWolf")->GetComponent<EnemyController>();
    ASSERT_NE(nearWolf, nullptr);
    ASSERT_NE(farWolf, nullptr);
    // The manager instances are read only after this first frame, and checked before anything is
    // dereferenced. A fatal failure here keeps the test body from running, so the bodies can use
    // the pointers without checks.
    engine.Step(k60);
    manager = DogManager::Instance;
    flock = SheepManager::Instance;
    areas = AreaManager::Instance;
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(flock, nullptr);
    ASSERT_NE(areas, nullptr);
    ASSERT_EQ(flock->Shephard(), shephard);
    // The names must match those written by SleepersText. The sleepers are inactive and do not run
    // a frame of their own, so they are handed to the flock here by hand.
    for (int i = 0; i < kSleepers; ++i) {
      sleepers.push_back(engine.FindObject("Sleeper" + std::to_string(i))->GetComponent<SheepController>());
      flock->RegisterObject(*sleepers.back());
    }
    dog = manager->dogList[0].Get();
    other = manager->dogList[1].Get();
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(other, nullptr);
    // Idle and close to the shepherd: nothing happens until a test says so.
    dog->remainTime = 0.0f;
    // The second dog's queue is emptied and its wait made longer than any test runs, so it does
    // not wander off and add steps or effects to the tally.
    other->ResetPathes();
    other->dogStatus = S::Staying;
    other->remainTime = 1000.0f;
  }
  void TearDown() override {
    // The echo setting is global to the process. It is put back here so that later tests in the
    // same program are not silenced.
    log::SetEchoEnabled(true);
  }

  // Steps until `_done` holds (checked after each frame), at most `_seconds`;
  // false when it never did.
  template <class F>
  bool RunUntil(F _done, float _seconds) {
    // The count is cut to whole frames, so float rounding can make the run one frame shorter than
    // the seconds suggest. Limits passed in should leave some slack.
    for (int i = 0; i < static_cast<int>(_seconds / k60); ++i) {
      engine.Step(k60);
      // Looking after each frame matters: a channel still sounding from one cue would hide a
      // second play of the same cue, and two plays between looks count as one.
      cues.Take();
      if (_done()) return true;
    }
    return false;
  }
  void Run(float _seconds) {
    // The condition never holds, so the whole time is run and the result carries no news.
    RunUntil([] { return false; }, _seconds);
  }
  /// The first `_count` sleepers join the flock at `_at`, the others leave
  /// it; the flock counts them in the next frame.
  void Group(int _count, Vec3 _at) {
    // All ten are moved to the given place, also those left out; only the priority decides who
    // counts. Group(0, ...) thus leaves the shepherd alone in the flock's count.
    for (int i = 0; i < kSleepers; ++i) {
      sleepers[static_cast<std::size_t>(i)]->priority = i < _count ? 1 : SheepController::kNotGrouped;
      sleepers[static_cast<std::size_t>(i)]->SetPosition(_at);
    }
  }
  /// The two lone sheep stand either side of `_at`, one just inside `_reach`
  /// and one just outside it.
  void Listen(Vec3 _at, float _reach) {
    // With a reach of 9 around (0, 0, 4), the sheep stand at x 8 and x -10, which is 8 and 10
    // away, and the wolves at z 12.5 and z -5.5, which is 8.5 and 9.5 away. These margins of 1 and
    // 0.5 must stay larger than the dog's stopping error of up to 0.15, or the checks would depend
    // on where exactly it halted.
    near->SetPosition(_at + Vec3{_reach - 1.0f, 0, 0});
    far->SetPosition(_at - Vec3{_reach + 1.0f, 0, 0});
    // Wolves on the other axis, just inside and just outside the reach.
    nearWolf->SetPosition(_at + Vec3{0, 0, _reach - 0.5f});
    farWolf->SetPosition(_at - Vec3{0, 0, _reach + 0.5f});
  }
  static bool WolfHeard(const EnemyController* _wolf) { return _wolf->status == EnemyStatus::Escape; }
  // This tells a bark only because the lone sheep were waiting before it; a sheep already walking
  // for another reason would look the same.
  static bool Heard(const SheepController& _sheep) { return _sheep.sheepStatus == SheepStatus::MovingToPath; }
  // Reads the value that reached the animator, not the dog's own currentMotionStatus, so it also
  // covers the handover between the two.
  int Motion() const { return dog->anim->GetInteger("CurrentMotion"); }
  std::size_t Queued(const DogController& _dog) const { return test::RequestedAhead(*_dog.pathManager).size(); }

  testsupport::StandardEngine engine;
  log::Capture capture;
  // Counts run from the start of the test unless Clear is called, so a later Count includes
  // earlier barks.
  CueTally cues;
  EnemyController* nearWolf = nullptr;
  EnemyController* farWolf = nullptr;
  ShephardController* shephard = nullptr;
  SheepController* near = nullptr;
  SheepController* far = nullptr;
  // These pointers and the ones around them are borrowed from the loaded scene. A test that
  // destroys an object must not use its pointer afterwards, as with the flock in the side test.
  std::vector<SheepController*> sleepers;
  SheepManager* flock = nullptr;
  AreaManager* areas = nullptr;
  DogManager* manager = nullptr;
  DogController* dog = nullptr;
  DogController* other = nullptr;
};

TEST_F(DogControllerTest, ACommandPutsTheDogOnTheSideAwayFromTheFlock) {
  struct Case {
    const char* what;
    bool hasShephard;
    int grouped;  // sheep grouped at sheepAt; -1: no flock at all
    Vec3 sheepAt;
    bool before;
    bool onRightSide;
  };
  // The shepherd stands 10 ahead of the commanded point (0, 0, 0); one sheep
  // beside him puts the flock's centre halfway between them.
  const Case cases[] = {
      {"flock to the shepherd's right: the dog goes left", true, 1, {10, 0, 10}, true, false},
      {"flock to the shepherd's left: the dog goes right", true, 1, {-10, 0, 10}, false, true},
      {"flock straight behind the shepherd: right", true, 1, {0, 0, 30}, false, true},
      {"nobody but the shepherd grouped: right", true, 0, {}, false, true},
      {"no shepherd: the side stays", false, 1, {10, 0, 10}, true, true},
      {"no flock (last: it goes for good): right", true, -1, {}, false, true},
  };
  shephard->SetPosition({0, 0, 10});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    areas->shephard = c.hasShephard ? shephard : nullptr;
    // The dog's own reference is cleared for each case, so that none is carried over from the one
    // before.
    dog->shepherd = nullptr;
    if (c.grouped < 0) {
      engine.FindObject("Flock")->Destroy();
    } else {
      Group(c.grouped, c.sheepAt);
    }
    dog->remainTime = 1000.0f;  // no walk of its own meanwhile
    // The flock takes up the new priorities and places in this frame, so it must run before the
    // command asks for the centre. It also lets the destroyed flock disappear, which the next
    // check confirms.
    engine.Step(k60);
    ASSERT_EQ(SheepManager::Instance != nullptr, c.grouped >= 0);
    // Set after the step, so that nothing in that frame can change the starting side before the
    // command.
    dog->onRightSide = c.before;
    other->onRightSide = c.before;
    dog->AddPath({0, 0, 0}, 0.1f, 0.0f, false);
    EXPECT_EQ(dog->onRightSide, c.onRightSide);
    EXPECT_EQ(other->onRightSide, !c.onRightSide) << "the other dog takes the opposite side";
    dog->ResetPathes();
  }
}

// The goal is checked for each case from a single frame. Ten sheep at z 15.6 and the shepherd at
// 20 give a centre at (156 + 20) / 11 = 16, and halfway between him and it is z 18. He faces +z,
// so his right is +x.
TEST_F(DogControllerTest, AnIdleDogFollowsToItsPlaceBesideTheFlock) {
  struct Case {
    const char* what;
    Vec3 dogAt;
    int grouped;
    Vec3 sheepAt;
    bool onRightSide;
    float wait;
    std::optional<Vec3> goal;  // none: it stays
  };
  // The shepherd stands at (0, 0, 20) facing +z; ten sheep at z 15.6 put the
  // flock's centre (the shepherd counted) at z 16.
  const Case cases[] = {
      {"no sheep: one unit to the right of the shepherd", {0, 0, 0}, 0, {}, true, 0.0f, Vec3{1, 0, 20}},
      {"no sheep: one unit to the left", {0, 0, 0}, 0, {}, false, 0.0f, Vec3{-1, 0, 20}},
      {"ten sheep: 2.7 beside the halfway point", {0, 0, 0}, 10, {0, 0, 15.6f}, true, 0.0f, Vec3{2.7f, 0, 18}},
      {"ten sheep, left", {0, 0, 0}, 10, {0, 0, 15.6f}, false, 0.0f, Vec3{-2.7f, 0, 18}},
      {"closer than followingDist.max: stays", {0, 0, 16}, 0, {}, true, 0.0f, std::nullopt},
      {"still waiting: stays", {0, 0, 0}, 0, {}, true, 1.0f, std::nullopt},
  };
  shephard->SetPosition({0, 0, 20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group(c.grouped, c.sheepAt);
    // All cases share one scene, so the walk queued by the last one is dropped and its Follow
    // priority set back to Free. Otherwise a case that expects the dog to stay would find the old
    // point.
    dog->ResetPathes();
    dog->pathManager->SetPathPriority(PathPriority::Free);
    dog->dogStatus = S::Staying;
    dog->SetPosition(c.dogAt);
    dog->onRightSide = c.onRightSide;
    dog->remainTime = c.wait;
    engine.Step(k60);
    if (!c.goal) {
      EXPECT_EQ(dog->dogStatus, S::Staying);
      EXPECT_EQ(Queued(*dog), 0u);
      continue;
    }
    EXPECT_EQ(dog->dogStatus, S::MovingToPath);
    ASSERT_EQ(Queued(*dog), 1u);
    const PathObject& point = *dog->pathManager->pathes.back();
    ExpectFlat(point.position, *c.goal);
    EXPECT_EQ(dog->pathManager->PathPriority(), PathPriority::Follow);
    EXPECT_FALSE(point.pathControllerObject) << "automatic walks show no marker";
    // The dog starts at the origin, so the goal's length is the distance. For (1, 0, 20) that is
    // 20.02 units at a walk of 3 a second with a fifth added, about 8.0 seconds.
    EXPECT_NEAR(dog->remainTime, vec::Length(*c.goal) / 3.0f * 1.2f, 0.1f);
  }
}

// The time allowed is the distance over the running speed, with a fifth added: 6 units at 6 a
// second give 1.2 seconds, though the run itself takes about one. The speed and motion are read
// after a step because the frame sets them.
TEST_F(DogControllerTest, ATapIsRunToAndWaitedAtBeforeFollowingAgain) {
  dog->AddPath({0, 0, 6}, 0.1f, 0.0f, false);
  EXPECT_EQ(dog->dogStatus, S::MovingToPath);
  EXPECT_FLOAT_EQ(dog->remainTime, 6.0f / 6.0f * 1.2f);
  engine.Step(k60);
  EXPECT_EQ(dog->currentSpeed, 6.0f);
  EXPECT_EQ(Motion(), DogController::kMotionRun);
  EXPECT_EQ(dog->anim->speed, 3.0f);

  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus == S::Staying; }, 2.0f));
  ExpectFlat(dog->Position(), {0, 0, 6}, 0.15f);
  EXPECT_FLOAT_EQ(dog->remainTime, 5.0f);
  EXPECT_EQ(dog->pathManager->PathPriority(), PathPriority::Free);
  EXPECT_FALSE(WolfHeard(nearWolf) || WolfHeard(farWolf)) << "no bark without strength";

  // The shepherd is 6.7 away: after the wait the dog walks back.
  Run(4.9f);
  EXPECT_EQ(dog->dogStatus, S::Staying);
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus == S::MovingToPath; }, 0.2f));
  engine.Step(k60);
  EXPECT_EQ(dog->currentSpeed, 3.0f);
  EXPECT_EQ(Motion(), DogController::kMotionWalk);
  EXPECT_EQ(dog->anim->speed, 3.0f);
}

// One run covers a point with a bark and a point without. The bark lasts 0.5 seconds, during which
// the dog stands still and later commands only queue up behind it.
TEST_F(DogControllerTest, ABarkOnArrivalThenTheQueueGoesOn) {
  Listen({0, 0, 4}, 9.0f);
  dog->AddPath({0, 0, 4}, 0.1f, 9.0f, false);
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus == S::Barking; }, 2.0f));
  const Vec3 at = dog->Position();
  ExpectFlat(at, {0, 0, 4}, 0.15f);
  EXPECT_EQ(cues.Frames(SEName::DogBark).size(), 1u);
  const std::vector<ShownEffect> rings = cues.Of(EffectType::DogBarking);
  ASSERT_EQ(rings.size(), 1u);
  // The ring grows with the bark's strength: 9 * 1.4 / 15 = 0.84.
  EXPECT_FLOAT_EQ(rings[0].scale, 9.0f * 1.4f / 15.0f);
  EXPECT_EQ(rings[0].speed, 3.0f);
  EXPECT_TRUE(Heard(*near)) << "the flock heard the bark where the dog stood, as far as its strength";
  EXPECT_FALSE(Heard(*far));
  EXPECT_TRUE(WolfHeard(nearWolf)) << "the enemies heard it where the dog stood, as far as its strength";
  EXPECT_FALSE(WolfHeard(farWolf));
  // Facing the shepherd at (-3, 0, 0), upright.
  const Vec3 facing = dog->GetObject().Forward();
  EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
  // A dot product above 0.999 allows about 2.5 degrees between the two directions.
  EXPECT_GT(vec::Dot(facing, vec::Normalized(vec::Flat(shephard->Position() - at))), 0.999f);
  EXPECT_FLOAT_EQ(dog->remainTime, 0.5f);

  // A tap while barking waits in the queue.
  dog->AddPath({5, 0, 4}, 0.1f, 0.0f, false);
  engine.Step(k60);
  EXPECT_EQ(dog->dogStatus, S::Barking);
  EXPECT_EQ(Motion(), DogController::kMotionBark);
  EXPECT_EQ(dog->anim->speed, 3.0f);
  ExpectFlat(dog->Position(), at, 1e-4f);
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus != S::Barking; }, 0.6f));
  EXPECT_EQ(dog->dogStatus, S::MovingToPath);
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus == S::Staying; }, 3.0f));
  ExpectFlat(dog->Position(), {5, 0, 4}, 0.15f);
  EXPECT_EQ(cues.Count(SEName::DogBark), 1) << "the second point carried no bark";
}

TEST_F(DogControllerTest, APointWhoseTimeRunsOutIsGivenUpAndStillBarkedAt) {
  Listen({0, 0, 0}, 6.0f);  // where the dog stands, not where it was sent
  // 30 units would be allowed 6 seconds, so setting the rest to zero after one frame ends the walk
  // about 0.1 units from the start. That small drift does not change who is in reach, with the
  // sheep at 5 and 7 units and a strength of 6.
  dog->AddPath({0, 0, 30}, 0.1f, 6.0f, false);
  engine.Step(k60);
  dog->remainTime = 0.0f;  // the budget is used up far from the point
  engine.Step(k60);
  EXPECT_EQ(dog->dogStatus, S::Barking);
  EXPECT_TRUE(Heard(*near)) << "barked where it stood, with the point's strength";
  EXPECT_FALSE(Heard(*far));
}

TEST_F(DogControllerTest, PickingTheDogEmptiesItsQueueAndACommandWaitsForTheReaction) {
  dog->AddPath({0, 0, 10}, 0.1f, 5.0f, false);
  engine.Step(k60);
  // The Ref turns false once the marker object is gone, so it can be tested later without touching
  // freed memory. That check needs the step after Selected.
  const Ref<PathController> marker = dog->pathManager->pathes.back()->pathControllerObject;
  ASSERT_TRUE(marker);

  dog->Selected();
  EXPECT_EQ(dog->dogStatus, S::Selected);
  EXPECT_EQ(dog->remainTime, 0.5f);
  EXPECT_EQ(Queued(*dog), 0u);
  EXPECT_EQ(cues.Frames(SEName::DogCalled).size(), 1u);
  const Vec3 facing = dog->GetObject().Forward();
  // The height has to be dropped for this to pass: pointing straight at a camera 30 away and 10 up
  // would give x = 30 / 31.6, about 0.95.
  EXPECT_GT(facing.x, 0.99f) << "towards the camera at (30, 10, 0), upright";
  dog->Selected();
  EXPECT_EQ(cues.Frames(SEName::DogCalled).size(), 1u) << "already picked: nothing";

  engine.Step(k60);
  EXPECT_FALSE(marker) << "its markers are gone";
  EXPECT_EQ(cues.Count(SEName::DogBark), 0) << "an emptied bark point is not barked at";
  EXPECT_EQ(Motion(), DogController::kMotionCalled);

  const Vec3 at = dog->Position();
  // Both commands queue during the reaction, but only the first sets nextRemainTime, about 11.9 /
  // 6 * 1.2 = 2.4 seconds, since its point is run to first. When the reaction ends, that time is
  // put to use and the field goes back to zero.
  dog->AddPath({0, 0, 12}, 0.1f, 0.0f, false);
  dog->AddPath({4, 0, 12}, 0.1f, 0.0f, false);
  EXPECT_EQ(dog->dogStatus, S::Selected) << "the reaction plays out";
  EXPECT_FLOAT_EQ(dog->nextRemainTime, vec::Distance(at, {0, 0, 12}) / 6.0f * 1.2f) << "the first command's timing";
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus != S::Selected; }, 0.6f));
  EXPECT_EQ(dog->dogStatus, S::MovingToPath);
  EXPECT_EQ(dog->nextRemainTime, 0.0f);
  // The dog must not rest between the points: a stop at the first would end this wait there, and
  // the position check would fail. Both legs together are about 16 units, or 2.7 seconds.
  ASSERT_TRUE(RunUntil([&] { return dog->dogStatus == S::Staying; }, 4.0f));
  ExpectFlat(dog->Position(), {4, 0, 12}, 0.15f);
}

TEST_F(DogControllerTest, IdleMotionsChangeAtMostOncePerSixtyCorrectedFrames) {
  // The wait outlasts the 400 frames, so no walk interrupts the idling. The run motion set next
  // makes the dog look as if it had just come to a halt.
  dog->remainTime = 100.0f;
  dog->currentMotionStatus = DogController::kMotionRun;
  engine.Step(k60);
  EXPECT_EQ(Motion(), 0) << "back from a walk: the first idle";
  std::vector<int> changes;
  int last = 0;
  for (int frame = 1; frame <= 400; ++frame) {
    engine.Step(k60);
    // A new pick equal to the old one does not show here and only lengthens the gap that is seen,
    // so the lower limit of 60 still holds.
    if (dog->currentMotionStatus != last) {
      changes.push_back(frame);
      EXPECT_GE(dog->currentMotionStatus, 1);
      EXPECT_LE(dog->currentMotionStatus, 8);
    }
    last = dog->currentMotionStatus;
  }
  // Without a few changes the spacing loop below would have nothing to compare and pass on its
  // own.
  ASSERT_GE(changes.size(), 3u) << "idles do change";
  for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i] - changes[i - 1], 60);
  EXPECT_EQ(dog->anim->speed, 1.0f);
}

TEST_F(DogControllerTest, APauseFreezesTheDogAndItsMarker) {
  manager->activeIndex = 0;
  engine.Step(k60);
  ParticleSystem* chosen = dog->choosenEffect.Get();
  ASSERT_TRUE(chosen->GetObject().ActiveSelf()) << "shown on the active dog";
  EXPECT_TRUE(chosen->IsPlaying());
  EXPECT_FALSE(other->choosenEffect) << "a dog without a marker is fine";

  dog->AddPath({0, 0, 10}, 0.1f, 0.0f, false);
  engine.Step(k60);
  SystemManager::Instance->pauseIngame = true;
  // One paused frame runs before the position is noted, so the comparison covers only frames that
  // were paused from their start.
  engine.Step(k60);
  const Vec3 at = dog->Position();
  Run(0.5f);
  EXPECT_EQ(dog->Position(), at);
  EXPECT_EQ(dog->anim->speed, 0.0f);
  EXPECT_TRUE(chosen->IsPaused());

  SystemManager::Instance->pauseIngame = false;
  Run(0.1f);
  EXPECT_TRUE(chosen->IsPlaying());
  EXPECT_GT(dog->Position().z, at.z);
  EXPECT_EQ(dog->anim->speed, 3.0f);

  manager->activeIndex = 1;
  engine.Step(k60);
  EXPECT_FALSE(chosen->GetObject().ActiveSelf());
}

// Each case runs the same stretch from the same state and compares the cues heard. The goal
// silences the steps only; the running effects are expected in all three cases.
TEST_F(DogControllerTest, StepsAndRunningEffectsOnLandAndInWater) {
  struct Case {
    const char* what;
    bool inWater;
    bool goaled;
    SEName step;
    EffectType effect;
  };
  const Case cases[] = {
      {"on land", false, false, SEName::DogStep, EffectType::DogRunning},
      {"in water", true, false, SEName::DogStep_Water, EffectType::WaterSplash},
      {"after the goal: no steps", false, true, SEName::DogStep, EffectType::DogRunning},
  };
  // The scene holds no water, so the contact is built by hand from the Ground object with the
  // water layer and passed straight to the trigger methods.
  const TriggerContact water{engine.FindObject("Ground"), nullptr, ObjectController::kWaterLayer, "", nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the cues of the case before, which would otherwise add to this one's counts.
    cues.Clear();
    manager->hasGoaled = c.goaled;
    dog->SetPosition(vec::Zero);
    dog->SetRotation(Quat(1, 0, 0, 0));
    // Restarting this count puts the first step sound at the same distance in each case; a
    // remainder from the last run would shift the steps and could change their number.
    dog->elaplsedTimeForSE = 0.0f;
    dog->ResetPathes();
    dog->dogStatus = S::Staying;
    // The point is far enough off that the dog is still running when the second is over, so no
    // arrival cuts the effects short.
    dog->AddPath({0, 0, 30}, 0.1f, 0.0f, false);
    dog->movingVector = {0, 0, 1};
    // One call is enough for the whole run: the water effect stays until OnTriggerExit sets the
    // kind back to DogRunning.
    if (c.inWater) dog->OnTriggerStay(water);
    Run(1.0f);
    // 6 units in a second: steps at 0.7, 1.7 ... 5.7 units.
    EXPECT_EQ(cues.Frames(c.step).size(), c.goaled ? 0u : 6u);
    const std::vector<ShownEffect> shown = cues.Of(c.effect);
    // This has to be fatal, because the first entry is read below. The effect rings hold 64, so a
    // dozen plays cannot wrap round and be miscounted.
    ASSERT_GE(shown.size(), 9u);
    EXPECT_LE(shown.size(), 11u) << "one per 5 corrected frames or so while running";
    EXPECT_EQ(shown[0].scale, c.inWater ? 1.0f : 0.5f);
    EXPECT_EQ(shown[0].speed, c.inWater ? 1.0f : 10.0f);
    dog->OnTriggerExit(water);
    EXPECT_EQ(dog->effectType, EffectType::DogRunning);
  }
}

}  // namespace
}  // namespace pasture
