// The save file: its exact bytes against the OpenSSL tool, round trips, the
// key texts' padding, the first start's language, damaged and partial files,
// and saves that fail half-way.
#include "core/SaveDataManager.h"
#include "platform/files/Limits.h"

#include "platform/files/Assets.h"
#include "platform/scene/Engine.h"
#include "platform/files/Files.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/files/Storage.h"
#include "support/SaveFileTools.h"
#include "support/SaveFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace pasture {

// Has to be in the namespace of SaveData, where GoogleTest finds it by argument-dependent lookup.
// A failed comparison then prints the record as JSON instead of raw bytes.
void PrintTo(const SaveData& s, std::ostream* os) { *os << s.ToCompactJson(); }

namespace {

using testsupport::ReadWhole;
using testsupport::WriteWhole;

// The record of a first start on an English system, as the file holds it.
constexpr const char* kNewRecordJson =
    R"({"graphicLevel":1,"languageIndex":0,"volumeSE":7,"volumeBGM":7,"measuredLevel":false,)"
    R"("completeTutorial":false,"playStage":[false,false,false,false,false,false,false,false,false,false,false,)"
    R"(false],"clearStage":[false,false,false,false,false,false,false,false,false,false,false,false],)"
    R"("highScoreStage":[0,0,0,0,0,0,0,0,0,0,0,0]})";

// A manager from Start() has its cipher settings loaded, which Save, Load and PlantFile depend on.
// One that is built without the engine has to call LoadCipherSettings itself before it can
// encrypt.
class SaveDataManagerTest : public testsupport::SaveFolderTest {
 protected:
  // A manager past its first frame, as the boot scene has it.
  SaveDataManager* Start() {
    auto* m = engine.CreateObject("Save")->AddComponent<SaveDataManager>();
    engine.Step(1.0f / 60);
    return m;
  }
  std::string SaveFile() const { return folder.Path() + "/SaveData/SaveData.dat"; }
  // The directory iterator throws if the SaveData folder does not exist, so a save or
  // create_directories has to come first.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() + "/SaveData")) {
      names.push_back(e.path().filename().string());
    }
    // Directory order is unspecified, and callers compare the result with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Enciphers `plain` under the build's texts and puts it where the game looks.
  void PlantFile(SaveDataManager& m, const std::string& plain) {
    std::vector<std::uint8_t> bytes;
    // A failed assertion leaves this helper but not the test that called it, so callers still
    // assert on the Load that follows.
    ASSERT_TRUE(m.Encrypt(std::vector<std::uint8_t>(plain.begin(), plain.end()), bytes, nullptr));
    std::filesystem::create_directories(folder.Path() + "/SaveData");
    WriteWhole(SaveFile(), std::string(bytes.begin(), bytes.end()));
  }
};

// Compares in both directions. Deciphering the game's file shows that the record inside is right;
// enciphering the same record with the tool shows that the file is the bare cipher text, with no
// header or trailer of the game's own.
TEST_F(SaveDataManagerTest, FileIsTheOpenSslCipherOfTheCompactRecord) {
  // The build's own settings, read here without the game's code.
  Json settings;
  std::string text;
  ASSERT_TRUE(assets::ReadFile(assets::Path("config/save.json"), text, nullptr));
  ASSERT_TRUE(ParseJson(text, settings, nullptr));
  const std::string key = settings["encryptionKey"];
  const std::string iv = settings["encryptionIV"];
  // 32 bytes is the key length of AES-256. A shorter text would be padded by the game but not by
  // the tool, and the two would then use different keys.
  ASSERT_EQ(key.size(), 32u) << "the key text needs no padding, so the tool takes it as it is";
  ASSERT_EQ(iv.size(), 16u);

  SaveDataManager* m = Start();
  ASSERT_TRUE(m->Save());
  // The first argument chooses the direction: true deciphers, false enciphers.
  const auto deciphered = testsupport::OpenSsl(true, SaveFile(), key, iv);
  ASSERT_TRUE(deciphered.has_value()) << "openssl could not decipher the file";
  EXPECT_EQ(*deciphered, kNewRecordJson);

  const std::string plainFile = folder.Path() + "/plain.json";
  WriteWhole(plainFile, kNewRecordJson);
  const auto enciphered = testsupport::OpenSsl(false, plainFile, key, iv);
  ASSERT_TRUE(enciphered.has_value());
  EXPECT_EQ(ReadWhole(SaveFile()), *enciphered);
  // AES works in blocks of 16 bytes, so a sound file is a whole number of them.
  EXPECT_EQ(ReadWhole(SaveFile()).size() % 16, 0u);
}

