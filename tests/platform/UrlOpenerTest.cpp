// The web-page opener: which addresses it takes (https, and the game's own
// files under the assets folder as file:// addresses) and which it refuses,
// and that without a window it only records what it was asked to open.
#include "platform/files/Assets.h"
#include "platform/files/Log.h"
#include "platform/window/Window.h"
#include "support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pasture {
namespace {

// Each test gets its own temporary folder, whose assets subfolder becomes the game's assets root.
// The file outside.html lies beside that subfolder and does exist, so an address that leads to it
// has to be refused for where it lies and not because nothing is there.
class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so the old one is kept here and put back in
    // TearDown for later tests.
    before = assets::Root();
    std::filesystem::create_directories(root.Path() + "/assets/privacy");
    std::filesystem::create_directories(root.Path() + "/assets/with space");
    testsupport::WriteWhole(root.Path() + "/assets/privacy/en.html", "<p>hi</p>");
    testsupport::WriteWhole(root.Path() + "/assets/with space/page.html", "<p>hi</p>");
    testsupport::WriteWhole(root.Path() + "/outside.html", "<p>not ours</p>");
    assets::SetRoot(root.Path() + "/assets");
    ClearLastOpenedUrl();
    log::SetEchoEnabled(false);
  }
  void TearDown() override {
    assets::SetRoot(before);
    log::SetEchoEnabled(true);
    ClearLastOpenedUrl();
  }
  // FileUrl escapes the path, so "with space/page.html" arrives as "with%20space/page.html" and
  // has to be decoded before the file can be found.
  std::string AssetsUrl(const std::string& relative) { return FileUrl(root.Path() + "/assets/" + relative); }

  testsupport::TempFolder root;
  std::string before;
};

TEST_F(UrlOpenerTest, TakesHttpsAndTheGamesOwnFilesOnly) {
  struct Case {
    std::string address;
    bool openable;
  };
  // The rows that end in % and %00 are joined by hand, because FileUrl would turn the % into %25
  // and the broken escape would never reach the check.
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"https://example.org", true},
      {AssetsUrl("privacy/en.html"), true},
      {AssetsUrl("with space/page.html"), true},
      {"http://example.org/privacy", false},
      {"https://", false},
      {"https://user@example.org/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nx", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"ftp://example.org/x", false},
      {"", false},
      {AssetsUrl("privacy/missing.html"), false},
      {AssetsUrl("privacy"), false},
      {AssetsUrl("../outside.html"), false},
      {AssetsUrl("privacy/%2e%2e/%2e%2e/outside.html"), false},
      {FileUrl(root.Path() + "/outside.html"), false},
      {"file://" + root.Path() + "/assets/privacy/en.html%", false},
      {"file://" + root.Path() + "/assets/privacy/en.html%00", false},
      {"file://relative/en.html", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a reason found below was written for this address.
    std::string why;
    EXPECT_EQ(IsOpenableUrl(c.address, &why), c.openable) << c.address << ": " << why;
    if (!c.openable) {
      EXPECT_FALSE(why.empty()) << c.address;
    }
  }
}

TEST_F(UrlOpenerTest, FileAddressesEscapeWhatIsNotPlain) {
  EXPECT_EQ(FileUrl("/a/b c/d%e.html"), "file:///a/b%20c/d%25e.html");
  // The character is three bytes in UTF-8, and each byte gets its own escape in capital hex
  // digits.
  EXPECT_EQ(FileUrl("/x/\xE6\x97\xA5.html"), "file:///x/%E6%97%A5.html");
}

TEST_F(UrlOpenerTest, WithoutAWindowAnAcceptedAddressIsOnlyRecorded) {
  log::Capture capture;
  const std::string page = AssetsUrl("privacy/en.html");
  EXPECT_TRUE(OpenUrl(page));
  EXPECT_EQ(LastOpenedUrl(), page);
  // This comes after an accepted address, so the record has something to lose if a refusal were to
  // clear or overwrite it.
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(LastOpenedUrl(), page) << "a refused address is not recorded";
  EXPECT_TRUE(capture.Contains("not opening", log::Level::Warning));
}

}  // namespace
}  // namespace pasture
