// The game's boot played headless: to the title with and without a save
// file, past a damaged one, and files that the OpenSSL tool reads back.
#include "LabRun.h"

#include "../support/SaveFileTools.h"
#include "platform/files/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace pasture::scenario {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWhole;
using testsupport::WriteWhole;

// Runs the lab as a separate program on a temporary data folder and judges it by exit code, JSON
// summary and the files left behind. GoogleTest builds a new fixture for each test, so no save
// carries over between tests, while two boots within one test share the folder. The Japanese
// locale is set before any run and gives language index 1 wherever no stored setting overrides it.
class BootScenario : public ::testing::Test {
 protected:
  LabOutput RunBoot() { return RunLab("run Boot --seconds 5 --watch SystemManager --data-dir '" + data.Path() + "'"); }
  std::string SaveFolder() const { return data.Path() + "/SaveData"; }
  std::string SaveFile() const { return SaveFolder() + "/SaveData.dat"; }

  testsupport::TempFolder data;
  testsupport::ScopedLocale japanese{"ja_JP.UTF-8"};
};

// An ASSERT here only leaves this helper; the calling test carries on with its own checks.
void ExpectTitleReached(const LabOutput& out) {
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["gameStatus"], "Title");
  EXPECT_TRUE(out.summary["watch"]["SystemManager"].is_array()) << "the title scene's clock is there";
}

TEST_F(BootScenario, FirstStartReachesTheTitleWithoutWritingASave) {
  const LabOutput out = RunBoot();
  ExpectTitleReached(out);
  EXPECT_EQ(out.summary["languageIndex"], 1) << "the system's language";
  EXPECT_FALSE(fs::exists(SaveFolder()));
}

TEST_F(BootScenario, StoredSettingsWinAndADamagedFileIsKeptAside) {
  fs::create_directories(SaveFolder());
  // Index 3 differs from the locale's 1, so the boot below can only report 3 by reading the stored
  // file.
  WriteWhole(data.Path() + "/record.json", R"({"languageIndex":3})");
  ASSERT_EQ(RunLab("save write '" + SaveFile() + "' < '" + data.Path() + "/record.json'").exitCode, 0);
  LabOutput out = RunBoot();
  ExpectTitleReached(out);
  EXPECT_EQ(out.summary["languageIndex"], 3);

  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string damaged(160, '\0');
  for (char& c : damaged) c = static_cast<char>(random() & 0xff);
  WriteWhole(SaveFile(), damaged);
  out = RunBoot();
  ExpectTitleReached(out);
  EXPECT_EQ(out.summary["languageIndex"], 1) << "defaults with the system's language";
  EXPECT_EQ(ReadWhole(SaveFile() + ".damaged-1"), damaged);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(BootScenario, WrittenFileDeciphersWithOpenSslToTheCompactRecord) {
  std::string text;
  Json settings;
  ASSERT_TRUE(assets::ReadFile(assets::Path("config/save.json"), text, nullptr));
  ASSERT_TRUE(ParseJson(text, settings, nullptr));
  // Only three fields are given, out of order and spaced; the rest must be filled in. The
  // one-entry clearStage grows to twelve, and languageIndex becomes 0 despite the Japanese locale.
  WriteWhole(data.Path() + "/record.json", R"({ "volumeSE": 4, "clearStage": [true], "graphicLevel": 0 })");
  const std::string file = data.Path() + "/written.dat";
  const LabOutput written = RunLab("save write '" + file + "' < '" + data.Path() + "/record.json'");
  ASSERT_EQ(written.exitCode, 0);
  // Compared as text, so field order and the lack of spaces count too.
  const std::string expected =
      R"({"graphicLevel":0,"languageIndex":0,"volumeSE":4,"volumeBGM":7,"measuredLevel":false,)"
      R"("completeTutorial":false,"playStage":[false,false,false,false,false,false,false,false,false,false,)"
      R"(false,false],"clearStage":[true,false,false,false,false,false,false,false,false,false,false,false],)"
      R"("highScoreStage":[0,0,0,0,0,0,0,0,0,0,0,0]})";
  const auto deciphered = testsupport::OpenSsl(true, file, settings["encryptionKey"], settings["encryptionIV"]);
  ASSERT_TRUE(deciphered.has_value());
  EXPECT_EQ(*deciphered, expected);
  const LabOutput shown = RunLab("save show '" + file + "'");
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_EQ(shown.summary.dump(), expected);
  // Plain JSON is refused as a save with 1, an unknown subcommand with 2.
  EXPECT_EQ(RunLab("save show '" + data.Path() + "/record.json'").exitCode, 1);
  EXPECT_EQ(RunLab("save peek '" + file + "'").exitCode, 2);
}

}  // namespace
}  // namespace pasture::scenario
