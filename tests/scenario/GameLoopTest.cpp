// The whole game as a new player meets it, played headless from the boot
// with an empty data folder: the title, the menu, Stage01 with its tutorial,
// the results and back to the menu; and what the save file keeps of it.
#include "LabRun.h"

#include "../support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pasture::scenario {
namespace {

TEST(GameLoopScenario, AFreshPlayerClearsTheFirstStageAndTheSaveKeepsIt) {
  testsupport::TempFolder data;
  const LabOutput out = RunLab("run Boot --autoplay --seed 1 --data-dir '" + data.Path() + "'");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["gameStatus"], "MainMenu") << "the run ends when the menu is back";
  EXPECT_EQ(out.summary["stage"], "Stage01") << "the first stage is the only one unlocked";
  ASSERT_TRUE(out.summary["finalSheepAmount"].is_number());
  const int count = out.summary["finalSheepAmount"].get<int>();
  EXPECT_GE(count, out.summary["sheepAmountForClear"].get<int>());
  EXPECT_TRUE(out.summary["result"] == "clear" || out.summary["result"] == "perfect") << out.summary["result"];

  const LabOutput saved = RunLab("save show '" + data.Path() + "/SaveData/SaveData.dat'");
  ASSERT_TRUE(saved.parsed);
  ASSERT_EQ(saved.exitCode, 0);
  const Json& record = saved.summary;
  EXPECT_TRUE(record["playStage"][0].get<bool>());
  EXPECT_TRUE(record["clearStage"][0].get<bool>());
  EXPECT_FALSE(record["clearStage"][1].get<bool>());
  EXPECT_EQ(record["highScoreStage"][0], count) << "the results store the counted sheep";
  EXPECT_TRUE(record["measuredLevel"].get<bool>()) << "the title measured the frame rate";
  EXPECT_EQ(record["graphicLevel"], 0) << "a steady 60 frames per second is the richest level";
  EXPECT_TRUE(record["completeTutorial"].get<bool>());
}

TEST(GameLoopScenario, LeavingAStageFromThePauseScreenForTheMenuIsNoFailure) {
  testsupport::TempFolder data;
  const std::string folder = data.Path() + "/SaveData";
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  testsupport::WriteWhole(data.Path() + "/record.json", R"({"completeTutorial": true, "measuredLevel": true})");
  ASSERT_EQ(RunLab("save write '" + folder + "/SaveData.dat' < '" + data.Path() + "/record.json'").exitCode, 0);
  // Escape opens the pause screen; its menu button sits at (960, 840) of the
  // 1920 x 1080 headless screen.
  const LabOutput out =
      RunLab("run Stage01 --boot --seconds 30 --escape 20 --tap 23:960:840 --data-dir '" + data.Path() + "'");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0) << "the stage was reached, then left as a player leaves it";
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["gameStatus"], "MainMenu");
}

}  // namespace
}  // namespace pasture::scenario
