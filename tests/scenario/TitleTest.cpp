// The title scene played headless: the walk under the turning sky reaches its
// end volume, which takes the title on as a tap would; from the boot, a first
// start measures before it asks for a touch and stores nothing untouched.
#include "LabRun.h"

#include "../support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pasture::scenario {
namespace {

TEST(TitleScenario, TheWalkEndsInItsVolumeAndTheTitleGoesOnToItsSecondTouch) {
  const std::vector<LabOutput> outs = RunLabs({"run Title --seconds 20 --watch Shepherd",
                                               "run Title --seconds 50 --watch Shepherd --watch Dog"});
  for (const LabOutput& out : outs) {
    ASSERT_TRUE(out.parsed);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
    EXPECT_EQ(out.summary["sheep"]["total"], 7);
    EXPECT_EQ(out.summary["sheep"]["dead"], 0);
  }
  const Json& early = outs[0].summary;
  EXPECT_EQ(early["titleStatus"], 2) << "measured 10 s, now inviting a touch";
  EXPECT_EQ(early["title"]["endToWalk"], false);
  EXPECT_NEAR(early["title"]["rotateSky"].get<double>(), 340.0, 0.05) << "20 degrees in 20 s, wrapped";
  EXPECT_EQ(early["sheep"]["grouped"], 7) << "the flock follows in chains";

  const Json& late = outs[1].summary;
  EXPECT_EQ(late["title"]["endToWalk"], true);
  EXPECT_EQ(late["titleStatus"], 4) << "the entrance has played; waiting for the touch that leaves";
  const Json& shepherd = late["watch"]["Shepherd"];
  EXPECT_NEAR(shepherd[0].get<double>(), 4.95681, 1e-3);
  EXPECT_NEAR(shepherd[2].get<double>(), -8.984885, 1e-3);
  const Json& dog = late["watch"]["Dog"];
  EXPECT_LT(std::hypot(dog[0].get<double>() - 8.27, dog[2].get<double>() + 8.54), 3.0) << "beside the flock";
}

TEST(TitleScenario, AFirstStartReachesTheTitleAndStoresNothingUntouched) {
  testsupport::TempFolder data;
  const LabOutput out = RunLab("run Boot --seconds 25 --data-dir '" + data.Path() + "'");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["gameStatus"], "Title");
  EXPECT_EQ(out.summary["titleStatus"], 2);
  EXPECT_EQ(out.summary["title"]["measuredLevel"], false);
  EXPECT_FALSE(std::filesystem::exists(data.Path() + "/SaveData/SaveData.dat"));
}

}  // namespace
}  // namespace pasture::scenario
