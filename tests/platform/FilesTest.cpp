// Writing a file the user names: what is written reads back exactly, and a
// device that takes nothing (a full disk) is reported, never passed as done.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pasture {
namespace {

TEST(Files, WriteBytesReadsBackAndReportsAFullDevice) {
  const std::string path = (std::filesystem::temp_directory_path() / "pasture-files-test.bin").string();
  const std::vector<std::uint8_t> bytes(70000, 0x5a);
  std::string why;
  ASSERT_TRUE(files::WriteBytes(path, bytes, &why)) << why;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(files::ReadBytes(path, back, &why)) << why;
  EXPECT_EQ(back, bytes);
  std::filesystem::remove(path);

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  why.clear();
  EXPECT_FALSE(files::WriteBytes("/dev/full", bytes, &why));
  EXPECT_NE(why.find("cannot write /dev/full"), std::string::npos) << why;
}

}  // namespace
}  // namespace pasture
