// The CameraCheck scene played headless: the opening shot follows the walker
// from behind, the camera volume on the route cuts to a shot circling him in
// which play is not allowed, and that gives way to a blend into an overview
// that sweeps across the field and stays.
#include "LabRun.h"

#include "camera/CameraManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture::scenario {
namespace {

constexpr float k60 = 1.0f / 60.0f;

TEST(CameraCheck, TheRoutesVolumeSwitchesFromFollowingToCirclingToTheOverview) {
  log::Capture capture;
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadNow("CameraCheck"), nullptr) << testing::PrintToString(capture.Errors());
  const Object* walker = engine.FindObject("Walker");
  const Object* rig = engine.FindObject("MainCamera");
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(rig, nullptr);
  const auto shown = [] {
    const CameraManager* m = CameraManager::Instance;
    return m != nullptr && m->currentCamera ? m->currentCamera->GetObject().Name() : std::string("-");
  };

  double circleAt = -1.0, overviewAt = -1.0;
  for (int frame = 1; frame <= 20 * 60; ++frame) {
    engine.Step(k60);
    const double t = frame * static_cast<double>(k60);
    const CameraManager& m = *CameraManager::Instance;
    if (frame == 3 * 60) {
      ASSERT_EQ(shown(), "OpeningShot");
      EXPECT_LT(vec::Distance(rig->Position(), walker->Position() + Vec3{4, 5, -9}), 1e-3f);
      EXPECT_TRUE(m.IsPlayable());
    }
    if (circleAt < 0.0 && shown() == "CircleShot") {
      circleAt = t;
      // The volume lies across the route at z = 0.
      EXPECT_NEAR(walker->Position().z, 0.0f, 1.0f);
    }
    if (circleAt > 0.0 && overviewAt < 0.0 && shown() == "CircleShot") {
      // Circling at the shot's radius around the walker's head.
      EXPECT_NEAR(vec::Distance(rig->Position(), walker->Position() + Vec3{0, 1, 0}), 7.6158f, 0.05f);
      EXPECT_FALSE(m.IsPlayable());
    }
    if (overviewAt < 0.0 && m.IsWhileCameraTransition()) overviewAt = t;
  }
  EXPECT_GT(circleAt, 0.0);
  // The circling is held for its 4 s before the overview's blend begins.
  EXPECT_NEAR(overviewAt - circleAt, 4.0, 0.05);
  EXPECT_EQ(shown(), "OverviewShot");
  EXPECT_LT(vec::Distance(rig->Position(), Vec3{14, 16, -14}), 1e-3f);
  EXPECT_TRUE(CameraManager::Instance->IsPlayable());
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture::scenario
