/*
 * Reads each text resource into a table indexed by language and then by entry, and answers lookups
 * from it by reference. Start fills the table before it sets Instance, so code that finds the
 * manager finds the texts loaded. Lookups check their indices first and fall back to a shared
 * empty value after logging an error.
 */
#include "core/LocalizeManager.h"

#include "core/SaveDataManager.h"
#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Log.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(LocalizeManager);

void LocalizeManager::Fields(FieldVisitor& v) {
  v("rawData", rawData);
  v("font", font);
}

void LocalizeManager::Start() {
  LoadTexts();
  Instance = this;
}

void LocalizeManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

LocalizeManager::~LocalizeManager() { OnDestroy(); }

void LocalizeManager::LoadTexts() {
  // Every language gets a list up front, so one whose file cannot be read stays empty and the
  // later ones keep their index.
  data.assign(rawData.size(), {});
  for (std::size_t i = 0; i < rawData.size(); ++i) {
    std::string text;
    std::string error;
    if (!assets::ReadFile(assets::Path(rawData[i]), text, &error)) {
      log::Errorf("text resource %s: %s; language %zu has no texts", rawData[i].c_str(), error.c_str(), i);
      continue;
    }
    std::vector<std::string> errors;
    data[i] = ParseTextResource(text, rawData[i], errors);
    for (const std::string& e : errors) log::Error(e);
  }
}

int LocalizeManager::CurrentLanguage() {
  return SaveDataManager::Instance != nullptr ? SaveDataManager::Instance->savedata.languageIndex : 0;
}

// The reference points into data, so it holds only until LoadTexts fills the table again. The
// fallback is static so that it outlives the call.
const TextData& LocalizeManager::GetStringData(int _number, int _languageIndex) const {
  static const TextData kNone;
  const int language = _languageIndex == -1 ? CurrentLanguage() : _languageIndex;
  if (language < 0 || static_cast<std::size_t>(language) >= data.size()) {
    log::Errorf("text %d: there is no language %d", _number, language);
    return kNone;
  }
  const std::vector<TextData>& entries = data[static_cast<std::size_t>(language)];
  if (_number < 0 || static_cast<std::size_t>(_number) >= entries.size()) {
    log::Errorf("text %d: language %d has no such entry (it has %zu)", _number, language, entries.size());
    return kNone;
  }
  return entries[static_cast<std::size_t>(_number)];
}

const std::string& LocalizeManager::GetFontAsset(int _index) const {
  static const std::string kNone;
  if (_index < 0 || static_cast<std::size_t>(_index) >= font.size()) {
    log::Errorf("font %d: the text table has %zu fonts", _index, font.size());
    return kNone;
  }
  return font[static_cast<std::size_t>(_index)];
}

}  // namespace pasture
