// The later stages played headless, each against its own table row: the
// autoplay clears it on all seeds but one at most and brings a perfect on
// one at least; nobody playing, the stage's own danger takes its toll (the
// packs eat, the troll's hand throws) and the shepherd arrives with fewer
// sheep than the autoplay's worst. On a stage whose second dog matters the
// autoplay held to one dog clears fewer seeds, at most the row's number,
// and brings fewer sheep home over the seeds.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr int kSeeds = 5;

struct StageCase {
  const char* scene;
  int clear;
  int perfect;
  // What nobody playing must lose to: the count in the summary's "sheep".
  const char* toll;
  // On a stage built for two dogs, the most seeds one dog alone may clear
  // (-1: the stage is not one).
  int oneDogClearsAtMost = -1;
};

void PrintTo(const StageCase& _case, std::ostream* _out) { *_out << _case.scene; }

class LaterStage : public testing::TestWithParam<StageCase> {};

TEST_P(LaterStage, TheAutoplayClearsMostSeedsWithAPerfectAndTheShepherdAloneBringsFewer) {
  const StageCase& c = GetParam();
  std::vector<std::string> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    runs.push_back(std::string("run ") + c.scene + " --autoplay --seed " + std::to_string(seed));
  }
  runs.push_back(std::string("run ") + c.scene + " --seed 1");
  std::vector<std::string> oneDog;
  for (int seed = 1; c.oneDogClearsAtMost >= 0 && seed <= kSeeds; ++seed) {
    oneDog.push_back(std::string("run ") + c.scene + " --autoplay --autoplay-dogs 1 --seed " + std::to_string(seed));
  }
  std::vector<std::string> all = runs;
  all.insert(all.end(), oneDog.begin(), oneDog.end());
  std::vector<LabOutput> outs = RunLabs(all);
  const std::vector<LabOutput> oneDogOuts(outs.begin() + static_cast<std::ptrdiff_t>(runs.size()), outs.end());
  outs.resize(runs.size());

  int clears = 0;
  int perfects = 0;
  int brought = 0;
  int worst = c.perfect + 1000;
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    const LabOutput& out = outs[i];
    ASSERT_TRUE(out.parsed);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
    EXPECT_EQ(out.summary["goalReached"], true);
    EXPECT_EQ(out.summary["sheepAmountForClear"], c.clear);
    EXPECT_EQ(out.summary["sheepAmountForPerfect"], c.perfect);
    EXPECT_GE(out.summary["sheep"]["total"].get<int>(), c.perfect) << "a perfect must be possible";
    ASSERT_TRUE(out.summary["finalSheepAmount"].is_number());
    if (i + 1 == outs.size()) continue;
    const int amount = out.summary["finalSheepAmount"].get<int>();
    clears += amount >= c.clear ? 1 : 0;
    perfects += amount >= c.perfect ? 1 : 0;
    worst = std::min(worst, amount);
    brought += amount;
  }
  EXPECT_GE(clears, kSeeds - 1);
  EXPECT_GE(perfects, 1);

  const LabOutput& alone = outs.back();
  EXPECT_LT(alone.summary["finalSheepAmount"].get<int>(), worst) << "the autoplay must do better than nobody";
  EXPECT_GT(alone.summary["sheep"][c.toll].get<int>(), 0) << "unchecked, the stage's danger takes sheep";

  int oneDogClears = 0;
  int oneDogBrought = 0;
  for (std::size_t i = 0; i < oneDogOuts.size(); ++i) {
    SCOPED_TRACE(oneDog[i]);
    ASSERT_TRUE(oneDogOuts[i].parsed);
    EXPECT_EQ(oneDogOuts[i].exitCode, 0);
    EXPECT_TRUE(oneDogOuts[i].summary["errors"].empty()) << oneDogOuts[i].summary["errors"].dump();
    ASSERT_TRUE(oneDogOuts[i].summary["finalSheepAmount"].is_number());
    const int amount = oneDogOuts[i].summary["finalSheepAmount"].get<int>();
    oneDogClears += amount >= c.clear ? 1 : 0;
    oneDogBrought += amount;
  }
  if (c.oneDogClearsAtMost >= 0) {
    EXPECT_LE(oneDogClears, c.oneDogClearsAtMost) << "one dog alone must not clear this stage as two do";
    EXPECT_LT(oneDogClears, clears);
    EXPECT_LT(oneDogBrought, brought) << "the second dog must bring sheep home";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, LaterStage,
                         testing::Values(StageCase{"Stage08", 64, 75, "eaten", 2}, StageCase{"Stage09", 42, 57, "eaten"},
                                         StageCase{"Stage10", 50, 68, "eaten"}, StageCase{"Stage11", 25, 30, "blown"},
                                         StageCase{"Stage12", 55, 65, "blown", 2}),
                         [](const testing::TestParamInfo<StageCase>& _info) { return std::string(_info.param.scene); });

}  // namespace
}  // namespace pasture::scenario
