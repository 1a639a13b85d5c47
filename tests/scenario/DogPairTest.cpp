// The autoplay on a stage with two dogs picks the second one as a player
// would, through the key that presses the next dog's button: its recorded
// input carries those presses, played back they reach the same end, and held
// to one dog it never presses the key and brings fewer sheep home.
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

// The key code of Tab in recorded input (input::Key's order).
constexpr int kTabKey = 3;

int TabPresses(const std::string& _path) {
  std::ifstream in(_path);
  std::stringstream text;
  text << in.rdbuf();
  Json tape;
  std::string error;
  EXPECT_TRUE(ParseJson(text.str(), tape, &error)) << _path << ": " << error;
  int presses = 0;
  for (const Json& e : tape["events"]) {
    // [frame, "key", code, pressed]
    if (e.size() == 4 && e[1] == "key" && e[2] == kTabKey && e[3] == 1) ++presses;
  }
  return presses;
}

TEST(DogPair, TheAutoplayPicksTheSecondDogWithTheNextDogKey) {
  char pattern[] = "/tmp/pasture-dogpair-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string both = dir + "/both.replay";
  const std::string one = dir + "/one.replay";
  const std::vector<LabOutput> outs = RunLabs({"run Stage12 --autoplay --seed 2 --record " + both,
                                               "run Stage12 --autoplay --autoplay-dogs 1 --seed 2 --record " + one});
  for (const LabOutput& out : outs) {
    ASSERT_TRUE(out.parsed);
    ASSERT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  }
  // Both dogs are played: many picks back and forth over the walk.
  EXPECT_GE(TabPresses(both), 10);
  EXPECT_EQ(TabPresses(one), 0) << "held to one dog, the autoplay never picks another";
  EXPECT_GT(outs[0].summary["finalSheepAmount"].get<int>(), outs[1].summary["finalSheepAmount"].get<int>());

  // The presses alone, played back, make the picks again: the same end.
  const LabOutput replayed = RunLab("run Stage12 --replay " + both);
  ASSERT_TRUE(replayed.parsed);
  EXPECT_EQ(replayed.summary["finalSheepAmount"], outs[0].summary["finalSheepAmount"]);
  EXPECT_EQ(replayed.summary["frames"], outs[0].summary["frames"]);
  std::filesystem::remove_all(dir);
}

TEST(DogPair, TheDogLimitTakesOneOrTwo) {
  for (const char* bad : {"0", "3", "two", "-1"}) {
    SCOPED_TRACE(bad);
    const LabOutput out = RunLab(std::string("run Stage12 --autoplay --seconds 1 --autoplay-dogs ") + bad);
    EXPECT_EQ(out.exitCode, 2);
  }
}

}  // namespace
}  // namespace pasture::scenario
