// The system language: locale names of every form, and which variable wins.
#include "platform/files/SystemLanguage.h"

#include "support/SaveFileTools.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

using locale::Language;

// Shows how a name is cut down to language, script and region. An encoding after a dot, a modifier
// after an at sign and further entries after a colon do not count, and letter case is ignored.
TEST(SystemLanguage, LocaleNames) {
  struct Case {
    const char* name;
    Language language;
  };
  // Chinese needs a script or a known region to be settled: "zh" and "zh_MY" have neither and give
  // Other.
  const Case cases[] = {
      {"en_US.UTF-8", Language::English},
      {"ja_JP.UTF-8", Language::Japanese},
      {"ja", Language::Japanese},
      {"vi_VN", Language::Vietnamese},
      {"de_DE.UTF-8", Language::Other},
      {"C", Language::Other},
      {"POSIX", Language::Other},
      {"C.UTF-8", Language::Other},
      {"", Language::Other},
      {"zh_CN.UTF-8", Language::ChineseSimplified},
      {"zh_SG", Language::ChineseSimplified},
      {"zh-Hans", Language::ChineseSimplified},
      {"zh_TW.Big5", Language::ChineseTraditional},
      {"zh_HK", Language::ChineseTraditional},
      {"zh_MO.UTF-8", Language::ChineseTraditional},
      {"zh-Hant", Language::ChineseTraditional},
      // The script wins over the region.
      {"zh-Hant-CN", Language::ChineseTraditional},
      {"zh_Hans_HK", Language::ChineseSimplified},
      {"zh", Language::Other},
      {"zh_MY", Language::Other},
      {"ZH_tw", Language::ChineseTraditional},
      {"sr_RS@latin", Language::Other},
      {"ja_JP@euro", Language::Japanese},
      {"vi:en", Language::Vietnamese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locale::LanguageOfLocale(c.name), c.language) << c.name;
  }
}

TEST(SystemLanguage, FirstVariableSetWins) {
  // The fields stand in order of precedence, so the first row, with all four set, must give the
  // language of the first. The last row shows a list: "::ja:en" skips its empty entries and takes
  // "ja".
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {"ja", "vi_VN", "zh_TW", "zh_CN", Language::Japanese},
      {"", "vi_VN", "zh_TW", "zh_CN", Language::Vietnamese},
      {"", "", "zh_TW", "zh_CN", Language::ChineseTraditional},
      {"", "", "", "zh_CN", Language::ChineseSimplified},
      {"", "", "", "", Language::Other},
      {"::ja:en", "", "", "de_DE", Language::Japanese},
  };
  for (const Case& c : cases) {
    // Must be made before SystemLanguage is asked, and lives for one pass of the loop, so each row
    // sets all four variables anew.
    testsupport::ScopedLocale scoped(c.language, c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(locale::SystemLanguage(), c.expected)
        << c.language << " / " << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
  }
}

}  // namespace
}  // namespace pasture
