// The save file against a writer killed at random moments: a child process
// saves a new record over and over and is killed (SIGKILL, nothing runs
// after it) a thousand times, at moments spread over its saves; each time
// the file must decipher to exactly the record it held before or the new
// one, and the next boot must clear away the temporary files the kills left.
#include "core/SaveDataManager.h"
#include "platform/files/Files.h"
#include "platform/files/Log.h"
#include "support/SaveFileTools.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace pasture {
namespace {

constexpr int kKills = 1000;
// Saves timed to learn how long one takes here.
constexpr int kTimedSaves = 20;
// A child still running after this has lost its parent's kill. [Units: s]
constexpr unsigned kChildLifetime = 60;

// What the file deciphers to, or "" when it does not.
std::string Stored(const SaveDataManager& _cipher, const std::string& _file) {
  std::vector<std::uint8_t> enciphered;
  std::vector<std::uint8_t> plain;
  if (!files::ReadBytes(_file, enciphered, nullptr) || !_cipher.Decrypt(enciphered, plain, nullptr)) return "";
  return std::string(plain.begin(), plain.end());
}

int Leftovers(const std::string& _folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(_folder)) {
    if (e.path().filename().string().rfind("SaveData.dat.tmp-", 0) == 0) ++n;
  }
  return n;
}

// Saves `_record` again and again until killed; tells the parent through
// `_ready` when it starts.
[[noreturn]] void SaveUntilKilled(SaveDataManager& _manager, const SaveData& _record, int _ready) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  alarm(kChildLifetime);
  _manager.savedata = _record;
  const char byte = 1;
  if (write(_ready, &byte, 1) != 1) _exit(3);
  for (;;) {
    if (!_manager.Save()) _exit(2);
  }
}

TEST(SaveKill, AKilledSaveLeavesTheOldRecordOrTheNewAndBootClearsWhatItLeft) {
  testsupport::TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  log::SetEchoEnabled(false);
  SaveDataManager manager;
  ASSERT_TRUE(manager.LoadCipherSettings());
  manager.fullPath = folder.Path() + "/SaveData";
  const std::string file = manager.FileName();

  // How long a whole save takes on this disk.
  const auto before = std::chrono::steady_clock::now();
  for (int i = 0; i < kTimedSaves; ++i) ASSERT_TRUE(manager.Save());
  const double saveSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count() / kTimedSaves;
  // From the child's start to three saves later: kills before the first
  // rename must find the old record, later ones the new.
  std::uniform_real_distribution<double> moment(0.0, 3.0 * saveSeconds);
  std::mt19937 rng(20261225);

  SaveData old = manager.savedata;
  std::string oldText = old.ToCompactJson();
  ASSERT_EQ(Stored(manager, file), oldText);
  int keptOld = 0;
  int tookNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SaveData next = old;
    next.highScoreStage[static_cast<std::size_t>(kill % SaveData::kStageCount)] = kill % 900 + 1;
    next.clearStage[static_cast<std::size_t>(kill % SaveData::kStageCount)] = (kill % 2) == 0;
    next.volumeSE = kill % 10;
    const std::string nextText = next.ToCompactJson();
    ASSERT_NE(nextText, oldText);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      SaveUntilKilled(manager, next, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "the writer started";
    close(pipeEnds[0]);
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ran until killed, kill " << kill;

    const std::string stored = Stored(manager, file);
    if (stored == oldText) {
      ++keptOld;
    } else {
      ASSERT_EQ(stored, nextText) << "kill " << kill << " left neither the old record nor the new";
      ++tookNew;
      old = next;
      oldText = nextText;
    }
  }
  EXPECT_GT(keptOld, 0) << "no kill came before a save was on disk";
  EXPECT_GT(tookNew, 0) << "no kill came after a save was on disk";
  const int left = Leftovers(manager.fullPath);
  EXPECT_GT(left, 0) << "no kill came in the middle of a save";
  std::printf("kills %d: the old record kept %d times, the new one taken %d times, %d temporary files left\n", kKills,
              keptOld, tookNew, left);

  // The next boot: the leftovers go, the record is the last one on disk.
  SaveDataManager boot;
  ASSERT_TRUE(boot.LoadCipherSettings());
  boot.fullPath = manager.fullPath;
  ASSERT_TRUE(boot.Load());
  EXPECT_EQ(boot.savedata.ToCompactJson(), oldText);
  EXPECT_EQ(Leftovers(manager.fullPath), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
