// Camera shots: each kind's pose over its clock, the clock itself, easing,
// and shots whose followed objects are gone.
#include "camera/CameraControllObject.h"

#include "common/Quat.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace pasture {
namespace {

// A power of two, so that the clock's sums are exact.
constexpr float kDt = 0.125f;
// The square root of one half, which is both the sine and the cosine of 45 degrees.
constexpr float kRoot2 = 0.70710678f;

void ExpectVec(Vec3 actual, Vec3 expected, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Play and Forward work on whatever shot points at, so a test that assigns a new shot redirects
// both. The objects are created through the engine, and gtest builds a new fixture for each test,
// so nothing carries over between tests.
class CameraControllObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = engine.CreateObject("Target");
    target->SetPosition({0.0f, 0.0f, 10.0f});
    stand = engine.CreateObject("Stand");
    stand->SetPosition({5.0f, 0.0f, 0.0f});
    shot = NewShot();
    engine.Step(kDt);  // the frame duration every UpdateAnimation reads
  }
  /// A shot with its defaults, following Target and standing at Stand.
  CameraControllObject* NewShot() {
    // With the objects placed in SetUp, these offsets put the followed aim point at (0, 1, 10) and
    // the followed stand point at (5, 2, -3).
    auto* s = engine.CreateObject("Shot")->AddComponent<CameraControllObject>();
    s->targetObj = target;
    s->cameraObj = stand;
    s->targetOffset = {0.0f, 1.0f, 0.0f};
    s->cameraOffset = {0.0f, 2.0f, -3.0f};
    return s;
  }
  /// The pose after `_frames` updates shows the clock at (_frames - 1) x kDt.
  void Play(int _frames) {
    // Updates the shot directly without stepping the engine, so the frame duration stays the one
    // left by the last Step.
    for (int i = 0; i < _frames; ++i) shot->UpdateAnimation();
  }
  // The extra frame makes up for the pose lagging the clock: 2 s is 16 steps of 0.125 s, and the
  // 17th update shows it. For 0 s the result is 1, the first update.
  static int FramesToShow(float _seconds) { return static_cast<int>(std::lround(_seconds / kDt)) + 1; }
  Vec3 Forward() const { return quat::Forward(shot->currentRotation); }

  Engine engine;
  Object* target = nullptr;
  Object* stand = nullptr;
  CameraControllObject* shot = nullptr;
};

