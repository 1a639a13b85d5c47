// The development views only look: Stage01 played by the autoplay, and the
// enemies' check scene, with every view drawn over every frame end exactly as
// they do without them.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

TEST(DebugViews, EveryViewOnLeavesTheStagesOutcomeAlone) {
  const char* const bases[] = {"run Stage01 --autoplay --seed 2", "run Stage01 --autoplay --seed 5",
                                "run EnemyCheck --autoplay --seconds 45"};
  std::vector<std::string> runs;
  for (const char* base : bases) {
    runs.push_back(base);
    runs.push_back(std::string(base) + " --debug-views all");
  }
  const std::vector<LabOutput> outs = RunLabs(runs);
  for (std::size_t i = 0; i < outs.size(); i += 2) {
    const LabOutput& plain = outs[i];
    const LabOutput& viewed = outs[i + 1];
    ASSERT_TRUE(plain.parsed && viewed.parsed) << runs[i];
    EXPECT_EQ(plain.exitCode, 0) << runs[i];
    EXPECT_EQ(viewed.exitCode, 0) << runs[i + 1] << ": " << viewed.summary["errors"].dump();
    EXPECT_EQ(viewed.summary["debugViews"], "navmesh,paths,chains,triggers,enemies,profile");
    EXPECT_GT(plain.summary["frames"].get<int>(), 600) << runs[i];
    for (const char* key : {"frames", "finalSheepAmount", "sheep", "result", "enemies", "enemiesGone", "goalReached"}) {
      EXPECT_EQ(viewed.summary[key], plain.summary[key]) << key << " of " << runs[i + 1];
    }
  }
}

TEST(DebugViews, AnUnknownViewIsRefusedAsABadArgument) {
  const LabOutput out = RunLab("run Stage01 --seconds 1 --debug-views navmesh,flock");
  EXPECT_EQ(out.exitCode, 2);
}

}  // namespace
}  // namespace pasture::scenario