// Level 4, volumes 0 and 10 and score 999 are the ends of the ranges that Load clamps to, so this
// also shows that the limits themselves are allowed.
TEST_F(SaveDataManagerTest, RecordReadsBackEqual) {
  SaveDataManager* m = Start();
  m->savedata.graphicLevel = 4;
  m->savedata.languageIndex = 3;
  m->savedata.volumeSE = 0;
  m->savedata.volumeBGM = 10;
  m->savedata.measuredLevel = true;
  m->savedata.playStage[0] = m->savedata.playStage[11] = true;
  m->savedata.clearStage[5] = true;
  m->savedata.highScoreStage[5] = 64;
  m->savedata.highScoreStage[11] = 999;
  const SaveData saved = m->savedata;
  ASSERT_TRUE(m->Save());
  // Wiped first, so that a Load which did nothing could not pass on the values still in memory.
  m->savedata = SaveData{};
  ASSERT_TRUE(m->Load());
  EXPECT_EQ(m->savedata, saved);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(SaveDataManagerTest, KeyAndVectorTextsArePaddedWithDotsOrCut) {
  struct Case {
    std::string key, iv, usedKey, usedIv;
  };
  const std::string k32 = "abcdefghijklmnopqrstuvwxyz012345";
  const std::string v16 = "ABCDEFGHIJKLMNOP";
  // 31 characters gain one dot and 33 lose their last, and likewise 15 and 17 for the vector. A
  // stored file can be read just as long as this rule stays the same.
  const Case cases[] = {
      {k32.substr(0, 31), v16.substr(0, 15), k32.substr(0, 31) + ".", v16.substr(0, 15) + "."},
      {k32, v16, k32, v16},
      {k32 + "6", v16 + "Q", k32, v16},
      {"", "", std::string(32, '.'), std::string(16, '.')},
  };
  // Needs no engine or settings, because the texts are passed in.
  SaveDataManager m;
  for (const Case& c : cases) {
    crypto::AesCipher aes;
    m.SetAesParams(aes, c.key, c.iv);
    EXPECT_EQ(std::string(aes.key.begin(), aes.key.end()), c.usedKey) << c.key;
    EXPECT_EQ(std::string(aes.iv.begin(), aes.iv.end()), c.usedIv) << c.iv;
    // Sizes are in bits: 32 bytes of key and 16 bytes of block.
    EXPECT_EQ(aes.keySize, 256);
    EXPECT_EQ(aes.blockSize, 128);
  }
}

TEST_F(SaveDataManagerTest, FirstStartTakesTheSystemLanguageAndAStoredFileOverridesIt) {
  struct Case {
    const char* locale;
    int languageIndex;
  };
  // The two Chinese entries differ by region alone, so the language code is not enough to choose.
  // A language without a resource falls back to 0.
  const Case cases[] = {{"en_US", 0}, {"ja_JP.UTF-8", 1}, {"vi_VN", 2}, {"zh_CN", 3}, {"zh_TW", 4}, {"de_DE", 0}};
  for (const Case& c : cases) {
    // Set before Start, because the manager takes the language as it starts. The scope ends with
    // each round, so one locale does not reach the next.
    testsupport::ScopedLocale system(c.locale);
    SaveDataManager* m = Start();
    EXPECT_FALSE(m->Load()) << "no file yet";
    EXPECT_EQ(m->savedata.languageIndex, c.languageIndex) << c.locale;
    // The old manager has to be gone before the next round makes another; the extra frame lets the
    // removal take effect.
    m->GetObject().Destroy();
    engine.Step(1.0f / 60);
  }
  testsupport::ScopedLocale japanese("ja_JP");
  SaveDataManager* m = Start();
  // The system language is index 1 here and the file says 4, so the result shows which of them
  // wins.
  PlantFile(*m, R"({"languageIndex":4})");
  ASSERT_TRUE(m->Load());
  EXPECT_EQ(m->savedata.languageIndex, 4);
}

TEST_F(SaveDataManagerTest, DamagedFileIsKeptAsideAndTheDefaultsStay) {
  SaveDataManager* m = Start();
  std::vector<std::uint8_t> sound;
  const std::string record = kNewRecordJson;
  ASSERT_TRUE(m->Encrypt(std::vector<std::uint8_t>(record.begin(), record.end()), sound, nullptr));
  SaveDataManager foreign;
  // This manager never enters the engine, so it loads its settings by hand. The key is replaced
  // afterwards, or loading would put the build's own back.
  ASSERT_TRUE(foreign.LoadCipherSettings());
  foreign.encryptionKey = "SomeoneElsesKey";
  std::vector<std::uint8_t> wrongKey;
  ASSERT_TRUE(foreign.Encrypt(std::vector<std::uint8_t>(record.begin(), record.end()), wrongKey, nullptr));
  // A fixed seed gives the same bytes in every run. 96 bytes are six whole blocks, so the length
  // alone does not give the file away as damaged.
  std::mt19937 random(7);
  std::string noise(96, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xff);
  auto cipherOf = [&](const std::string& plain) {
    std::vector<std::uint8_t> out;
    // EXPECT rather than ASSERT, because ASSERT returns nothing and cannot be used in a lambda
    // that returns a value.
    EXPECT_TRUE(m->Encrypt(std::vector<std::uint8_t>(plain.begin(), plain.end()), out, nullptr));
    return std::string(out.begin(), out.end());
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 40 bytes cut the third block in half, while 48 are three whole blocks and so pass a check on
  // length. The NUL cases make sure the text is not read as ending at the first NUL. The oversized
  // record drops its last brace, adds a member and closes again, so it is valid JSON and its size
  // is all that counts against it.
  const Case cases[] = {
      {"empty", ""},
      {"truncated inside a block", std::string(sound.begin(), sound.begin() + 40)},
      {"truncated at a block", std::string(sound.begin(), sound.begin() + 48)},
      {"random bytes", noise},
      {"another key", std::string(wrongKey.begin(), wrongKey.end())},
      {"sound cipher, broken JSON", cipherOf(R"({"graphicLevel":1,"languageIndex")")},
      {"sound cipher, JSON that is no record", cipherOf("[1,2,3]")},
      {"sound cipher, not UTF-8", cipherOf("{\"graphicLevel\":1,\"x\":\"\xff\xfe\"}")},
      {"sound cipher, a NUL after the record", cipherOf(record + std::string(1, '\0') + "junk")},
      {"sound cipher, a NUL ending the record", cipherOf(record + std::string(1, '\0'))},
      {"sound cipher, far larger than a record",
       cipherOf(record.substr(0, record.size() - 1) + ",\"pad\":\"" + std::string(limits::kMaxSaveFileBytes, 'x') + "\"}")},
  };
  std::filesystem::create_directories(folder.Path() + "/SaveData");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture.Clear();
    m->savedata.graphicLevel = 3;  // what is in force before the load stays
    WriteWhole(SaveFile(), c.bytes);
    EXPECT_FALSE(m->Load());
    EXPECT_EQ(m->savedata.graphicLevel, 3);
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    // The number goes up with each damaged file, from 1 to 11, because the earlier copies are
    // still in the folder.
    const std::string aside = SaveFile() + ".damaged-" + std::to_string(++n);
    EXPECT_EQ(ReadWhole(aside), c.bytes) << "earlier damaged files are not overwritten";
    // A damaged file is a warning and not an error: the game can carry on with the values it has.
    EXPECT_TRUE(capture.Contains("damaged", log::Level::Warning));
    EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
  }
  ASSERT_TRUE(m->Save());
  // One copy for each case and the newly saved file, 12 names in all.
  EXPECT_EQ(FolderNames().size(), std::size(cases) + 1);
}

// A file that deciphers to a JSON object is accepted, however little it holds, and each value is
// judged by itself. One bad value costs that value, not the player's whole record.
TEST_F(SaveDataManagerTest, PartialRecordsKeepDefaultsAndAreFittedToRange) {
  struct Case {
    const char* what;
    const char* json;
    void (*expect)(const SaveData&);
  };
  const Case cases[] = {
      {"empty record", "{}", [](const SaveData& s) { EXPECT_EQ(s, SaveData{}); }},
      {"one key, the others default", R"({"volumeBGM":3})",
       [](const SaveData& s) {
         SaveData expected;
         expected.volumeBGM = 3;
         // Compares the whole record, so a change to any other field would show as well.
         EXPECT_EQ(s, expected);
       }},
      {"keys in another order", R"({"highScoreStage":[5],"completeTutorial":true,"graphicLevel":0})",
       [](const SaveData& s) {
         // The 5 is the single element of a short array, the score of the first stage, and not an
         // index.
         EXPECT_EQ(s.highScoreStage[0], 5);
         EXPECT_TRUE(s.completeTutorial);
         EXPECT_EQ(s.graphicLevel, 0);
       }},
      {"short arrays are filled", R"({"playStage":[true,true],"clearStage":[true]})",
       [](const SaveData& s) {
         EXPECT_TRUE(s.playStage[1]);
         EXPECT_FALSE(s.playStage[2]);
         EXPECT_TRUE(s.clearStage[0]);
         EXPECT_FALSE(s.clearStage[11]);
       }},
      {"long arrays are cut", R"({"highScoreStage":[1,2,3,4,5,6,7,8,9,10,11,12,13,14]})",
       [](const SaveData& s) { EXPECT_EQ(s.highScoreStage[11], 12); }},
      {"values out of range are clamped",
       R"({"graphicLevel":9,"languageIndex":-2,"volumeSE":11,"volumeBGM":-1,"highScoreStage":[-5,5000]})",
       [](const SaveData& s) {
         // Values move to the nearest limit: 9 to 4, -2 to 0, 11 to 10, -1 to 0, -5 to 0 and 5000
         // to 999.
         EXPECT_EQ(s.graphicLevel, 4);
         EXPECT_EQ(s.languageIndex, 0);
         EXPECT_EQ(s.volumeSE, 10);
         EXPECT_EQ(s.volumeBGM, 0);
         EXPECT_EQ(s.highScoreStage[0], 0);
         EXPECT_EQ(s.highScoreStage[1], 999);
       }},
      {"values of the wrong kind keep the default",
       R"({"graphicLevel":"3","measuredLevel":1,"playStage":[1,true],"clearStage":true,"unknown":2})",
       [](const SaveData& s) {
         // "3" is a string and 1 is no boolean, so neither is converted. Arrays are checked
         // element by element: in [1,true] the first keeps its default and the second is taken.
         // Unknown keys are ignored.
         EXPECT_EQ(s.graphicLevel, 1);
         EXPECT_FALSE(s.measuredLevel);
         EXPECT_FALSE(s.playStage[0]);
         EXPECT_TRUE(s.playStage[1]);
         EXPECT_FALSE(s.clearStage[0]);
       }},
  };
  SaveDataManager* m = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantFile(*m, c.json);
    // A successful load starts from the defaults and not from the values in memory. The case
    // before the last leaves level 4, yet the last one, whose level is unusable, expects 1.
    ASSERT_TRUE(m->Load());
    c.expect(m->savedata);
    EXPECT_TRUE(std::filesystem::exists(SaveFile())) << "a partial record is no damage";
  }
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
}

