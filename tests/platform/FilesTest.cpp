// Writing a file the user names: what is written reads back exactly, and a
// device that takes nothing (a full disk) is reported, never passed as done.
// Reading refuses special files and files past their size limit.
// Replacing a file: what it takes and refuses, and the leftovers of killed
// replacements, which go and take nothing else with them.
#include "platform/files/Files.h"

#include "platform/files/Assets.h"
#include "platform/files/Limits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Whatever stands at the path, the writer takes it only where the reader
// reads a regular file (through any links), leaves everything else as it
// was, and writes through a link without replacing the link.
TEST(Files, ReplacingTakesWhatReadingReadsAndRefusesTheRest) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pasture-files-kinds";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "elsewhere");
  const std::vector<std::uint8_t> old{'o', 'l', 'd'};
  const std::vector<std::uint8_t> record{'n', 'e', 'w'};
  const auto plain = [&](const std::filesystem::path& p) { ASSERT_TRUE(files::WriteBytes(p.string(), old, nullptr)); };
  enum class Kind { Regular, Folder, Fifo };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    bool taken;
    Kind left;  // what the path leads to afterwards
  };
  const Case cases[] = {
      {"nothing yet", [](const std::filesystem::path&) {}, true, Kind::Regular},
      {"a regular file", plain, true, Kind::Regular},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, false, Kind::Folder},
      {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }, false, Kind::Fifo},
      {"a link to a file in another folder",
       [&](const std::filesystem::path& p) {
         plain(folder / "elsewhere" / "target");
         std::filesystem::create_symlink(folder / "elsewhere" / "target", p);
       },
       true, Kind::Regular},
      {"a relative link to a link to a file",
       [&](const std::filesystem::path& p) {
         plain(folder / "elsewhere" / "end");
         std::filesystem::create_symlink("end", folder / "elsewhere" / "middle");
         std::filesystem::create_symlink("elsewhere/middle", p);
       },
       true, Kind::Regular},
      {"a link to a folder",
       [&](const std::filesystem::path& p) {
         std::filesystem::create_directory(folder / "elsewhere" / "dir");
         std::filesystem::create_symlink(folder / "elsewhere" / "dir", p);
       },
       false, Kind::Folder},
      {"a link to a FIFO",
       [&](const std::filesystem::path& p) {
         ::mkfifo((folder / "elsewhere" / "pipe").c_str(), 0600);
         std::filesystem::create_symlink(folder / "elsewhere" / "pipe", p);
       },
       false, Kind::Fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "elsewhere");
    const std::filesystem::path path = folder / "save";
    c.make(path);
    const bool link = std::filesystem::is_symlink(path);
    std::vector<std::uint8_t> back;
    std::string why;
    const bool readable = files::ReadBytes(path.string(), back, &why);
    EXPECT_EQ(readable || !std::filesystem::exists(path), c.taken) << "the reader agrees beforehand: " << why;
    EXPECT_EQ(files::WriteReplacing(path.string(), record, &why), c.taken) << why;
    EXPECT_EQ(std::filesystem::is_symlink(path), link) << "a link stays a link";
    switch (c.left) {
      case Kind::Regular: EXPECT_TRUE(std::filesystem::is_regular_file(path)); break;
      case Kind::Folder: EXPECT_TRUE(std::filesystem::is_directory(path)); break;
      case Kind::Fifo: EXPECT_TRUE(std::filesystem::is_fifo(path)); break;
    }
    if (c.taken) {
      ASSERT_TRUE(files::ReadBytes(path.string(), back, &why)) << why;
      EXPECT_EQ(back, record);
    }
  }
  std::filesystem::remove_all(folder);
}

// Leftovers of killed replacements go, beside the file the writer would
// replace (a link's target); nothing else does, however like them it looks.
TEST(Files, OnlyTheWritersOwnLeftoversAreRemoved) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pasture-files-leftovers";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "real");
  const auto touch = [](const std::filesystem::path& p) { ASSERT_TRUE(files::WriteBytes(p.string(), {}, nullptr)); };
  // A name the writer itself makes, by its own pattern.
  std::string made = (folder / "Save.dat").string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(made.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::vector<std::string> goes = {std::filesystem::path(made).filename().string(), "Save.dat.tmp-Ab3x9Z",
                                         "Save.dat.tmp-000000"};
  const std::vector<std::string> stays = {"Save.dat",           "Save.dat.damaged-1",   "Save.dat.tmp-abc",
                                          "Save.dat.tmp-Ab3x9Z7", "Save.dat.tmp-Ab3x9!", "Save.dat.tmp-",
                                          "Other.dat.tmp-Ab3x9Z", "xSave.dat.tmp-Ab3x9Z", "notes.txt"};
  for (const std::string& n : goes) touch(folder / n);
  for (const std::string& n : stays) touch(folder / n);
  std::filesystem::create_directory(folder / "Save.dat.tmp-FOLDER");
  touch(folder / "notes.txt");
  std::filesystem::create_symlink(folder / "notes.txt", folder / "Save.dat.tmp-LINK01");
  std::string why;
  EXPECT_EQ(files::RemoveReplacingLeftovers((folder / "Save.dat").string(), &why), 3) << why;
  EXPECT_TRUE(why.empty()) << why;
  for (const std::string& n : goes) EXPECT_FALSE(std::filesystem::exists(folder / n)) << n;
  for (const std::string& n : stays) EXPECT_TRUE(std::filesystem::exists(folder / n)) << n;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Save.dat.tmp-FOLDER"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "Save.dat.tmp-LINK01"));

  // Through a link: beside its target, where the writer puts them.
  std::filesystem::create_symlink(folder / "real" / "Kept.dat", folder / "Linked.dat");
  touch(folder / "real" / "Kept.dat");
  touch(folder / "real" / "Kept.dat.tmp-q1W2e3");
  touch(folder / "Linked.dat.tmp-q1W2e3");
  EXPECT_EQ(files::RemoveReplacingLeftovers((folder / "Linked.dat").string(), &why), 1) << why;
  EXPECT_FALSE(std::filesystem::exists(folder / "real" / "Kept.dat.tmp-q1W2e3"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Linked.dat.tmp-q1W2e3")) << "never made by the writer";
  EXPECT_TRUE(std::filesystem::exists(folder / "real" / "Kept.dat"));

  EXPECT_EQ(files::RemoveReplacingLeftovers((folder / "none" / "Save.dat").string(), &why), 0)
      << "no folder, nothing to do";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pasture
