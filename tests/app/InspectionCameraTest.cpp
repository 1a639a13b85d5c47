// The inspection camera's arithmetic: taking a camera's pose, orbit, pan and
// zoom, checked against what a camera at its pose sees.
#include "app/dev/InspectionCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pasture::dev {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Pixel (origin at the view's centre, y up) of a world point seen by `view`
// with a vertical field of view `fov` in a view `height` pixels high.
Vec2 PixelFromCentre(const InspectionCamera& view, Vec3 world, float fov, float height) {
  const Vec4 c = view.WorldToCamera() * Vec4(world, 1.0f);
  const float perUnit = 0.5f * height / std::tan(0.5f * fov * quat::kDegToRad);
  return {c.x / -c.z * perUnit, c.y / -c.z * perUnit};
}

TEST(InspectionCamera, ResetTakesTheCamerasViewExactly) {
  struct Pose {
    Vec3 position;
    Vec3 euler;  // degrees
    float pivotDistance;
  };
  const Pose poses[] = {
      {{0, 30, -20}, {55, 0, 0}, 36.0f},    // a stage camera looking down the route
      {{12, 8, 4}, {20, -135, 0}, 23.0f},   // turned away, shallow
      {{-3, 60, 5}, {88, 40, 0}, 60.0f},     // nearly straight down
      {{0, 2, 0}, {-10, 90, 0}, 0.0f},      // looking up: no ground, default distance
  };
  Engine engine;
  for (const Pose& p : poses) {
    Object* o = engine.CreateObject("Stage camera");
    o->SetPositionAndRotation(p.position, quat::Euler(p.euler));
    const auto* camera = o->AddComponent<Camera>();
    InspectionCamera view;
    view.ResetTo(p.position, o->Rotation(), p.pivotDistance);
    ExpectNear(view.Position(), p.position, 1e-3f, "position");
    ExpectNear(quat::Forward(view.Rotation()), o->Forward(), 1e-3f, "forward");
    const Mat4 mine = view.WorldToCamera();
    const Mat4 theirs = camera->WorldToCameraMatrix();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(mine[c][r], theirs[c][r], 2e-3f) << c << "," << r;
    }
    const float expected = p.pivotDistance > 0.0f ? p.pivotDistance : InspectionCamera::kDefaultDistance;
    EXPECT_NEAR(view.Distance(), expected, 1e-4f);
  }
}

TEST(InspectionCamera, OrbitTurnsAboutThePivotAndNeverRollsOver) {
  struct Drag {
    Vec2 pixels;
    float yaw;    // expected, from yaw 0, pitch 45
    float pitch;
  };
  const Drag drags[] = {
      {{100, 0}, 30.0f, 45.0f},
      {{-100, 0}, -30.0f, 45.0f},
      {{0, 50}, 0.0f, 60.0f},
      {{0, 1000}, 0.0f, InspectionCamera::kMaxPitch},   // past straight down: held
      {{0, -1000}, 0.0f, InspectionCamera::kMinPitch},  // past the horizon below: held
      {{1300, 0}, 30.0f, 45.0f},                        // 390 degrees: once round and 30
  };
  for (const Drag& d : drags) {
    InspectionCamera view;
    view.ResetTo({0, 10, -10}, quat::Euler({45, 0, 0}), vec::Length(Vec3(0, 10, 10)));
    const Vec3 pivot = view.Pivot();
    view.Orbit(d.pixels);
    EXPECT_NEAR(view.Yaw(), d.yaw, 1e-3f) << d.pixels.x << "," << d.pixels.y;
    EXPECT_NEAR(view.Pitch(), d.pitch, 1e-3f) << d.pixels.x << "," << d.pixels.y;
    ExpectNear(view.Pivot(), pivot, 1e-4f, "pivot");
    EXPECT_NEAR(vec::Length(view.Position() - pivot), view.Distance(), 1e-3f);
    // Still aiming at the pivot.
    ExpectNear(view.Position() + quat::Forward(view.Rotation()) * view.Distance(), pivot, 1e-3f, "aim");
    EXPECT_GT(quat::Up(view.Rotation()).y, 0.0f) << "upright";
  }
}

TEST(InspectionCamera, PanKeepsTheGrabbedPointUnderThePointer) {
  constexpr float kFov = 50.0f;
  constexpr float kHeight = 1080.0f;
  const Vec2 drags[] = {{120, 0}, {0, -80}, {-300, 200}};
  for (const float pitch : {30.0f, 60.0f, 89.0f}) {
    for (const Vec2 d : drags) {
      InspectionCamera view;
      view.ResetTo({5, 20, -15}, quat::Euler({pitch, 25, 0}), 30.0f);
      const Vec3 grabbed = view.Pivot();
      const float distance = view.Distance();
      view.Pan(d, kHeight, kFov);
      const Vec2 at = PixelFromCentre(view, grabbed, kFov, kHeight);
      EXPECT_NEAR(at.x, d.x, 0.01f) << pitch;
      EXPECT_NEAR(at.y, d.y, 0.01f) << pitch;
      EXPECT_NEAR(view.Distance(), distance, 1e-4f) << "panning does not zoom";
    }
  }
}

TEST(InspectionCamera, ZoomScalesTheDistanceWithinItsLimits) {
  InspectionCamera view;
  view.ResetTo({0, 20, -20}, quat::Euler({45, 0, 0}), 28.0f);
  const Vec3 pivot = view.Pivot();
  view.Zoom(2.0f);
  EXPECT_NEAR(view.Distance(), 28.0f * InspectionCamera::kZoomPerNotch * InspectionCamera::kZoomPerNotch, 1e-3f);
  view.Zoom(-2.0f);
  EXPECT_NEAR(view.Distance(), 28.0f, 1e-3f) << "in and out again comes back";
  ExpectNear(view.Pivot(), pivot, 1e-5f, "the pivot stays");
  view.Zoom(200.0f);
  EXPECT_FLOAT_EQ(view.Distance(), InspectionCamera::kMinDistance);
  view.Zoom(-200.0f);
  EXPECT_FLOAT_EQ(view.Distance(), InspectionCamera::kMaxDistance);
  view.Zoom(std::nanf(""));
  view.Orbit({std::nanf(""), 0.0f});
  view.Pan({std::nanf(""), 0.0f}, 1080.0f, 50.0f);
  EXPECT_FLOAT_EQ(view.Distance(), InspectionCamera::kMaxDistance) << "bad input changes nothing";
  ExpectNear(view.Pivot(), pivot, 1e-5f, "bad input changes nothing");
}

}  // namespace
}  // namespace pasture::dev
