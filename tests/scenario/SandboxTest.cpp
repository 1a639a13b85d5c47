// The Sandbox scene played headless: the walker goes around the wall to its
// goal, and the run reports no error.
#include "LabRun.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pasture::scenario {
namespace {

// Flat: the walker rides the rolling ground, its goal point lies on the plane.
float FlatDistance(const Json& a, const Json& b) {
  const float dx = a[0].get<float>() - b[0].get<float>();
  const float dz = a[2].get<float>() - b[2].get<float>();
  return std::sqrt(dx * dx + dz * dz);
}

TEST(Sandbox, WalkerGoesAroundTheWallToItsGoal) {
  const LabOutput out = RunLab("run Sandbox --seconds 60 --watch Walker --watch WalkerGoal --watch Visitor");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  const Json& watch = out.summary["watch"];
  ASSERT_TRUE(watch["Walker"].is_array());
  ASSERT_TRUE(watch["WalkerGoal"].is_array());
  EXPECT_LT(FlatDistance(watch["Walker"], watch["WalkerGoal"]), 0.5f);
  EXPECT_EQ(out.summary["frames"], 3600);
}

TEST(Sandbox, TheGateSwitchedOnByTheVisitorSendsItAroundTheFence) {
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadNow("Sandbox"), nullptr);
  Object* visitor = engine.FindObject("Visitor");
  const Object* goal = engine.FindObject("VisitorGoal");
  ASSERT_NE(visitor, nullptr);
  // Where the visitor crosses the fence line shows which way it took: through
  // the gap (x near 28) or around the fence's east end (x beyond 34).
  float crossingX = 0.0f;
  float previousZ = visitor->Position().z;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    engine.Step(1.0f / 60.0f);
    const Vec3 p = visitor->Position();
    if (previousZ < 0.0f && p.z >= 0.0f) crossingX = p.x;
    previousZ = p.z;
  }
  EXPECT_TRUE(engine.FindObject("Gate")->ActiveSelf());
  EXPECT_GT(crossingX, 34.0f);
  EXPECT_LT(vec::Distance(vec::Flat(visitor->Position()), vec::Flat(goal->Position())), 0.5f);
}

TEST(Sandbox, SummaryFieldsOfAbsentSystemsAreNull) {
  const LabOutput out = RunLab("run Sandbox --seconds 1");
  ASSERT_TRUE(out.parsed);
  EXPECT_TRUE(out.summary["goalReached"].is_null());
  EXPECT_TRUE(out.summary["sheep"]["grouped"].is_null());
  EXPECT_TRUE(out.summary.contains("enemies"));
}

TEST(Sandbox, BadArgumentsAndMissingScenes) {
  EXPECT_EQ(RunLab("run").exitCode, 2);
  EXPECT_EQ(RunLab("run Sandbox --seconds soon").exitCode, 2);
  EXPECT_EQ(RunLab("fly Sandbox").exitCode, 2);
  const LabOutput missing = RunLab("run NoSuchScene --seconds 1");
  EXPECT_EQ(missing.exitCode, 1);
  ASSERT_TRUE(missing.parsed);
  EXPECT_FALSE(missing.summary["errors"].empty());
}

}  // namespace
}  // namespace pasture::scenario