TEST_F(SaveDataManagerTest, SaveThatFailsBeforeTheRenameLeavesTheOldFile) {
  SaveDataManager* m = Start();
  ASSERT_TRUE(m->Save());
  const std::string before = ReadWhole(SaveFile());
  m->savedata.clearStage[0] = true;
  // Stops the save at the last moment, when the new file is complete but has not yet replaced the
  // old one.
  files::SetBeforeRenameFault([] { return false; });
  EXPECT_FALSE(m->Save());
  // An empty function takes the fault away again; otherwise the last save below would fail too.
  files::SetBeforeRenameFault({});
  EXPECT_EQ(ReadWhole(SaveFile()), before);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"SaveData.dat"}) << "no temporary file is left";
  EXPECT_TRUE(m->savedata.clearStage[0]) << "the record in memory is as it was";
  EXPECT_TRUE(capture.Contains("not written", log::Level::Error));
  EXPECT_TRUE(m->Save()) << "the next save goes through";
  // The bytes differ because clearStage[0], set before the failed save, has now reached the file.
  EXPECT_NE(ReadWhole(SaveFile()), before);
}

// A save killed half-way leaves its temporary file; the boot's load clears
// such files away, whether the killed save was the first (no file yet) or
// not, and leaves everything else in the folder.
TEST_F(SaveDataManagerTest, BootClearsTheLeftoversOfKilledSavesAndNothingElse) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "over an earlier save" : "the first save");
    // Gives the second round a folder without a save file, the state after a first save that was
    // killed.
    std::filesystem::remove_all(folder.Path() + "/SaveData");
    SaveDataManager* m = Start();
    m->savedata.volumeBGM = 3;
    if (saved) {
      ASSERT_TRUE(m->Save());
    }
    std::filesystem::create_directories(folder.Path() + "/SaveData");
    // The two names to be removed have six letters or digits after ".tmp-". "mine.txt" does not
    // have that shape and stays, as do the copy of a damaged file and the unrelated picture.
    for (const char* name : {"SaveData.dat.tmp-k1LLed", "SaveData.dat.tmp-AAAAAA", "SaveData.dat.damaged-1",
                             "SaveData.dat.tmp-mine.txt", "Photo.png"}) {
      WriteWhole(folder.Path() + "/SaveData/" + name, "x");
    }
    // The file holds 3 and memory holds 5, so the value after Load tells whether the file was
    // read: 3 with an earlier save, 5 without.
    m->savedata.volumeBGM = 5;
    EXPECT_EQ(m->Load(), saved);
    EXPECT_EQ(m->savedata.volumeBGM, saved ? 3 : 5);
    std::vector<std::string> expected = {"Photo.png", "SaveData.dat.damaged-1", "SaveData.dat.tmp-mine.txt"};
    // Put at index 1 to keep the list sorted: the bare name comes before the longer names that
    // begin with it.
    if (saved) expected.insert(expected.begin() + 1, "SaveData.dat");
    EXPECT_EQ(FolderNames(), expected);
    EXPECT_TRUE(capture.Errors().empty());
    m->GetObject().Destroy();
    engine.Step(1.0f / 60);
  }
}

