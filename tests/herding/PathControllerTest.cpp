// Path markers: the smallest radius, the triangle's hop, squash and spin, the
// ring's width, and what a pause stops.
#include "herding/PathController.h"

#include "common/Quat.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so the squash ends on a known frame

class PathControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { log::SetEchoEnabled(false); }
  void TearDown() override { log::SetEchoEnabled(true); }

  // A marker with a triangle and a ring, under a camera turned 30 degrees
  // (and tilted, which the upright triangle ignores). `fields` are extra
  // PathController values; `triangle` false leaves the marker without one.
  struct Pieces {
    PathController* marker = nullptr;
    Object* triangle = nullptr;
    ParticleSystem* ring = nullptr;
    // True as soon as the scene has loaded, even if the marker was given no triangle: the Triangle
    // object is in the scene either way and only the link to it is left out.
    bool ok() const { return marker != nullptr && triangle != nullptr && ring != nullptr; }
  };

  // `fields` is pasted in after the component's other values, so it must begin with a comma.
  // Loaded values are in place before the first Step, which lets a test start the marker in any
  // state and at any time.
  Pieces Load(const std::string& fields = "", bool triangle = true) {
    const std::string text = std::string(R"({"objects": [
      {"id": "cam", "name": "Camera", "rotation": [20, 30, 0], "components": [{"type": "Camera"}]},
      {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam"}]},
      {"name": "Marker", "components": [{"type": "PathController", "barkingRadius": "ring")") +
                             (triangle ? R"(, "pathTriangle": "tri")" : "") + fields + R"(}],
       "children": [{"id": "tri", "name": "Triangle"},
                    {"id": "ring", "name": "Ring", "components": [{"type": "ParticleSystem", "loop": true}]}]}
    ]})";
    Pieces pieces;
    // A scene that fails to load gives empty pieces, so callers must check ok() before they use a
    // pointer.
    if (engine.Scenes().LoadFromText("Markers", text) == nullptr) return pieces;
    pieces.marker = engine.FindObject("Marker")->GetComponent<PathController>();
    pieces.triangle = engine.FindObject("Triangle");
    pieces.ring = engine.FindObject("Ring")->GetComponent<ParticleSystem>();
    return pieces;
  }
  static float Yaw(const Object& o) { return quat::YawOf(o.Rotation()); }

  Engine engine;
  log::Capture capture;
};

TEST_F(PathControllerTest, RangeIsRaisedToTheSmallestRadius) {
  // The second case shows that a value between 0 and the minimum is raised as well, not just a
  // missing one.
  const std::pair<const char*, float> cases[] = {{"0", 0.05f}, {"0.03", 0.05f}, {"2", 2.0f}};
  for (const auto& [range, expected] : cases) {
    const Pieces p = Load(std::string(R"(, "range": )") + range);
    ASSERT_TRUE(p.ok()) << testing::PrintToString(capture.Errors());
    EXPECT_FLOAT_EQ(p.marker->range, expected) << "range " << range << ", before its first frame";
  }
}

TEST_F(PathControllerTest, SetSquashesThenSpinsFromTheYawItHadAtTheSwitch) {
  const Pieces p = Load();
  ASSERT_TRUE(p.ok()) << testing::PrintToString(capture.Errors());
  // These frames begin at 0, 0.125, 0.25 and 0.375 s, all before 0.4. The fifth begins at 0.5 and
  // makes the switch.
  for (int frame = 1; frame <= 4; ++frame) {
    engine.Step(kDt);
    EXPECT_EQ(p.marker->status, PathStatus::Set) << "frame " << frame << " begins before 0.4 s";
    EXPECT_NEAR(Yaw(*p.triangle), 30.0f, 1e-3f) << "faces along the camera, upright";
  }
  engine.Step(kDt);
  EXPECT_EQ(p.marker->status, PathStatus::Rotate);
  // The switch copies the triangle's yaw into rotationAngle; the spin then counts from that value
  // and no longer follows the camera.
  EXPECT_NEAR(p.marker->rotationAngle, 30.0f, 1e-3f);
  // The time starts again from 0 at the switch and this frame is added to it. Without the restart
  // it would read 0.625.
  EXPECT_FLOAT_EQ(p.marker->animationTime, kDt);
  engine.Step(kDt);
  EXPECT_NEAR(Yaw(*p.triangle), 30.0f, 1e-3f) << "the spin starts where the squash left the triangle";
  // A spin frame shows the angle first and turns it on afterwards. So the sixth frame still shows
  // 30 degrees and the seventh 30 + 22.5 = 52.5.
  engine.Step(kDt);
  EXPECT_NEAR(Yaw(*p.triangle), 30.0f + 180.0f * kDt, 1e-3f);
}

