// The window's place and size between runs: what is written reads back, no
// file is the defaults without a word, and a damaged file is the defaults
// with one warning that names it.
#include "app/desktop/WindowSettings.h"
#include "platform/files/Limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pasture::desktop {
namespace {

// Writes window settings to a temporary folder and reads them back, then puts damaged text in the
// same file and expects the defaults with a warning. Each test gets a new folder, and the path
// comes from WindowSettingsFile(), so the file's name is not repeated here. ReadWindowSettings()
// returns true for a missing file and false for a bad one; in both cases the settings end up as
// the defaults.
class WindowSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pasture-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = WindowSettingsFile(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  std::string path_;
};

TEST_F(WindowSettingsFileTest, WhatIsWrittenReadsBackAndNoFileIsTheDefaults) {
  WindowSettings read;
  std::string warning;
  EXPECT_TRUE(ReadWindowSettings(path_, read, warning));
  EXPECT_EQ(read, WindowSettings{});
  EXPECT_TRUE(warning.empty());

  // The first sets every value, with a negative x for a window partly off the left edge; the
  // second leaves all but the size at the defaults. Since `read` is reused, the second pass also
  // shows that nothing of the first stays behind.
  for (const WindowSettings& s : {WindowSettings{1600, 900, true, -40, 25, true}, WindowSettings{800, 600}}) {
    std::string error;
    ASSERT_TRUE(WriteWindowSettings(path_, s, error)) << error;
    EXPECT_TRUE(ReadWindowSettings(path_, read, warning)) << warning;
    EXPECT_EQ(read, s);
  }
}

TEST_F(WindowSettingsFileTest, ADamagedFileGivesTheDefaultsAndOneWarningNamingIt) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Most texts break one value and keep the rest good, so the warning must name that value. The
  // last is one byte over the limit.
  const Case cases[] = {
      {"not JSON", "width=1280", "window settings"},
      {"cut short", "{\"width\": 1280, \"hei", "window settings"},
      {"a list", "[1280, 720]", "not a JSON object"},
      {"too narrow", R"({"width": 10, "height": 720, "fullscreen": false})", "\"width\" is 10, outside 320"},
      {"too tall", R"({"width": 1280, "height": 99999999, "fullscreen": false})", "\"height\" is 99999999"},
      {"size as text", R"({"width": "1280", "height": 720, "fullscreen": false})", "\"width\" is not a whole"},
      {"fullscreen as a number", R"({"width": 1280, "height": 720, "fullscreen": 1})", "\"fullscreen\" is not true"},
      {"x without y", R"({"width": 1280, "height": 720, "fullscreen": false, "x": 5})", "\"y\" is not a whole"},
      {"far away", R"({"width": 1280, "height": 720, "fullscreen": false, "x": 5, "y": -1e9})", "\"y\" is not"},
      {"too large", std::string(static_cast<std::size_t>(limits::kMaxSettingsBytes) + 1, ' '), "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Truncating drops the previous case's text, which could otherwise trail behind a shorter one.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.text;
    // Starts unlike the defaults in every value, so the comparison below proves that a failed read
    // sets them and does not just leave `read` alone.
    WindowSettings read{1, 2, true, 3, 4, true};
    std::string warning;
    EXPECT_FALSE(ReadWindowSettings(path_, read, warning));
    EXPECT_EQ(read, WindowSettings{});
    EXPECT_NE(warning.find(path_), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.message), std::string::npos) << warning;
    EXPECT_NE(warning.find("using the defaults"), std::string::npos) << warning;
  }
  // A folder where the file should be: refused at once, not read.
  std::filesystem::remove(path_);
  std::filesystem::create_directory(path_);
  WindowSettings read;
  std::string warning;
  EXPECT_FALSE(ReadWindowSettings(path_, read, warning));
  EXPECT_EQ(read, WindowSettings{});
}

}  // namespace
}  // namespace pasture::desktop
