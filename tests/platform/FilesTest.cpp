// Writing a file the user names: what is written reads back exactly, and a
// device that takes nothing (a full disk) is reported, never passed as done.
// Reading refuses special files and files past their size limit.
#include "platform/files/Files.h"

#include "platform/files/Assets.h"
#include "platform/files/Limits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Data files (scenes, effects, texts...) and the save file are bounded: one
// larger than its limit is refused before it is read (a sparse gigabyte
// costs nothing to make and would cost a gigabyte to read), with its size in
// the message; one at the limit reads whole.
TEST(Files, FilesPastTheirSizeLimitAreRefusedUnread) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pasture-files-limits";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::uintmax_t size;
    bool reads;
  };
  const Case cases[] = {
      {"at the limit", limits::kMaxDataFileBytes, true},
      {"one byte past it", limits::kMaxDataFileBytes + 1, false},
      {"a sparse gigabyte", std::uintmax_t{1} << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / "data.json").string();
    std::filesystem::remove(path);
    { std::ofstream touch(path); }
    std::filesystem::resize_file(path, c.size);
    std::string text = "old";
    std::string why;
    EXPECT_EQ(assets::ReadFile(path, text, &why), c.reads) << why;
    if (c.reads) {
      EXPECT_EQ(text.size(), c.size);
    } else {
      EXPECT_EQ(text, "old") << "nothing is handed out";
      EXPECT_NE(why.find(std::to_string(c.size) + " bytes"), std::string::npos) << why;
    }
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  bool tooLarge = false;
  const std::string save = (folder / "save.dat").string();
  { std::ofstream touch(save); }
  std::filesystem::resize_file(save, limits::kMaxSaveFileBytes + 1);
  EXPECT_FALSE(files::ReadBytes(save, bytes, &why, limits::kMaxSaveFileBytes, &tooLarge));
  EXPECT_TRUE(tooLarge) << why;

  // A FIFO named as a data file is refused at once, as the save reader does.
  const std::string fifo = (folder / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string text;
  EXPECT_FALSE(assets::ReadFile(fifo, text, &why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pasture