TEST_F(PathControllerTest, SetWithoutATriangleKeepsItsYawForTheSpin) {
  // 77 is far from the camera's 30, so it would be noticed if the switch took a yaw from anywhere
  // when there is no triangle to read.
  const Pieces p = Load(R"(, "rotationAngle": 77)", false);
  ASSERT_TRUE(p.ok()) << testing::PrintToString(capture.Errors());
  for (int frame = 1; frame <= 4; ++frame) engine.Step(kDt);
  EXPECT_EQ(p.marker->status, PathStatus::Set) << "the squash still takes its time";
  engine.Step(kDt);
  EXPECT_EQ(p.marker->status, PathStatus::Rotate);
  EXPECT_EQ(p.marker->rotationAngle, 77.0f);
}

TEST_F(PathControllerTest, TriangleShapeByStateAndTime) {
  struct Case {
    PathStatus status;
    float time;
    Vec3 scale;
    Vec3 offset;
  };
  // The hop moves scale and offset together by up to 0.2 either way. The squash lasts 0.4 s, so
  // 0.1 and 0.3 are its quarter points: the height swings by 0.3 both ways, while the width grows
  // by 0.4 in the first half and stays at 1 in the second.
  const Case cases[] = {
      {PathStatus::Prepare, 0.0f, {1.0f, 0.8f, 1.0f}, {0.0f, -0.2f, 0.0f}},  // lowest point of the hop
      {PathStatus::Prepare, 0.25f, {1.0f, 1.2f, 1.0f}, {0.0f, 0.2f, 0.0f}},  // highest
      {PathStatus::Set, 0.1f, {1.4f, 0.7f, 1.0f}, vec::Zero},                // flattest and widest
      {PathStatus::Set, 0.3f, {1.0f, 1.3f, 1.0f}, vec::Zero},                // stretched up, never narrower
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << static_cast<int>(c.status) << " time " << c.time);
    // The scene text holds the state as a number, hence the cast.
    const Pieces p = Load(R"(, "status": )" + std::to_string(static_cast<int>(c.status)) +
                                  R"(, "animationTime": )" + std::to_string(c.time));
    ASSERT_TRUE(p.ok());
    // The frame draws the shape for the loaded time and only then lets the time run on. Otherwise
    // the highest point of the hop, at 0.25, would be drawn as it is at 0.375.
    engine.Step(kDt);
    const Vec3 scale = p.triangle->LocalScale();
    const Vec3 offset = p.triangle->LocalPosition();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(scale[i], c.scale[i], 1e-4f) << "scale axis " << i;
      EXPECT_NEAR(offset[i], c.offset[i], 1e-4f) << "offset axis " << i;
    }
    // Neither hop nor squash may turn the triangle; in both states it keeps the camera's yaw.
    EXPECT_NEAR(Yaw(*p.triangle), 30.0f, 1e-3f);
  }
}

