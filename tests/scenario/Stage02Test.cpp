// The second stage played headless: the autoplay clears it on most seeds and
// brings a perfect on some, keeping the foxes off; nobody playing, the foxes
// eat and the strays stay out, so the shepherd arrives with fewer sheep than
// the autoplay's worst.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr int kClear = 56;
constexpr int kPerfect = 70;
constexpr int kSeeds = 5;

TEST(Stage02, TheAutoplayClearsMostSeedsWithAPerfectAndTheShepherdAloneBringsFewer) {
  std::vector<std::string> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) runs.push_back("run Stage02 --autoplay --seed " + std::to_string(seed));
  runs.push_back("run Stage02 --seed 1");
  const std::vector<LabOutput> outs = RunLabs(runs);

  int clears = 0;
  int perfects = 0;
  int worst = kPerfect + 100;
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    const LabOutput& out = outs[i];
    ASSERT_TRUE(out.parsed);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
    EXPECT_EQ(out.summary["goalReached"], true);
    EXPECT_EQ(out.summary["sheepAmountForClear"], kClear);
    EXPECT_EQ(out.summary["sheepAmountForPerfect"], kPerfect);
    ASSERT_TRUE(out.summary["finalSheepAmount"].is_number());
    if (i + 1 == outs.size()) continue;
    const int amount = out.summary["finalSheepAmount"].get<int>();
    clears += amount >= kClear ? 1 : 0;
    perfects += amount >= kPerfect ? 1 : 0;
    worst = std::min(worst, amount);
  }
  EXPECT_GE(clears, kSeeds - 1);
  EXPECT_GE(perfects, 1);

  const LabOutput& alone = outs.back();
  const int aloneAmount = alone.summary["finalSheepAmount"].get<int>();
  EXPECT_LT(aloneAmount, kClear) << "the strays must be fetched";
  EXPECT_LT(aloneAmount, worst) << "the autoplay must do better than nobody";
  EXPECT_GT(alone.summary["sheep"]["eaten"].get<int>(), 0) << "unchecked, the foxes eat";
}

}  // namespace
}  // namespace pasture::scenario
