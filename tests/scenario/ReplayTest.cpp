// A run recorded and played back: the replay reaches the same end as the run
// (the same sheep home, the same frame for the results), its input is what
// made the difference, and recording the replay again gives the same input.
#include "LabRun.h"

#include "platform/files/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pasture::scenario {
namespace {

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  Json j;
  std::string error;
  EXPECT_TRUE(ParseJson(text.str(), j, &error)) << path << ": " << error;
  return j;
}

TEST(Replay, AStagePlayedBackReachesTheSameEndAsItsRecording) {
  char pattern[] = "/tmp/pasture-replay-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  struct Case {
    const char* scene;
    const char* play;  // how the recorded run is played
  };
  const Case cases[] = {
      {"Stage01", "--autoplay --seed 4"},
      // Through the boot: the tutorial, the texts and a fresh save.
      {"Stage01", "--boot --autoplay --seed 2"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    const std::string tape = dir + "/run" + std::to_string(n) + ".replay";
    const std::string again = dir + "/again" + std::to_string(n++) + ".replay";
    const std::string scene = c.scene;
    const std::vector<LabOutput> outs = RunLabs({"run " + scene + " " + c.play + " --record " + tape});
    const LabOutput& recorded = outs[0];
    ASSERT_TRUE(recorded.parsed);
    ASSERT_EQ(recorded.exitCode, 0);
    const LabOutput replayed = RunLab("run " + scene + " --replay " + tape + " --record " + again);
    ASSERT_TRUE(replayed.parsed);
    EXPECT_EQ(replayed.exitCode, 0);
    EXPECT_TRUE(replayed.summary["errors"].empty()) << replayed.summary["errors"].dump();
    EXPECT_EQ(recorded.summary["goalReached"], true);
    for (const char* key : {"frames", "resultsFrame", "goalReached", "finalSheepAmount", "sheep", "result", "seed"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(replayed.summary[key], recorded.summary[key]);
    }
    // The recording of a replay is the replay: the same input in the same frames.
    EXPECT_EQ(ReadJsonFile(again)["events"], ReadJsonFile(tape)["events"]);
  }
  // Without the recorded input the shepherd walks alone and brings fewer home.
  const LabOutput alone = RunLab("run Stage01 --seed 4");
  const LabOutput played = RunLab("run Stage01 --replay " + dir + "/run0.replay");
  ASSERT_TRUE(alone.parsed && played.parsed);
  EXPECT_LT(alone.summary["finalSheepAmount"].get<int>(), played.summary["finalSheepAmount"].get<int>());
  std::filesystem::remove_all(dir);
}

TEST(Replay, AReplayOfAnotherBuildIsRefusedWithAnExitOfOne) {
  char pattern[] = "/tmp/pasture-replay-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string tape = dir + "/short.replay";
  ASSERT_EQ(RunLab("run Stage01 --seconds 2 --autoplay --record " + tape).exitCode, 0);
  Json j = ReadJsonFile(tape);
  j["version"] = "0.0.0+elsewhere";
  std::ofstream(dir + "/old.replay") << DumpJson(j);
  const LabOutput refused = RunLab("run Stage01 --replay " + dir + "/old.replay");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_FALSE(refused.parsed);  // no summary: the run never started
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pasture::scenario
