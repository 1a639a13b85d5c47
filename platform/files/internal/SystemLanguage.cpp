/*
 * Picks the first environment variable that names a locale and maps that name to one of the game's
 * languages. The name is cut down to its language, script and region parts, which are compared in
 * lower case. Chinese needs a script or a known region to be told apart.
 */
#include "platform/files/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace pasture::locale {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Language LanguageOfLocale(std::string_view name) {
  // language[_territory][.codeset][@modifier], or a BCP 47 tag with '-'.
  name = name.substr(0, name.find(':'));
  // Without the character, find gives npos and substr keeps the whole name. "zh_TW.UTF-8" becomes
  // "zh_TW", then the parts "zh" and "tw".
  name = name.substr(0, name.find('.'));
  name = name.substr(0, name.find('@'));
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("_-", start);
    const std::size_t length = end == std::string_view::npos ? std::string_view::npos : end - start;
    const std::string_view part = name.substr(start, length);
    parts.push_back(Lower(part));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // There is at least one part, since the loop runs once even for an empty name.
  const std::string& language = parts.front();
  if (language == "en") return Language::English;
  if (language == "ja") return Language::Japanese;
  if (language == "vi") return Language::Vietnamese;
  if (language != "zh") return Language::Other;
  // A script says it outright; only without one does the region decide.
  std::string region;
  // Starts after the language. "zh-Hant-CN" is Traditional, because the script returns before the
  // region is looked at.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "hans") return Language::ChineseSimplified;
    if (parts[i] == "hant") return Language::ChineseTraditional;
    if (region.empty() && parts[i].size() == 2) region = parts[i];
  }
  if (region == "cn" || region == "sg") return Language::ChineseSimplified;
  if (region == "tw" || region == "hk" || region == "mo") return Language::ChineseTraditional;
  return Language::Other;
}

Language SystemLanguage() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr) continue;
    std::string_view v(value);
    // An empty entry at the front of a LANGUAGE list ("::ja") says nothing.
    while (!v.empty() && v.front() == ':') v.remove_prefix(1);
    // The first name found decides, even when it gives Other: "de:ja" does not go on to Japanese.
    // A value of colons alone falls through to the next variable.
    if (!v.empty()) return LanguageOfLocale(v);
  }
  return Language::Other;
}

}  // namespace pasture::locale
