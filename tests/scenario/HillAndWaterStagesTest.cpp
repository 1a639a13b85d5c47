// Stages three to seven played headless, each on five seeds: the autoplay
// clears at least four and brings a perfect on one, and with nobody playing
// the shepherd arrives with too few sheep to clear and fewer than the
// autoplay's worst; on Old Stone Bridge he lowers the mill race's
// drawbridge himself when he reaches its plate.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

struct StageCase {
  const char* scene;
  int clear;
  int perfect;
};

void PrintTo(const StageCase& _case, std::ostream* _out) { *_out << _case.scene; }

constexpr int kSeeds = 5;
// Long enough for the slowest walk, waiting nowhere, to end at the goal.
constexpr const char* kAloneSeconds = "600";

class HillAndWaterStages : public testing::TestWithParam<StageCase> {};

TEST_P(HillAndWaterStages, TheAutoplayClearsMostSeedsWithAPerfectAndNobodyPlayingBringsFewer) {
  const StageCase& c = GetParam();
  std::vector<std::string> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    runs.push_back(std::string("run ") + c.scene + " --autoplay --seed " + std::to_string(seed));
  }
  runs.push_back(std::string("run ") + c.scene + " --seed 1 --seconds " + kAloneSeconds);
  const std::vector<LabOutput> outs = RunLabs(runs);

  int clears = 0;
  int perfects = 0;
  int worst = c.perfect + 100;
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    const LabOutput& out = outs[i];
    ASSERT_TRUE(out.parsed);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
    EXPECT_EQ(out.summary["sheepAmountForClear"], c.clear);
    EXPECT_EQ(out.summary["sheepAmountForPerfect"], c.perfect);
    if (i + 1 == outs.size()) continue;
    EXPECT_EQ(out.summary["goalReached"], true);
    ASSERT_TRUE(out.summary["finalSheepAmount"].is_number());
    const int amount = out.summary["finalSheepAmount"].get<int>();
    clears += amount >= c.clear ? 1 : 0;
    perfects += amount >= c.perfect ? 1 : 0;
    worst = std::min(worst, amount);
    // Every sheep counted ran into the pen.
    EXPECT_EQ(out.summary["sheep"]["goaled"], amount);
  }
  EXPECT_GE(clears, kSeeds - 1);
  EXPECT_GE(perfects, 1);

  const LabOutput& alone = outs.back();
  SCOPED_TRACE(runs.back());
  EXPECT_EQ(alone.summary["goalReached"], true);
  ASSERT_TRUE(alone.summary["finalSheepAmount"].is_number());
  const int aloneAmount = alone.summary["finalSheepAmount"].get<int>();
  EXPECT_LT(aloneAmount, c.clear) << "the strays must be fetched";
  EXPECT_LT(aloneAmount, worst) << "the autoplay must do better than nobody";
  EXPECT_GT(aloneAmount, 0) << "the sheep by the walk join on their own";
}

INSTANTIATE_TEST_SUITE_P(Stages, HillAndWaterStages,
                         testing::Values(StageCase{"Stage03", 42, 52}, StageCase{"Stage04", 40, 51},
                                         StageCase{"Stage05", 32, 40}, StageCase{"Stage06", 28, 35},
                                         StageCase{"Stage07", 55, 65}),
                         [](const testing::TestParamInfo<StageCase>& _info) { return std::string(_info.param.scene); });

}  // namespace
}  // namespace pasture::scenario
