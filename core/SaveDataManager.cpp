// The save record's life: a new record at start, the stored one at boot, and
// every write through Save.
#include "core/SaveDataManager.h"

#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Files.h"
#include "platform/files/Limits.h"
#include "platform/files/Log.h"
#include "platform/files/Storage.h"
#include "platform/files/SystemLanguage.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(SaveDataManager);

namespace {

// Accepts space (0x20) through tilde (0x7e), so tabs and line breaks are refused too. An empty
// text passes, which is why the caller tests for emptiness separately.
bool IsAsciiText(const std::string& s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e) return false;
  }
  return true;
}

}  // namespace

void SaveDataManager::Fields(FieldVisitor& v) {
  v("path", path);
  v("fullPath", fullPath);
  v("extension", extension);
  v("savedata", savedata);
  v("cipherSettings", cipherSettings);
}

void SaveDataManager::Methods(MethodVisitor& m) {
  m("Clear", &SaveDataManager::Clear);
  m("UnlockAll", &SaveDataManager::UnlockAll);
  m("LockAll", &SaveDataManager::LockAll);
}

// The texts are ready before the first frame, so that the boot step's load on
// that frame can decipher.
void SaveDataManager::Awake() { LoadCipherSettings(); }

// Must run before Load and Save, which both give up while fullPath is empty. It also puts a new
// record in place, so running it after a Load would drop the loaded one.
void SaveDataManager::Start() {
  fullPath = storage::PersistentDataPath() + "/" + path;
  savedata = NewRecord();
  Instance = this;
}

void SaveDataManager::OnDestroy() {
  // Only the manager that is currently live clears the pointer; destroying another one leaves it
  // alone.
  if (Instance == this) Instance = nullptr;
}

SaveDataManager::~SaveDataManager() { OnDestroy(); }

bool SaveDataManager::LoadCipherSettings() {
  // Dropped first, so that a failed reload leaves ciphering switched off even if texts from an
  // earlier call are still held.
  cipherReady_ = false;
  const std::string file = assets::Path(cipherSettings);
  std::string text;
  std::string error;
  Json j;
  if (!assets::ReadFile(file, text, &error) || !ParseJson(text, j, &error)) {
    log::Errorf("save cipher settings %s: %s; the save file can be neither read nor written", file.c_str(),
                error.c_str());
    return false;
  }
  const Json* key = j.is_object() && j.contains("encryptionKey") ? &j["encryptionKey"] : nullptr;
  const Json* iv = j.is_object() && j.contains("encryptionIV") ? &j["encryptionIV"] : nullptr;
  // The order of the tests matters: presence, then kind, and only then the content, since the
  // texts are fetched as strings.
  if (key == nullptr || iv == nullptr || !key->is_string() || !iv->is_string() ||
      !IsAsciiText(key->get<std::string>()) || !IsAsciiText(iv->get<std::string>()) ||
      key->get<std::string>().empty() || iv->get<std::string>().empty()) {
    log::Errorf("save cipher settings %s: needs the ASCII texts \"encryptionKey\" and \"encryptionIV\"; the save "
                "file can be neither read nor written",
                file.c_str());
    return false;
  }
  encryptionKey = key->get<std::string>();
  encryptionIV = iv->get<std::string>();
  cipherReady_ = true;
  return true;
}

// To 5 bytes, "abc" becomes "abc.." and "abcdef" becomes "abcde". Characters past the length
// therefore have no effect on the result.
std::string SaveDataManager::PaddingString(const std::string& _str, std::size_t _len) {
  if (_str.size() >= _len) return _str.substr(0, _len);
  return _str + std::string(_len - _str.size(), '.');
}

void SaveDataManager::SetAesParams(crypto::AesCipher& _aes, const std::string& _key, const std::string& _iv) const {
  _aes.keySize = keySize;
  _aes.blockSize = blockSize;
  _aes.mode = crypto::AesCipher::Mode::CBC;
  _aes.padding = crypto::AesCipher::Padding::PKCS7;
  // The sizes are in bits and the padding in bytes: 256 / 8 gives a 32-byte key and 128 / 8 a
  // 16-byte vector, one cipher block as CBC needs. Changing a size, the mode or the padding makes
  // existing save files unreadable.
  const std::string key = PaddingString(_key, static_cast<std::size_t>(keySize / 8));
  const std::string iv = PaddingString(_iv, static_cast<std::size_t>(blockSize / 8));
  _aes.key.assign(key.begin(), key.end());
  _aes.iv.assign(iv.begin(), iv.end());
}

bool SaveDataManager::Encrypt(const std::vector<std::uint8_t>& _rawData, std::vector<std::uint8_t>& _out,
                              std::string* _error) const {
  if (!cipherReady_) {
    if (_error != nullptr) *_error = "no cipher settings";
    return false;
  }
  // A cipher is set up afresh for each call, so no chaining state carries over from one record to
  // the next.
  crypto::AesCipher aes;
  SetAesParams(aes, encryptionKey, encryptionIV);
  return crypto::Encrypt(aes, _rawData, _out, _error);
}

bool SaveDataManager::Decrypt(const std::vector<std::uint8_t>& _encryptedData, std::vector<std::uint8_t>& _out,
                              std::string* _error) const {
  if (!cipherReady_) {
    if (_error != nullptr) *_error = "no cipher settings";
    return false;
  }
  crypto::AesCipher aes;
  SetAesParams(aes, encryptionKey, encryptionIV);
  return crypto::Decrypt(aes, _encryptedData, _out, _error);
}

