// Stages three to twelve played headless, each against its own table row, on
// five seeds: the autoplay clears at least four and brings a perfect on one,
// every sheep it counts ran into the pen; with nobody playing the shepherd
// arrives with too few sheep to clear and fewer than the autoplay's worst,
// and where the row names it the stage's own danger takes its toll (the packs
// eat, the troll's hand throws). On Old Stone Bridge he lowers the mill
// race's drawbridge himself when he reaches its plate. On a stage whose
// second dog matters the autoplay held to one dog clears fewer seeds, at most
// the row's number, and brings fewer sheep home over the seeds.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr int kSeeds = 5;
// Long enough for the slowest walk, waiting nowhere, to end at the goal.
constexpr const char* kAloneSeconds = "600";

struct StageCase {
  const char* scene;
  int clear;
  int perfect;
  // What nobody playing must lose to: a count in the summary's "sheep"
  // (nullptr: the row asks nothing of it).
  const char* toll = nullptr;
  // On a stage built for two dogs, the most seeds one dog alone may clear
  // (-1: the stage is not one).
  int oneDogClearsAtMost = -1;
};

void PrintTo(const StageCase& _case, std::ostream* _out) { *_out << _case.scene; }

struct Tally {
  int clears = 0;
  int perfects = 0;
  int brought = 0;
  int worst = 1 << 20;
};

// Checks the autoplay runs of one row and adds them up. `_pen`: every sheep
// counted must be in the pen (a one-dog run's late stragglers may still be
// walking in after the count is fixed).
Tally Count(const StageCase& _c, const std::vector<std::string>& _runs, const std::vector<LabOutput>& _outs,
            bool _pen) {
  Tally t;
  for (std::size_t i = 0; i < _outs.size(); ++i) {
    SCOPED_TRACE(_runs[i]);
    const LabOutput& out = _outs[i];
    EXPECT_TRUE(out.parsed);
    if (!out.parsed) continue;
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
    EXPECT_EQ(out.summary["goalReached"], true);
    EXPECT_EQ(out.summary["sheepAmountForClear"], _c.clear);
    EXPECT_EQ(out.summary["sheepAmountForPerfect"], _c.perfect);
    EXPECT_GE(out.summary["sheep"]["total"].get<int>(), _c.perfect) << "a perfect must be possible";
    EXPECT_TRUE(out.summary["finalSheepAmount"].is_number());
    if (!out.summary["finalSheepAmount"].is_number()) continue;
    const int amount = out.summary["finalSheepAmount"].get<int>();
    if (_pen) {
      EXPECT_EQ(out.summary["sheep"]["goaled"], amount) << "every sheep counted ran into the pen";
    }
    t.clears += amount >= _c.clear ? 1 : 0;
    t.perfects += amount >= _c.perfect ? 1 : 0;
    t.brought += amount;
    t.worst = std::min(t.worst, amount);
  }
  return t;
}

std::vector<std::string> Seeds(const StageCase& _c, const char* _extra) {
  std::vector<std::string> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    runs.push_back(std::string("run ") + _c.scene + " --autoplay" + _extra + " --seed " + std::to_string(seed));
  }
  return runs;
}

class StagePlayed : public testing::TestWithParam<StageCase> {};

TEST_P(StagePlayed, TheAutoplayClearsMostSeedsWithAPerfectAndNobodyPlayingBringsFewer) {
  const StageCase& c = GetParam();
  const std::vector<std::string> runs = Seeds(c, "");
  const std::string aloneRun = std::string("run ") + c.scene + " --seed 1 --seconds " + kAloneSeconds;
  const std::vector<std::string> oneDog = c.oneDogClearsAtMost >= 0 ? Seeds(c, " --autoplay-dogs 1")
                                                                    : std::vector<std::string>{};
  std::vector<std::string> all = runs;
  all.push_back(aloneRun);
  all.insert(all.end(), oneDog.begin(), oneDog.end());
  const std::vector<LabOutput> outs = RunLabs(all);
  const auto at = [&outs](std::size_t _from, std::size_t _count) {
    return std::vector<LabOutput>(outs.begin() + static_cast<std::ptrdiff_t>(_from),
                                  outs.begin() + static_cast<std::ptrdiff_t>(_from + _count));
  };

  const Tally played = Count(c, runs, at(0, runs.size()), true);
  EXPECT_GE(played.clears, kSeeds - 1);
  EXPECT_GE(played.perfects, 1);

  {
    const LabOutput& alone = outs[runs.size()];
    SCOPED_TRACE(aloneRun);
    ASSERT_TRUE(alone.parsed);
    EXPECT_TRUE(alone.summary["errors"].empty()) << alone.summary["errors"].dump();
    EXPECT_EQ(alone.summary["goalReached"], true);
    ASSERT_TRUE(alone.summary["finalSheepAmount"].is_number());
    const int amount = alone.summary["finalSheepAmount"].get<int>();
    EXPECT_LT(amount, c.clear) << "the strays must be fetched";
    EXPECT_LT(amount, played.worst) << "the autoplay must do better than nobody";
    EXPECT_GT(amount, 0) << "the sheep by the walk join on their own";
    if (c.toll != nullptr) {
      EXPECT_GT(alone.summary["sheep"][c.toll].get<int>(), 0) << "unchecked, the stage's danger takes sheep";
    }
  }

  if (c.oneDogClearsAtMost >= 0) {
    const Tally single = Count(c, oneDog, at(runs.size() + 1, oneDog.size()), false);
    EXPECT_LE(single.clears, c.oneDogClearsAtMost) << "one dog alone must not clear this stage as two do";
    EXPECT_LT(single.clears, played.clears);
    EXPECT_LT(single.brought, played.brought) << "the second dog must bring sheep home";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StagePlayed,
    testing::Values(StageCase{"Stage03", 42, 52}, StageCase{"Stage04", 40, 51}, StageCase{"Stage05", 32, 40},
                    StageCase{"Stage06", 28, 35}, StageCase{"Stage07", 55, 65}, StageCase{"Stage08", 64, 75, "eaten", 2},
                    StageCase{"Stage09", 42, 57, "eaten"}, StageCase{"Stage10", 50, 68, "eaten"},
                    StageCase{"Stage11", 25, 30, "blown"}, StageCase{"Stage12", 55, 65, "blown", 2}),
    [](const testing::TestParamInfo<StageCase>& _info) { return std::string(_info.param.scene); });

}  // namespace
}  // namespace pasture::scenario
