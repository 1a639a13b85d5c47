// The stress scene with 75 sheep, played headless with the frame profile:
// the flock forms behind the shepherd (the scene measures a following flock,
// not sheep standing about), and the profile splits every frame between the
// systems that did the work.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture::scenario {
namespace {

TEST(Crowd, TheFlockFollowsAndTheProfileSplitsEveryFrameBetweenTheSystems) {
  const LabOutput out = RunLab("run Crowd75 --seconds 8 --profile");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["sheep"]["total"], 75);
  EXPECT_EQ(out.summary["sheep"]["grouped"], 75);

  const Json& profile = out.summary["profile"];
  ASSERT_TRUE(profile.is_object()) << "--profile adds the profile";
  EXPECT_EQ(profile["frames"], out.summary["frames"]);
  const Json& systems = profile["systems"];
  // Those that have work in every frame of a walking flock.
  for (const char* busy : {"physics", "navigation", "actors", "animation", "render collection", "drawing"}) {
    ASSERT_TRUE(systems.contains(busy)) << busy;
    EXPECT_GT(systems[busy]["meanMs"].get<double>(), 0.0) << busy;
  }
  for (const char* present : {"camera", "particles", "sound", "interface", "other"}) {
    EXPECT_TRUE(systems.contains(present)) << present;
  }
  double sum = 0.0;
  for (const auto& [name, cost] : systems.items()) {
    EXPECT_GE(cost["maxMs"].get<double>(), cost["meanMs"].get<double>()) << name;
    sum += cost["meanMs"].get<double>();
  }
  EXPECT_NEAR(sum, profile["frame"]["meanMs"].get<double>(), 1e-3) << "the systems add up to the frame";
  EXPECT_GE(profile["frame"]["maxMs"].get<double>(), systems["render collection"]["maxMs"].get<double>());
}

TEST(Crowd, WithoutTheOptionTheSummaryHasNoProfile) {
  const LabOutput out = RunLab("run Crowd75 --seconds 0.5");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_FALSE(out.summary.contains("profile"));
}

}  // namespace
}  // namespace pasture::scenario