// The first save shows that the settings were good. The failed reload must make the key loaded
// earlier unusable, or the Save below would still succeed.
TEST_F(SaveDataManagerTest, WithoutCipherSettingsNothingIsReadOrWritten) {
  SaveDataManager* m = Start();
  ASSERT_TRUE(m->Save());
  const std::string before = ReadWhole(SaveFile());
  m->cipherSettings = "config/none.json";
  EXPECT_FALSE(m->LoadCipherSettings());
  m->savedata.graphicLevel = 2;
  EXPECT_FALSE(m->Save());
  EXPECT_FALSE(m->Load());
  // Without a key the manager cannot judge the file, so it must not rename it the way it does a
  // damaged one.
  EXPECT_EQ(ReadWhole(SaveFile()), before) << "a file that cannot be read for want of a key is not damaged";
  EXPECT_FALSE(capture.Errors().empty());
}

TEST_F(SaveDataManagerTest, UnlockAndLockAllSaveWhatTheySet) {
  SaveDataManager* m = Start();
  m->savedata.highScoreStage[2] = 40;
  m->savedata.volumeSE = 3;
  m->savedata.languageIndex = 2;
  m->savedata.graphicLevel = 4;
  m->savedata.measuredLevel = true;
  m->UnlockAll();
  // Neither UnlockAll nor LockAll is followed by a call to Save, so what Load brings back shows
  // that they write the file themselves.
  m->savedata = SaveData{};
  ASSERT_TRUE(m->Load());
  EXPECT_TRUE(m->savedata.playStage[11] && m->savedata.clearStage[11] && m->savedata.completeTutorial);
  EXPECT_EQ(m->savedata.highScoreStage[2], 40);

  m->LockAll();
  m->savedata = SaveData{};
  ASSERT_TRUE(m->Load());
  // Joined by ||, so a single flag left set fails the check.
  EXPECT_FALSE(m->savedata.playStage[0] || m->savedata.clearStage[11] || m->savedata.completeTutorial);
  // LockAll clears progress, that is scores, stage flags, the tutorial and measuredLevel, but
  // keeps what the player chose: volume, language and graphics level. UnlockAll left the score of
  // 40 alone.
  EXPECT_EQ(m->savedata.highScoreStage[2], 0);
  EXPECT_FALSE(m->savedata.measuredLevel);
  EXPECT_EQ(m->savedata.volumeSE, 3);
  EXPECT_EQ(m->savedata.languageIndex, 2);
  EXPECT_EQ(m->savedata.graphicLevel, 4);
}

// Between creation and its first frame the manager exists but Instance is still null, so code that
// runs that early has to check for it. After Destroy one more frame is stepped before Instance is
// expected to be null again.
TEST_F(SaveDataManagerTest, TheInstanceIsSetAtStartAndClearedWithTheManager) {
  auto* m = engine.CreateObject("Save")->AddComponent<SaveDataManager>();
  EXPECT_EQ(SaveDataManager::Instance, nullptr) << "not before its first frame";
  engine.Step(1.0f / 60);
  EXPECT_EQ(SaveDataManager::Instance, m);
  m->GetObject().Destroy();
  engine.Step(1.0f / 60);
  EXPECT_EQ(SaveDataManager::Instance, nullptr);
}

}  // namespace
}  // namespace pasture
