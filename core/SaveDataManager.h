// Holds the save record for the whole run and stores it, enciphered, in
// SaveData/SaveData.dat of the player's data folder. Lives on the boot
// object that survives every scene load.
#pragma once

#include "core/SaveData.h"
#include "platform/scene/Component.h"
#include "platform/files/Crypto.h"
#include "platform/scene/RunReport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pasture {

class SaveDataManager : public Component, public RunReporter {
  PASTURE_COMPONENT(SaveDataManager)

 public:
  /// The live manager, set when it starts; null before and in scenes started
  /// on their own.
  static inline SaveDataManager* Instance = nullptr;

  /// Name of the folder and base name of the file.
  std::string path = "SaveData";
  /// The folder of the save file; empty until the manager starts.
  std::string fullPath;
  std::string extension = "dat";
  /// The current record; other systems read and write its fields directly,
  /// and only Save puts them on disk.
  SaveData savedata;
  /// The key and initialisation-vector texts (ASCII), read from
  /// `cipherSettings` when the manager wakes; never part of its dumped state.
  std::string encryptionKey;
  std::string encryptionIV;
  /// Bits.
  int keySize = 256;
  int blockSize = 128;
  /// The build's cipher settings, under the assets folder: a JSON object
  /// with the strings "encryptionKey" and "encryptionIV". They must stay the
  /// same across builds: a save enciphered under other texts reads as damaged.
  std::string cipherSettings = "config/save.json";

  SaveDataManager() = default;
  ~SaveDataManager() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Writes the record, replacing the file only once the new one is wholly on
  /// disk. False (with one error line logged) when it could not be written;
  /// the old file and the record in memory then stay as they were.
  bool Save();
  /// Replaces the record by the stored one. False when there is no file, and
  /// also when the file cannot be read, deciphered or parsed: the record in
  /// force then stays, a damaged file is set aside as SaveData.dat.damaged-N
  /// (so that the next save does not overwrite it) and one warning is logged.
  /// First removes the temporary files that saves killed half-way left
  /// beside the file (only those; called once, at boot).
  bool Load();
  /// Resets the progress of the record (not saved).
  void Clear();
  /// Every stage played and cleared, the tutorial done; saved.
  void UnlockAll();
  /// Every stage's progress and both flags reset; settings stay; saved.
  void LockAll();

  /// `_str` cut or padded with "." to `_len` bytes (the texts are ASCII, so
  /// bytes are characters).
  static std::string PaddingString(const std::string& _str, std::size_t _len);
  /// Enciphers under the manager's key and vector; false when they are unset.
  [[nodiscard]] bool Encrypt(const std::vector<std::uint8_t>& _rawData, std::vector<std::uint8_t>& _out,
                             std::string* _error) const;
  /// Deciphers; false for a wrong key, a damaged file or unset texts.
  [[nodiscard]] bool Decrypt(const std::vector<std::uint8_t>& _encryptedData, std::vector<std::uint8_t>& _out,
                             std::string* _error) const;
  /// The record in a save file's bytes, read over a new record: false, with
  /// the reason, when they cannot be deciphered or hold no record object
  /// (`_out` is then untouched).
  [[nodiscard]] bool DecodeRecord(const std::vector<std::uint8_t>& _encryptedData, SaveData& _out,
                                  std::string* _error) const;
  /// Sets up a cipher of the manager's sizes with these texts.
  void SetAesParams(crypto::AesCipher& _aes, const std::string& _key, const std::string& _iv) const;

  /// Reads the key and vector texts from `cipherSettings`; false (and one
  /// error line) when the file is missing or its texts are not ASCII.
  bool LoadCipherSettings();
  /// fullPath/path.extension.
  std::string FileName() const { return fullPath + "/" + path + "." + extension; }
  /// A new record with the system's language, as the first start has it.
  static SaveData NewRecord();
  /// The text language for a system language: English and any other 0,
  /// Japanese 1, Vietnamese 2, Chinese (Simplified) 3, (Traditional) 4.
  static int SystemLanguageIndex();

  void Report(Json& summary) const override;

 private:
  bool cipherReady_ = false;
};

}  // namespace pasture
