// The save file. The first byte picks the layer: 0 hands the rest to the
// whole read (decipher, parse, take the record), as a damaged or doctored
// file on disk would be; anything else hands it straight to the record's
// parse, which the cipher would hide from the fuzzer behind its padding.
#include "FuzzInput.h"
#include "core/SaveData.h"
#include "core/SaveDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pasture;
  if (size == 0) return 0;
  log::SetEchoEnabled(false);
  static SaveDataManager* manager = [] {
    auto* m = new SaveDataManager();
    if (!m->LoadCipherSettings()) __builtin_trap();
    return m;
  }();
  SaveData record;
  std::string error;
  if (data[0] == 0) {
    (void)manager->DecodeRecord(std::vector<std::uint8_t>(data + 1, data + size), record, &error);
  } else {
    Json stored;
    if (ParseJson(fuzz::Text(data + 1, size - 1), stored, &error)) record = SaveData::FromJson(stored, record);
  }
  // Whatever was read, the record holds values every screen can show.
  if (record.graphicLevel < 0 || record.graphicLevel > 4 || record.volumeSE < 0 || record.volumeBGM < 0 ||
      record.languageIndex < 0) {
    __builtin_trap();
  }
  return 0;
}