TEST_F(PathControllerTest, RingShowsTheBarksTrueReachOnTheFlockAndAWaitingBarkSmall) {
  const Pieces p = Load();
  ASSERT_TRUE(p.ok());
  // The ring's art is 15/1.1 across; a bark reaches grouped sheep within
  // half its strength, so the ring is as wide as the strength. Past 6 units
  // across it is drawn fainter, 6 / width, but never below the floor.
  struct Case {
    const char* what;
    float stageRange;  // 0: no dogs in the scene
    float power;
    bool waiting;
    float scale;
    float strength;
  };
  // The strength is 6 / width held between the floor and 1: 6 / 7.5 = 0.8 and 6 / 10 = 0.6, while
  // 6 / 15 = 0.4 is raised to 0.45 and 6 / 5 is cut to 1. The waiting ring is small enough to be
  // drawn at full strength.
  const Case cases[] = {
      {"a full bark of the default range", 0.0f, 15.0f, false, 1.1f, 0.45f},
      {"no bark", 0.0f, 0.0f, false, 0.0f, 1.0f},
      {"half a bark", 0.0f, 7.5f, false, 0.55f, 0.8f},
      {"a light bark at full strength", 0.0f, 5.0f, false, 5.0f * 1.1f / 15.0f, 1.0f},
      {"a stage with a shorter full bark draws it smaller", 10.0f, 10.0f, false, 10.0f * 1.1f / 15.0f, 0.6f},
      {"a bark queued behind another", 10.0f, 10.0f, true, 10.0f * 1.1f / 15.0f * PathController::kWaitingRingShare,
       1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The DogManager stays in the scene once it is made, so the cases without dogs have to come
    // before those with a stage range.
    if (c.stageRange > 0.0f && DogManager::Instance == nullptr) {
      engine.CreateObject("Dogs")->AddComponent<DogManager>()->barkingRange = c.stageRange;
    }
    p.marker->waiting = c.waiting;
    // The power is only stored here; the ring takes its size and strength from it in the next
    // frame.
    p.marker->barkingPower = c.power;
    engine.Step(kDt);
    EXPECT_NEAR(p.ring->GetObject().LocalScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(p.ring->GetObject().LocalScale().z, c.scale, 1e-4f);
    // The ring grows across the ground only, so its vertical scale must stay at 1.
    EXPECT_EQ(p.ring->GetObject().LocalScale().y, 1.0f);
    EXPECT_NEAR(p.ring->alphaScale, c.strength, 1e-4f);
  }
  p.marker->waiting = false;
  // A direct call sets the size without a Step. The scene now has dogs with a full bark of 10, yet
  // a power of 15 still gives 1.1, so the size follows the power itself and not its share of the
  // stage's range.
  p.marker->ApplyEffectScale(15.0f);
  EXPECT_NEAR(p.ring->GetObject().LocalScale().x, 1.1f, 1e-4f) << "at once, between frames";
}

TEST_F(PathControllerTest, PauseFreezesTheMarkerUnlessItAnimatesInPause) {
  for (const bool animationInPause : {false, true}) {
    SCOPED_TRACE(animationInPause ? "animates in pause" : "normal marker");
    // The marker starts in its spinning state, so a change of rotationAngle shows whether it is
    // animated. The bark power gives the ring something to show.
    const Pieces p = Load(R"(, "status": 2, "barkingPower": 15)");
    ASSERT_TRUE(p.ok());
    p.marker->animationInPause = animationInPause;
    engine.Step(kDt);
    ASSERT_TRUE(p.ring->IsPlaying());
    SystemManager::Instance->pauseIngame = true;
    // Read once the pause is on but before any paused frame, so the two frames below account for
    // the whole difference.
    const float angle = p.marker->rotationAngle;
    engine.Step(kDt);
    engine.Step(kDt);
    if (animationInPause) {
      // Two frames of 0.125 s at 180 degrees a second add 45 degrees.
      EXPECT_NEAR(p.marker->rotationAngle, angle + 2 * 180.0f * kDt, 1e-3f);
      EXPECT_TRUE(p.ring->IsPlaying());
    } else {
      EXPECT_EQ(p.marker->rotationAngle, angle) << "no spin while paused";
      EXPECT_TRUE(p.ring->IsPaused());
    }
    // The pause ends in both rounds, so the marker that animates in pause is also checked for
    // carrying on undisturbed.
    SystemManager::Instance->pauseIngame = false;
    engine.Step(kDt);
    EXPECT_TRUE(p.ring->IsPlaying()) << "the ring goes on after the pause";
    EXPECT_GT(p.marker->rotationAngle, angle);
  }
}

}  // namespace
}  // namespace pasture