bool SaveDataManager::Save() {
  const std::string file = FileName();
  // With an empty folder, FileName would yield "/SaveData.dat", a path at the root of the file
  // system.
  if (fullPath.empty()) {
    log::Error("save file: not written, the save manager has not started");
    return false;
  }
  const std::string json = savedata.ToCompactJson();
  std::vector<std::uint8_t> enciphered;
  std::string error;
  // The steps run in this order and stop at the first failure: a record that cannot be enciphered
  // never gets as far as touching the disk.
  if (!Encrypt(std::vector<std::uint8_t>(json.begin(), json.end()), enciphered, &error) ||
      !files::CreateFolders(fullPath, &error) || !files::WriteReplacing(file, enciphered, &error)) {
    log::Errorf("save file %s: not written (%s); the file on disk is unchanged", file.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool SaveDataManager::Load() {
  const std::string file = FileName();
  if (fullPath.empty()) return false;
  // A save killed half-way (the game closed, the battery flat) leaves its
  // temporary file behind; the file itself is still the old one or the new.
  std::string leftoverError;
  // Runs before the existence test, so leftovers go even when no save file was ever completed. A
  // failure here is only logged, and loading goes on.
  files::RemoveReplacingLeftovers(file, &leftoverError);
  if (!leftoverError.empty()) {
    log::Warningf("save file %s: a leftover of an interrupted save stays (%s)", file.c_str(),
                  leftoverError.c_str());
  }
  if (!files::Exists(file)) return false;
  // Tested before the file is read or judged: without the texts even a sound file would fail to
  // decipher and be set aside as damaged.
  if (!cipherReady_) {
    log::Errorf("save file %s: not read, there are no cipher settings", file.c_str());
    return false;
  }
  std::vector<std::uint8_t> enciphered;
  std::string error;
  // A file far larger than any record is not ours: it is refused before it
  // is read, and set aside as damaged like any other that holds no record.
  bool tooLarge = false;
  if (!files::ReadBytes(file, enciphered, &error, limits::kMaxSaveFileBytes, &tooLarge) && !tooLarge) {
    // Unreadable is not damaged: the file may well be sound, so it stays put.
    log::Warningf("save file %s: %s; going on with the settings in force", file.c_str(), error.c_str());
    return false;
  }
  SaveData stored;
  // Decoded into a local record, so savedata changes only once the whole file has proved readable.
  // An oversized file skips decoding and goes straight to the damaged branch.
  const bool sound = !tooLarge && DecodeRecord(enciphered, stored, &error);
  if (!sound) {
    std::string aside;
    std::string moveError;
    if (files::MoveAside(file, ".damaged", aside, &moveError)) {
      log::Warningf("save file %s is damaged (%s); kept as %s, going on with the settings in force", file.c_str(),
                    error.c_str(), aside.c_str());
    } else {
      log::Warningf("save file %s is damaged (%s) and could not be set aside (%s); going on with the settings in "
                    "force",
                    file.c_str(), error.c_str(), moveError.c_str());
    }
    return false;
  }
  savedata = stored;
  return true;
}

bool SaveDataManager::DecodeRecord(const std::vector<std::uint8_t>& _encryptedData, SaveData& _out,
                                   std::string* _error) const {
  std::vector<std::uint8_t> plain;
  if (!Decrypt(_encryptedData, plain, _error)) return false;
  Json stored;
  // The view points into `plain` without copying, so that buffer has to outlive the parse.
  if (!ParseJson(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), stored, _error)) {
    return false;
  }
  // FromJson answers a non-object with its base, so without this test a file holding just `[]`
  // would pass as a sound, brand-new record instead of a damaged one.
  if (!stored.is_object()) {
    if (_error != nullptr) *_error = std::string("the record is ") + JsonKind(stored) + ", not an object";
    return false;
  }
  // Read over a new record, not the one in force: a file without "languageIndex" gets the system's
  // language, and nothing from the current session mixes in.
  _out = SaveData::FromJson(stored, NewRecord());
  return true;
}

void SaveDataManager::Clear() { savedata.Clear(); }

// High scores and measuredLevel keep their values. The result of Save is not passed on, so after a
// failed write the change still holds in memory.
void SaveDataManager::UnlockAll() {
  savedata.playStage.fill(true);
  savedata.clearStage.fill(true);
  savedata.completeTutorial = true;
  Save();
}

void SaveDataManager::LockAll() {
  // Clear covers only the per-stage arrays, so the two flags are reset separately below.
  savedata.Clear();
  savedata.completeTutorial = false;
  savedata.measuredLevel = false;
  Save();
}

SaveData SaveDataManager::NewRecord() {
  SaveData r;
  r.languageIndex = SystemLanguageIndex();
  return r;
}

// The results are indices into the game's languages and must stay below SaveData::kLanguageCount,
// because FromJson clamps a stored index to that range. A further language needs both places
// changed.
int SaveDataManager::SystemLanguageIndex() {
  switch (locale::SystemLanguage()) {
    case locale::Language::Japanese:
      return 1;
    case locale::Language::Vietnamese:
      return 2;
    case locale::Language::ChineseSimplified:
      return 3;
    case locale::Language::ChineseTraditional:
      return 4;
    case locale::Language::English:
    case locale::Language::Other:
      break;
  }
  return 0;
}

void SaveDataManager::Report(Json& summary) const {
  // Only the live manager reports, so another instance cannot overwrite the summary with its own
  // record.
  if (Instance == this) summary["languageIndex"] = savedata.languageIndex;
}

}  // namespace pasture
