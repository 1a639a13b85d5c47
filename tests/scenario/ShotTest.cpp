// pasture-lab shot as a developer runs it: a PNG of the screen's size, and
// the usual exit codes for broken requests.
#include "LabRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace pasture::scenario {
namespace {

TEST(Shot, WritesAPictureOfTheAskedSize) {
  const auto file = std::filesystem::temp_directory_path() / "pasture-shot-test.png";
  std::filesystem::remove(file);
  const LabOutput out =
      RunLab("shot RenderCheck --at 0.25 --out " + file.string() + " --size 320x180 --level 2");
  ASSERT_EQ(out.exitCode, 0);
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_TRUE(in) << "no PNG written";
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  EXPECT_EQ(header[3], 'G');
  const auto be32 = [&](int at) {
    return static_cast<std::uint32_t>(header[at]) << 24 | static_cast<std::uint32_t>(header[at + 1]) << 16 |
           static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
  };
  EXPECT_EQ(be32(16), 320u);
  EXPECT_EQ(be32(20), 180u);
  std::filesystem::remove(file);
}

// The interface's check scene: every panel, label and control loads, and the
// shaders and fonts it draws with are there (a missing one logs an error,
// which fails the shot).
TEST(Shot, TheInterfaceCheckSceneDrawsCleanly) {
  const auto file = std::filesystem::temp_directory_path() / "pasture-uicheck-test.png";
  const LabOutput out = RunLab("shot UICheck --at 0.5 --out " + file.string() + " --size 480x270");
  EXPECT_EQ(out.exitCode, 0);
  std::filesystem::remove(file);
}

// A stage played by the autoplay up to the picture: the flock is drawn
// walking behind the shepherd, and the run hits no error on the way.
TEST(Shot, AStagePlayedByTheAutoplayDrawsCleanly) {
  const auto file = std::filesystem::temp_directory_path() / "pasture-autoplay-shot-test.png";
  const LabOutput out =
      RunLab("shot Stage01 --autoplay --seed 2 --at 12 --out " + file.string() + " --size 320x180");
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
}

// The effects' check scene: every pooled effect, the rings and the troll's
// warning load and draw (a missing definition, prefab or shader logs an
// error, which fails the shot).
TEST(Shot, TheEffectCheckSceneDrawsCleanly) {
  const auto file = std::filesystem::temp_directory_path() / "pasture-effectcheck-test.png";
  const LabOutput out = RunLab("shot EffectCheck --at 0.6 --out " + file.string() + " --size 480x270");
  EXPECT_EQ(out.exitCode, 0);
  std::filesystem::remove(file);
}

TEST(Shot, BadRequestsExitWithTheirCodes) {
  struct Case {
    const char* arguments;
    int exitCode;
  };
  for (const Case c : {Case{"shot RenderCheck --out /tmp/x.png", 2}, Case{"shot RenderCheck --at 1", 2},
                       Case{"shot RenderCheck --at 1 --out /tmp/x.png --level 7", 2},
                       Case{"shot RenderCheck --at 1 --out /tmp/x.png --size 10", 2},
                       Case{"shot RenderCheck --at 1 --out /tmp/x.png --seed -3", 2},
                       Case{"shot NoSuchScene --at 0 --out /tmp/pasture-none.png", 1}}) {
    EXPECT_EQ(RunLab(c.arguments).exitCode, c.exitCode) << c.arguments;
  }
}

}  // namespace
}  // namespace pasture::scenario
