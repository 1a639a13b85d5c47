// pasture-lab soak on the first stage: the random hand plays it, pauses it,
// leaves it and comes back, sees its results, and nothing it does loses a
// sheep or logs an error; the same seed plays the same frames again, so a
// finding can be reached again.
#include "LabRun.h"

#include "core/SaveDataManager.h"
#include "platform/files/Log.h"

#include "../support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

// A player past the tutorial, whose guided steps would hold the hand's
// stage for minutes. Written where a soak with --data-dir reads it.
void PlantFinishedTutorial(const std::string& _dataDir) {
  SaveDataManager save;
  ASSERT_TRUE(save.LoadCipherSettings());
  save.fullPath = _dataDir + "/SaveData";
  save.savedata.completeTutorial = true;
  ASSERT_TRUE(save.Save());
}

// What follows from the seed alone (not the wall time or the memory).
Json Played(const Json& _report) {
  Json j = Json::object();
  for (const char* key : {"frames", "input", "stagesPlayed", "resultsShown", "scenesEntered", "screenSeconds",
                          "findingCount", "findings"}) {
    j[key] = _report[key];
  }
  return j;
}

TEST(SoakRun, TheHandGoesRoundTheStageAndTheMenuAndTheSameSeedPlaysTheSameFrames) {
  testsupport::TempFolder first;
  testsupport::TempFolder second;
  PlantFinishedTutorial(first.Path());
  PlantFinishedTutorial(second.Path());
  const std::string soak = "soak Stage01 --frames 20000 --seed 6 --data-dir ";
  const std::vector<LabOutput> outs = RunLabs({soak + first.Path(), soak + second.Path(),
                                               "soak Stage01 --frames 600 --seed 6",
                                               "soak Stage01 --frames 600 --seed 7"});
  for (const LabOutput& out : outs) {
    ASSERT_TRUE(out.parsed);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.summary["findingCount"], 0) << out.summary["findings"].dump();
  }
  const Json& report = outs[0].summary;
  EXPECT_EQ(report["frames"], 20000);
  const Json& input = report["input"];
  for (const char* gesture : {"taps", "holds", "swipes", "buttonPresses"}) {
    EXPECT_GT(input[gesture].get<int>(), 0) << gesture;
  }
  EXPECT_GE(report["resultsShown"].get<int>(), 1) << "a stage was played to its results";
  EXPECT_GE(report["scenesEntered"]["MainMenu"].get<int>(), 1) << "and left for the menu";
  EXPECT_GE(report["stagesPlayed"].get<int>(), 2) << "and played again";
  EXPECT_GT(report["screenSeconds"]["paused"].get<double>(), 0.0);
  EXPECT_EQ(Played(outs[1].summary), Played(report)) << "the same seed, the same play";
  EXPECT_NE(outs[3].summary["input"], outs[2].summary["input"]) << "another seed, another hand";
}

}  // namespace
}  // namespace pasture::scenario
