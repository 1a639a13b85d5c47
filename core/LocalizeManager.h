// The texts of every language, read once at boot from one resource per
// language, with the fonts their entries name. Lives on the boot object that
// survives every scene load.
#pragma once

#include "core/TextData.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace pasture {

class LocalizeManager : public Component {
  PASTURE_COMPONENT(LocalizeManager)

 public:
  /// The text resources (paths under the assets folder), one per language in
  /// the order English, Japanese, Vietnamese, Chinese (Simplified), Chinese
  /// (Traditional); the position is the language index.
  std::vector<std::string> rawData;
  /// The font assets that entries name by fontIndex (paths as the text
  /// labels take them).
  std::vector<std::string> font;
  /// data[language][entry], filled when the manager starts.
  std::vector<std::vector<TextData>> data;

  /// Set once every resource has been read; null before and in scenes
  /// started on their own.
  static inline LocalizeManager* Instance = nullptr;

  LocalizeManager() = default;
  ~LocalizeManager() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  /// Entry `_number` of language `_languageIndex`; -1 is the current language
  /// (the save record's, or 0 without a save manager). A number or language
  /// outside the table logs an error and gives an empty new entry.
  const TextData& GetStringData(int _number, int _languageIndex) const;
  /// font[_index]; an index outside the table logs an error and gives "".
  const std::string& GetFontAsset(int _index) const;
  /// The number of languages (resources).
  int LanguageCount() const { return static_cast<int>(rawData.size()); }
  /// The current language: the save record's, or 0 without a save manager.
  static int CurrentLanguage();

  /// Reads and parses every resource into `data`, logging one error line per
  /// unreadable resource or malformed line.
  void LoadTexts();
};

}  // namespace pasture