TEST_F(CameraControllObjectTest, EachKindPlacesAndAimsTheCamera) {
  using T = ControllType;
  struct Case {
    const char* name;
    std::function<void(CameraControllObject&)> setUp;
    float at;  ///< seconds of the shot's clock shown
    Vec3 position;
    Vec3 forward;  ///< before normalising
    float fov;
  };
  // The followed aim point T is (0, 1, 10); the followed stand point C is (5, 2, -3).
  const Case cases[] = {
      {"fixed position, fixed aim",
       [](CameraControllObject& s) {
         s.type = T::FixedPosFixedTarget;
         s.cameraPos = {0, 5, -10};
         s.targetPos = {0, 0, 0};
         s.fieldOfView = 40;
       },
       0, {0, 5, -10}, {0, -5, 10}, 40},
      {"fixed position, followed aim",
       [](CameraControllObject& s) {
         s.type = T::FixedPosFollowTarget;
         s.cameraPos = {0, 1, 0};
         s.fieldOfView = 35;
       },
       0, {0, 1, 0}, {0, 0, 1}, 35},
      {"following position, fixed aim",
       [](CameraControllObject& s) {
         s.type = T::FollowPosFixedTarget;
         s.targetPos = {5, 2, 7};
       },
       0, {5, 2, -3}, {0, 0, 1}, 60},
      {"following position, followed aim",
       [](CameraControllObject& s) { s.type = T::FollowPosFollowTarget; },
       0, {5, 2, -3}, {-5, -1, 13}, 60},
      {"circling a fixed pivot, a quarter turn at the end",
       [](CameraControllObject& s) {
         // The pivot is left at the origin. A positive angle turns the way yaw does, from +z
         // towards +x, so the start at z -10 swings to x -10 after 90 degrees while the height of
         // 3 stays.
         s.type = T::RoundPosFixedTarget;
         s.limitTime = 2;
         s.rotateAngle = 90;
         s.startCameraPos = {0, 3, -10};
         s.startFov = 30;
         s.endFov = 50;
       },
       2, {-10, 3, 0}, {10, -3, 0}, 50},
      {"circling a fixed pivot, halfway",
       [](CameraControllObject& s) {
         s.type = T::RoundPosFixedTarget;
         s.limitTime = 2;
         s.rotateAngle = 90;
         s.startCameraPos = {0, 3, -10};
         s.startFov = 30;
         s.endFov = 50;
       },
       1, {-10 * kRoot2, 3, -10 * kRoot2}, {10 * kRoot2, -3, 10 * kRoot2}, 40},
      {"circling the followed aim point: the radius is an offset from it",
       [](CameraControllObject& s) {
         // The start (0, 0, -4) turned by 180 degrees is (0, 0, 4), and adding the aim point (0,
         // 1, 10) gives (0, 1, 14), from where the camera looks back along -z.
         s.type = T::RoundPosFollowTarget;
         s.limitTime = 1;
         s.rotateAngle = 180;
         s.startCameraPos = {0, 0, -4};
         s.startFov = 20;
         s.endFov = 20;
       },
       1, {0, 1, 14}, {0, 0, -1}, 20},
      {"moving position, fixed aim, halfway",
       [](CameraControllObject& s) {
         s.type = T::MovePosFixedTarget;
         s.limitTime = 2;
         s.startCameraPos = {0, 2, 0};
         s.endCameraPos = {10, 2, 0};
         s.targetPos = {5, 2, 10};
         s.startFov = 40;
         s.endFov = 60;
       },
       1, {5, 2, 0}, {0, 0, 1}, 50},
      {"moving position, fixed aim, eased by a quarter sine",
       [](CameraControllObject& s) {
         // Half the time gives a weight of sin(45 degrees), about 0.707, so x is 7.07 and the
         // field of view 54.14. The aim has the same x, so the view is straight along +z only if
         // the position was eased correctly.
         s.type = T::MovePosFixedTarget;
         s.lerpMode = LerpMode::QuarterSin;
         s.limitTime = 2;
         s.startCameraPos = {0, 2, 0};
         s.endCameraPos = {10, 2, 0};
         s.targetPos = {10 * kRoot2, 2, 10};
         s.startFov = 40;
         s.endFov = 60;
       },
       1, {10 * kRoot2, 2, 0}, {0, 0, 1}, 40 + 20 * kRoot2},
      {"moving position, followed aim, at the end",
       [](CameraControllObject& s) {
         s.type = T::MovePosFollowTarget;
         s.limitTime = 2;
         s.startCameraPos = {0, 1, -20};
         s.endCameraPos = {0, 1, 0};
       },
       2, {0, 1, 0}, {0, 0, 1}, 60},
      {"moving position, turning view: the start and end views blend",
       [](CameraControllObject& s) {
         // The end aim is five times as far away as the start aim, which tells the two ways of
         // blending apart. Halfway between the directions +z and +x is 45 degrees, whereas the
         // midpoint of the aim points, (2.5, 0, 0.5), would look almost along +x.
         s.type = T::MovePosMoveTarget;
         s.limitTime = 2;
         s.startCameraPos = {0, 0, 0};
         s.endCameraPos = {0, 0, 0};
         s.startTargetPos = {0, 0, 1};
         s.endTargetPos = {5, 0, 0};
         s.startFov = 30;
         s.endFov = 70;
       },
       1, {0, 0, 0}, {kRoot2, 0, kRoot2}, 50},
      {"set rotation tilted down 30 degrees",
       [](CameraControllObject& s) {
         // Positive pitch looks down: y is -sin(30 degrees) and z is cos(30 degrees).
         s.type = T::FixedPosSetRotation;
         s.cameraPos = {1, 2, 3};
         s.rotation = {30, 0, 0};
         s.fieldOfView = 45;
       },
       0, {1, 2, 3}, {0, -0.5f, 0.8660254f}, 45},
      {"set rotation turned 90 degrees looks along +x",
       [](CameraControllObject& s) {
         s.type = T::FixedPosSetRotation;
         s.rotation = {0, 90, 0};
       },
       0, {0, 0, 0}, {1, 0, 0}, 60},
      {"following position, moving aim, halfway",
       [](CameraControllObject& s) {
         // Halfway, the aim is at (10, 2, 2), which is (5, 0, 5) from the stand point.
         s.type = T::FollowPosMoveTarget;
         s.limitTime = 2;
         s.startTargetPos = {5, 2, 7};
         s.endTargetPos = {15, 2, -3};
         s.startFov = 60;
         s.endFov = 80;
       },
       1, {5, 2, -3}, {5, 0, 5}, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new shot for each case, so that no field set by an earlier case remains.
    shot = NewShot();
    c.setUp(*shot);
    shot->Init();
    Play(FramesToShow(c.at));
    ExpectVec(shot->currentPosition, c.position, "position");
    ExpectVec(Forward(), vec::Normalized(c.forward), "forward");
    EXPECT_NEAR(shot->currentFov, c.fov, 1e-3f);
  }
}


TEST_F(CameraControllObjectTest, TheClockRunsInRealSecondsAndStopsAtTheLimit) {
  shot->type = ControllType::MovePosFixedTarget;
  shot->limitTime = 2;
  shot->startCameraPos = {0, 0, 0};
  shot->endCameraPos = {8, 0, 0};
  shot->targetPos = {4, 0, 10};
  shot->Init();
  Play(1);
  // The first frame shows progress 0: the pose lags the clock by one frame.
  EXPECT_FLOAT_EQ(shot->currentPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(shot->CurrentTime(), kDt);
  // Nine updates in all by now: the pose shows 1 s, half of the limit, while the clock already
  // reads 1.125 s.
  Play(FramesToShow(1) - 1);
  EXPECT_FLOAT_EQ(shot->currentPosition.x, 4.0f);
  EXPECT_FALSE(shot->Finish());
  Play(FramesToShow(2) - FramesToShow(1));
  EXPECT_FLOAT_EQ(shot->currentPosition.x, 8.0f);
  EXPECT_TRUE(shot->Finish());
  // Updates past the limit hold both the end pose and the clock, which stays at exactly 2 s
  // instead of running on.
  Play(20);
  EXPECT_FLOAT_EQ(shot->currentPosition.x, 8.0f);
  EXPECT_FLOAT_EQ(shot->CurrentTime(), 2.0f);
  // Played again, the shot starts over.
  shot->Init();
  EXPECT_FALSE(shot->Finish());
  Play(1);
  EXPECT_FLOAT_EQ(shot->currentPosition.x, 0.0f);
}

TEST_F(CameraControllObjectTest, AFixedShotWithALimitIsHeldForItsTime) {
  shot->type = ControllType::FixedPosFixedTarget;
  shot->cameraPos = {0, 1, 0};
  shot->targetPos = {0, 1, 5};
  shot->limitTime = 0.5f;
  shot->Init();
  // Three updates bring the clock to 0.375 s, and the fourth reaches the limit of 0.5 s.
  Play(3);
  EXPECT_FALSE(shot->Finish());
  Play(1);
  EXPECT_TRUE(shot->Finish());
  ExpectVec(shot->currentPosition, {0, 1, 0}, "position");
}

// The start is 10 units from the pivot on the ground plane and 4 above it. Ending at the start
// would also be true of a shot that stood still, so the angles between successive frames are
// summed to show that it went round.
TEST_F(CameraControllObjectTest, AFullCircleKeepsItsHeightAimsAtThePivotAndEndsWhereItStarted) {
  const Vec3 pivot{2, 0, 3};
  shot->type = ControllType::RoundPosFixedTarget;
  shot->limitTime = 2;
  shot->rotateAngle = 360;
  shot->rotateAxis = {0, 1, 0};
  shot->targetPos = pivot;
  shot->startCameraPos = {2, 4, -7};
  shot->Init();
  float turned = 0.0f;
  Vec3 previous = shot->startCameraPos;
  // Of the 17 frames the first shows the start and adds no angle; the other 16 add 22.5 degrees
  // each, 360 in all.
  for (int i = 0; i < FramesToShow(2); ++i) {
    Play(1);
    const Vec3 p = shot->currentPosition;
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_NEAR(vec::FlatDistance(p, pivot), 10.0f, 1e-3f);
    ExpectVec(Forward(), vec::Normalized(pivot - p), "aims at the pivot");
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. Near 1 acos also magnifies rounding errors, so the sum is compared with a
    // wide tolerance.
    turned += std::acos(std::clamp(vec::Dot(vec::Normalized(vec::Flat(previous - pivot)),
                                            vec::Normalized(vec::Flat(p - pivot))),
                                   -1.0f, 1.0f));
    previous = p;
  }
  EXPECT_NEAR(turned, 2.0f * 3.14159265f, 1e-2f);
  ExpectVec(shot->currentPosition, shot->startCameraPos, "back at the start", 1e-3f);
}

// With a limit of 0 there is no time to divide by, and progress counts as complete: linear and
// half-sine easing both give the end, x 6. Immediate easing holds the start, x -6. The shot is
// finished straight after Init, and further updates leave its clock at 0.
TEST_F(CameraControllObjectTest, AnUntimedShotShowsItsEndAtOnceUnlessItsEasingIsImmediate) {
  struct Case {
    LerpMode easing;
    float x;
  };
  for (const Case c : {Case{LerpMode::Linear, 6.0f}, Case{LerpMode::HalfSin, 6.0f}, Case{LerpMode::Immediate, -6.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.easing));
    shot = NewShot();
    shot->type = ControllType::MovePosFixedTarget;
    shot->lerpMode = c.easing;
    shot->limitTime = 0;
    shot->startCameraPos = {-6, 0, 0};
    shot->endCameraPos = {6, 0, 0};
    shot->targetPos = {0, 0, 10};
    shot->Init();
    EXPECT_TRUE(shot->Finish());
    Play(5);
    EXPECT_FLOAT_EQ(shot->currentPosition.x, c.x);
    EXPECT_FLOAT_EQ(shot->CurrentTime(), 0.0f);
  }
}

TEST_F(CameraControllObjectTest, FollowingShotsTrackTheirObjectsAndKeepTheirLastPoseWhenTheyAreGone) {
  shot->type = ControllType::FollowPosFollowTarget;
  shot->Init();
  Play(1);
  ExpectVec(shot->currentPosition, {5, 2, -3}, "stands at the object");
  // The offsets still apply after the move: the stand point becomes (5, 2, -1) and the aim point
  // (0, 1, 20).
  stand->SetPosition({5, 0, 2});
  target->SetPosition({0, 0, 20});
  Play(1);
  ExpectVec(shot->currentPosition, {5, 2, -1}, "moved with it");
  // Kept from before the objects go, to compare with the rotation after three updates without
  // them.
  const Quat aimed = shot->currentRotation;
  ExpectVec(Forward(), vec::Normalized(Vec3{0, 1, 20} - Vec3{5, 2, -1}), "turned with the aim");
  stand->Destroy();
  target->Destroy();
  engine.Step(kDt);  // destruction takes effect at the end of the frame
  Play(3);
  ExpectVec(shot->currentPosition, {5, 2, -1}, "stays where it was");
  ExpectVec(Forward(), quat::Forward(aimed), "keeps its aim");
}

// A camera standing on its aim point has no direction to look in, so the rotation from the update
// before must survive.
TEST_F(CameraControllObjectTest, AnAimPointOnTheCameraKeepsTheLastRotation) {
  shot->type = ControllType::FixedPosSetRotation;
  // Yaw 90 looks along +x, unlike an unrotated camera's +z, so a rotation that was reset rather
  // than kept would show.
  shot->rotation = {0, 90, 0};
  Play(1);
  shot->type = ControllType::FixedPosFixedTarget;
  shot->targetPos = shot->cameraPos;
  Play(1);
  ExpectVec(Forward(), {1, 0, 0}, "unchanged");
}

}  // namespace
}  // namespace pasture
