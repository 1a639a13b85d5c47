// The font table from its JSON, and the languages' tags.
#include "platform/files/Assets.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"
#include "platform/text/Text.h"

namespace pasture::text {

namespace {

// Reads the font list from JSON into a FontTable and converts languages to and from their tags.
// Load fetches the file's text and passes it to Parse, which goes over it in three passes: the
// fonts, then their fallbacks, then the font of each language. Default runs Load once and shares
// the result. A FontId is a font's position in `fonts`, so that vector must keep its order once
// ids are stored in fallbacks or languageFonts. kTags is indexed by the Language value and has to
// follow the same order.
constexpr const char* kTags[kLanguageCount] = {"en", "ja", "vi", "zh-Hans", "zh-Hant"};

bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

}  // namespace

Language LanguageFromIndex(int index) {
  return index >= 0 && index < kLanguageCount ? static_cast<Language>(index) : Language::English;
}

const char* LanguageTag(Language language) {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? kTags[i] : "";
}

// The match is exact: "JA" or a plain "zh" gives Auto, which Parse reports as an error when a font
// asks for it.
Language LanguageFromTag(std::string_view tag) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (tag == kTags[i]) return static_cast<Language>(i);
  }
  return Language::Auto;
}

FontId FontTable::Find(std::string_view nameOrFile) const {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].name == nameOrFile) return static_cast<FontId>(i);
  }
  // Files are tried only after no name matched, so a name wins over an equal file name even when
  // it comes later. Where several fonts share a file, the first one is found.
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].file == nameOrFile) return static_cast<FontId>(i);
  }
  return kNoFont;
}

bool FontTable::Parse(std::string_view text, FontTable& out, std::string* error) {
  Json json;
  std::string parseError;
  if (!ParseJson(text, json, &parseError)) return Fail(error, parseError);
  if (!json.is_object() || !json.contains("fonts") || !json["fonts"].is_array()) {
    return Fail(error, "expected an object with a 'fonts' array");
  }
  FontTable table;
  const Json& fonts = json["fonts"];
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const Json& f = fonts[i];
    const std::string where = "fonts[" + std::to_string(i) + "]";
    if (!f.is_object()) return Fail(error, where + ": expected an object, got " + JsonKind(f));
    FontDesc desc;
    for (const char* key : {"name", "file"}) {
      if (!f.contains(key) || !f[key].is_string() || f[key].get<std::string>().empty()) {
        return Fail(error, where + "." + key + ": expected a non-empty string");
      }
    }
    desc.name = f["name"].get<std::string>();
    desc.file = f["file"].get<std::string>();
    for (const FontDesc& other : table.fonts) {
      // Find would return just the first of two equal names, and the second could not be reached
      // by name. Two fonts may share a file, for instance with different faces.
      if (other.name == desc.name) return Fail(error, where + ": a second font named " + desc.name);
    }
    if (f.contains("face")) {
      if (!f["face"].is_number_integer() || f["face"].get<int>() < 0) {
        return Fail(error, desc.name + ".face: expected a face number of 0 or more");
      }
      desc.face = f["face"].get<int>();
    }
    if (f.contains("language")) {
      const Json& l = f["language"];
      desc.language = l.is_string() ? LanguageFromTag(l.get<std::string>()) : Language::Auto;
      if (desc.language == Language::Auto) {
        return Fail(error, desc.name + ".language: expected one of en, ja, vi, zh-Hans, zh-Hant");
      }
    }
    table.fonts.push_back(std::move(desc));
  }
  // Fallbacks name fonts that may come later in the table.
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Each JSON entry has either added one font or ended the parse, so index i means the same font
    // in both arrays.
    FontDesc& desc = table.fonts[i];
    if (!fonts[i].contains("fallbacks")) continue;
    const Json& list = fonts[i]["fallbacks"];
    if (!list.is_array()) return Fail(error, desc.name + ".fallbacks: expected an array of font names");
    for (const Json& name : list) {
      const FontId id = name.is_string() ? table.Find(name.get<std::string>()) : kNoFont;
      if (id == kNoFont) return Fail(error, desc.name + ".fallbacks: " + DumpJson(name) + " is not a font of the table");
      desc.fallbacks.push_back(id);
    }
  }
  if (json.contains("languages")) {
    const Json& langs = json["languages"];
    // The position is the Language value, in the order of kTags: entry 1 is the font for ja.
    if (!langs.is_array() || langs.size() != kLanguageCount) {
      return Fail(error, "languages: expected an array of " + std::to_string(kLanguageCount) + " font names");
    }
    for (int i = 0; i < kLanguageCount; ++i) {
      const Json& name = langs[static_cast<std::size_t>(i)];
      const FontId id = name.is_string() ? table.Find(name.get<std::string>()) : kNoFont;
      if (id == kNoFont) return Fail(error, "languages[" + std::to_string(i) + "]: " + DumpJson(name) + " is not a font of the table");
      table.languageFonts[static_cast<std::size_t>(i)] = id;
    }
  }
  // Reached only when all the checks have passed, so a failed parse leaves `out` as it was.
  out = std::move(table);
  return true;
}

bool FontTable::Load(const std::string& path, FontTable& out, std::string* error) {
  std::string text;
  std::string readError;
  if (!assets::ReadFile(path, text, &readError)) return Fail(error, path + ": " + readError);
  std::string parseError;
  if (!Parse(text, out, &parseError)) return Fail(error, path + ": " + parseError);
  return true;
}

const FontTable& FontTable::Default() {
  static const FontTable table = [] {
    FontTable t;
    std::string error;
    // On failure `t` stays as constructed and is kept: the static is set up on the first call, so
    // the error is logged once and later calls do not try again.
    if (!Load(assets::Path("fonts/Fonts.json"), t, &error)) log::Errorf("text: font table: %s", error.c_str());
    return t;
  }();
  return table;
}

}  // namespace pasture::text
