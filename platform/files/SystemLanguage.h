// The language the player's system is set to, from the locale settings of
// the environment (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, the first
// one set). The game reads it once, on its first start without a save file.
#pragma once

#include <string_view>

namespace pasture::locale {

enum class Language {
  Other,  ///< any language the game has no texts for, and "C"/"POSIX"
  English,
  Japanese,
  Vietnamese,
  ChineseSimplified,   ///< zh with the Hans script, or of mainland China or Singapore
  ChineseTraditional,  ///< zh with the Hant script, or of Taiwan, Hong Kong or Macau
};

/// The system's language now.
Language SystemLanguage();

/// The language of one locale name: "ja_JP.UTF-8", "zh_TW", "zh-Hant-HK",
/// "sr_RS@latin", "vi". Chinese without a script or a region that tells the
/// script is Other. The first name of a LANGUAGE list ("ja:en") counts.
Language LanguageOfLocale(std::string_view name);

}  // namespace pasture::locale
