// Writing a file the user names: what is written reads back exactly, and a
// device that takes nothing (a full disk) is reported, never passed as done.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A FIFO or a device at the path is refused at once, by reading and by
// replacing, and is still there afterwards; a link is followed by both.
TEST(Files, SpecialFilesAreRefusedAndLinksFollowed) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pasture-files-special";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::uint8_t> record{'{', '}'};
  std::vector<std::uint8_t> back;
  std::string why;
  EXPECT_FALSE(files::ReadBytes(fifo, back, &why)) << "a FIFO is not waited on";
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_FALSE(files::WriteReplacing(fifo, record, &why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "left as it was";

  const std::filesystem::path target = folder / "target";
  const std::filesystem::path link = folder / "link";
  ASSERT_TRUE(files::WriteBytes(target.string(), std::vector<std::uint8_t>{'o', 'l', 'd'}, &why)) << why;
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(files::WriteReplacing(link.string(), record, &why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
  ASSERT_TRUE(files::ReadBytes(link.string(), back, &why)) << why;
  EXPECT_EQ(back, record) << "and reads the new record through it";

  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
  EXPECT_FALSE(files::WriteReplacing((folder / "dangling").string(), record, &why));
  EXPECT_NE(why.find("link to nothing"), std::string::npos) << why;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pasture
