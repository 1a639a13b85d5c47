// Localised text: the resource line format, the five shipped resources, the
// look-up by number and language, and labels that follow a language change.
#include "core/LocalizeController.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "core/TextIds.h"

#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Json.h"
#include "platform/files/Limits.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/files/Storage.h"
#include "platform/text/TextTarget.h"
#include "support/SaveFolderTest.h"

#include <gtest/gtest.h>

#include <set>

namespace pasture {
namespace {

// What a label was last given.
class FakeLabel : public Component, public TextTarget {
  PASTURE_COMPONENT(FakeLabel)
 public:
  // Starting values that the tests can tell from a real update: a label still showing "scene text"
  // was never given anything, whereas an empty text would mean it was.
  std::string text = "scene text";
  int fontIndex = -1;
  int fontSize = -1;
  std::string font;
  void SetText(const std::string& utf8, int index, int size, const std::string& asset) override {
    text = utf8;
    fontIndex = index;
    fontSize = size;
    font = asset;
  }
};
PASTURE_REGISTER_COMPONENT(FakeLabel);

// Entry i comes from line i, counted from 0. Entry 29 therefore has font index 29 % 3 = 2 and size
// 20 + 29 = 49.
TEST(TextResource, LineNumberIsTheEntryNumber) {
  std::string text;
  for (int i = 0; i < 30; ++i) {
    // The line feed goes between lines. One after the last line would count as a further, empty
    // line and be reported as malformed.
    if (i > 0) text += '\n';
    text.append(std::to_string(i % 3)).append("\t").append(std::to_string(20 + i)).append("\tline ");
    text.append(std::to_string(i));
  }
  std::vector<std::string> errors;
  const auto entries = ParseTextResource(text, "t.txt", errors);
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(entries[29].text, "line 29");
  EXPECT_EQ(entries[29].fontIndex, 2);
  EXPECT_EQ(entries[29].fontSize, 49);
}

// A line is font index, tab, font size, tab, text. The text ends at the next tab or at the line's
// end, so what follows a third tab is dropped without an error. A carriage return is kept as part
// of the text, and an empty text is valid as long as its tab is there.
TEST(TextResource, TextIsTakenUnchangedUpToATab) {
  struct Case {
    const char* line;
    const char* text;
  };
  // The byte-order mark is a literal of its own because a hex escape takes in all hex digits after
  // it: joined up, the '0' of the font index would become part of the last escape.
  const Case cases[] = {
      {"0\t32\tHello, world! (1/2) 50% — ok?", "Hello, world! (1/2) 50% — ok?"},
      {"1\t32\tステージクリア！", "ステージクリア！"},
      {"0\t32\tĐồng cỏ xanh", "Đồng cỏ xanh"},
      {"0\t32\tbefore\tafter\tmore", "before"},
      {"0\t32\tends in a return\r", "ends in a return\r"},
      {"0\t32\t", ""},
      {"\xEF\xBB\xBF" "0\t32\tafter a byte-order mark", "after a byte-order mark"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const auto entries = ParseTextResource(c.line, "t.txt", errors);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, c.text) << c.line;
    EXPECT_TRUE(errors.empty()) << c.line;
  }
}

// A bad line keeps its place as an empty entry. If it were dropped, the texts after it would move
// up and be shown under the wrong numbers.
TEST(TextResource, MalformedLineNamesItselfAndReadsEmpty) {
  struct Case {
    const char* what;
    std::string resource;
    std::size_t badLine;  // 1-based
  };
  // In "line feed at the end" the reported line is 3, the empty one after the last feed. In "text
  // not UTF-8", 0xC3 opens a two-byte character and '(' cannot continue it. The size and length
  // cases are one past their limit, so they also pin where the limit lies.
  const Case cases[] = {
      {"two fields", "0\t32\tfirst\n0\t32\n0\t32\tthird", 2},
      {"one field", "0\t32\tfirst\nno tabs here\n0\t32\tthird", 2},
      {"font index not a number", "0\t32\tfirst\nx\t32\tsecond\n0\t32\tthird", 2},
      {"font size not a number", "0\t32\tfirst\n0\t3 2\tsecond\n0\t32\tthird", 2},
      {"empty font size", "0\t32\tfirst\n0\t\tsecond\n0\t32\tthird", 2},
      {"empty line", "0\t32\tfirst\n\n0\t32\tthird", 2},
      {"line feed at the end", "0\t32\tfirst\n0\t32\tsecond\n", 3},
      {"text not UTF-8", "0\t32\tfirst\n0\t32\tbad \xC3(\n0\t32\tthird", 2},
      // A size the glyph atlas cannot hold, or no size at all.
      {"negative font size", "0\t32\tfirst\n0\t-32\tsecond\n0\t32\tthird", 2},
      {"font size of nothing", "0\t32\tfirst\n0\t0\tsecond\n0\t32\tthird", 2},
      {"font size past the limit", "0\t32\tfirst\n0\t" + std::to_string(limits::kMaxFontSize + 1) + "\tsecond\n0\t32\tthird", 2},
      {"negative font index", "0\t32\tfirst\n-1\t32\tsecond\n0\t32\tthird", 2},
      {"text too long", "0\t32\tfirst\n0\t32\t" + std::string(limits::kMaxTextEntryBytes + 1, 'x') + "\n0\t32\tthird", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    const auto entries = ParseTextResource(c.resource, "text/Test.txt", errors);
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("text/Test.txt, line " + std::to_string(c.badLine)), std::string::npos) << errors[0];
    EXPECT_EQ(entries[c.badLine - 1].text, "");
    // The default size stays usable, so a label drawn with such an entry still has a valid font
    // size.
    EXPECT_EQ(entries[c.badLine - 1].fontSize, 32) << "an empty new entry";
    EXPECT_EQ(entries[0].text, "first");
    EXPECT_EQ(entries[1].text, c.badLine == 2 ? "" : "second");
  }
}

// A resource of more lines than any language needs is refused whole, with
// one message, before a table of millions of entries is made; one at the
// limit reads.
TEST(TextResource, TooManyLinesAreRefusedWithOneMessage) {
  // No feed follows the last line, so the count is exact and resource(kMaxTextEntries) sits right
  // at the limit.
  auto resource = [](std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += i == 0 ? "0\t32\tx" : "\n0\t32\tx";
    return text;
  };
  std::vector<std::string> errors;
  EXPECT_EQ(ParseTextResource(resource(limits::kMaxTextEntries), "text/Test.txt", errors).size(),
            limits::kMaxTextEntries);
  EXPECT_TRUE(errors.empty());
  // The second text is a million line feeds, that is 1,000,001 empty lines. Each would be an error
  // of its own, so a single message shows that the lines are counted before they are parsed.
  for (const std::string& text : {resource(limits::kMaxTextEntries + 1), std::string(1000000, '\n')}) {
    errors.clear();
    EXPECT_TRUE(ParseTextResource(text, "text/Test.txt", errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("text/Test.txt: more than " + std::to_string(limits::kMaxTextEntries) + " lines"),
              std::string::npos)
        << errors[0];
  }
}

// The boot scene's text table as shipped.
struct BootTable {
  // Paths of the text resources; the position in the list is the language index.
  std::vector<std::string> rawData;
  // Font assets, looked up by the fontIndex of a text entry.
  std::vector<std::string> font;
};
// Takes the table straight from the scene's JSON, without loading the scene or starting its
// managers. A file that cannot be read or parsed gives an empty table, which the size check in
// ShippedResourcesAreCompleteAndAlike catches.
BootTable ReadBootTable() {
  BootTable t;
  std::string text;
  Json scene;
  if (!assets::ReadFile(assets::Path("scenes/Boot.json"), text, nullptr) || !ParseJson(text, scene, nullptr)) return t;
  for (const Json& object : scene["objects"]) {
    // An object without components yields an empty array here and is passed over.
    for (const Json& c : object.value("components", Json::array())) {
      if (c.value("type", "") != "LocalizeManager") continue;
      t.rawData = c["rawData"].get<std::vector<std::string>>();
      t.font = c["font"].get<std::vector<std::string>>();
    }
  }
  return t;
}

TEST(TextResource, ShippedResourcesAreCompleteAndAlike) {
  const BootTable table = ReadBootTable();
  ASSERT_EQ(table.rawData.size(), 5u) << "English, Japanese, Vietnamese, Chinese (Simplified), (Traditional)";
  std::set<std::string> languageNames;
  for (const std::string& resource : table.rawData) {
    SCOPED_TRACE(resource);
    std::string text;
    ASSERT_TRUE(assets::ReadFile(assets::Path(resource), text, nullptr));
    std::vector<std::string> errors;
    const auto entries = ParseTextResource(text, resource, errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    // Code asks for texts by number, so the resources must have the same length, or a number valid
    // in one language would run past the end in another.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(text_id::kCount));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_FALSE(entries[i].text.empty()) << "entry " << i;
      // The parser keeps a carriage return as text, so a resource stored with CRLF line ends would
      // be caught here.
      EXPECT_EQ(entries[i].text.find('\r'), std::string::npos) << "entry " << i;
      // The cast turns a negative index into a huge value, so this one comparison checks both ends
      // of the range.
      EXPECT_LT(static_cast<std::size_t>(entries[i].fontIndex), table.font.size()) << "entry " << i;
      EXPECT_GT(entries[i].fontSize, 0) << "entry " << i;
      EXPECT_EQ(entries[i].fontIndex, entries[0].fontIndex) << "one script, one font per language";
    }
    // Collected in a set, so a language listed twice would leave fewer than five names.
    languageNames.insert(entries[text_id::kLanguageName].text);
  }
  EXPECT_EQ(languageNames.size(), 5u);
}

// StartTexts and StartSave each step one frame, so the manager they return has started. MakeLabel
// does not step, which lets a test decide whether a label starts before or after the text manager.
class LocalizeTest : public testsupport::SaveFolderTest {
 protected:
  LocalizeManager* StartTexts() {
    const BootTable table = ReadBootTable();
    auto* m = engine.CreateObject("Texts")->AddComponent<LocalizeManager>();
    // Filled in before the step, so the manager already has its tables when it starts.
    m->rawData = table.rawData;
    m->font = table.font;
    engine.Step(1.0f / 60);
    return m;
  }
  SaveDataManager* StartSave() {
    auto* s = engine.CreateObject("Save")->AddComponent<SaveDataManager>();
    engine.Step(1.0f / 60);
    return s;
  }
  FakeLabel* MakeLabel(int number) {
    Object* o = engine.CreateObject("Label");
    auto* label = o->AddComponent<FakeLabel>();
    // The controller is given no pointer to the label. Being on the same object is what links the
    // two.
    o->AddComponent<LocalizeController>()->stringNumber = number;
    return label;
  }
};

TEST_F(LocalizeTest, LookUpByNumberAndLanguage) {
  const LocalizeManager* texts = StartTexts();
  ASSERT_EQ(LocalizeManager::Instance, texts);
  EXPECT_EQ(texts->LanguageCount(), 5);
  EXPECT_EQ(texts->GetStringData(text_id::kLanguageName, 1).text, "日本語");
  // Language -1 asks for the language in the save record, and falls back to 0 when there is no
  // save manager.
  EXPECT_EQ(texts->GetStringData(text_id::kLanguageName, -1).text, "English") << "no save manager: language 0";
  SaveDataManager* save = StartSave();
  // Setting the field in memory is enough; the look-up reads the live record and needs no save.
  save->savedata.languageIndex = 2;
  EXPECT_EQ(texts->GetStringData(text_id::kLanguageName, -1).text, "Tiếng Việt");
  EXPECT_EQ(texts->GetFontAsset(texts->GetStringData(0, 3).fontIndex), "fonts/NotoSansCJK-SC.otf");
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());

  struct Case {
    int number, language;
  };
  // The four cases step just outside the valid ranges: one past the last number, -1 as a number,
  // one past the last of five languages, and -2, since -1 is a valid language. Each gives an empty
  // entry rather than a failure, with one error logged.
  for (const Case c : {Case{text_id::kCount, 0}, Case{-1, 0}, Case{0, 5}, Case{0, -2}}) {
    capture.Clear();
    const TextData& none = texts->GetStringData(c.number, c.language);
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(capture.Errors().size(), 1u) << c.number << " in " << c.language;
  }
  EXPECT_EQ(texts->GetFontAsset(9), "");
}

TEST_F(LocalizeTest, LabelsFollowALanguageChangeWithinAFrame) {
  SaveDataManager* save = StartSave();
  // This label starts while there is no text manager, so it finds nothing to show.
  FakeLabel* early = MakeLabel(text_id::kPaused);  // before the text manager
  engine.Step(1.0f / 60);
  EXPECT_EQ(early->text, "scene text");
  StartTexts();
  FakeLabel* label = MakeLabel(text_id::StageName(0));
  engine.Step(1.0f / 60);
  EXPECT_EQ(label->text, "Green Meadow");
  EXPECT_EQ(label->font, "fonts/NotoSans.ttf");
  // The text manager's arrival alone does not refresh a label that has already started; it takes a
  // change of language.
  EXPECT_EQ(early->text, "scene text") << "kept until the language changes";

  // A plain write to the field is the whole signal. One frame later both labels have changed,
  // including the one that missed its first text.
  save->savedata.languageIndex = 1;
  engine.Step(1.0f / 60);
  // Compared with the table entry rather than with fixed numbers, so a new font size in the
  // resource does not break the test.
  const TextData& japanese = LocalizeManager::Instance->GetStringData(text_id::StageName(0), 1);
  EXPECT_EQ(label->text, japanese.text);
  EXPECT_EQ(label->fontIndex, japanese.fontIndex);
  EXPECT_EQ(label->fontSize, japanese.fontSize);
  EXPECT_EQ(label->font, "fonts/NotoSansCJK-JP.otf");
  EXPECT_EQ(early->text, "ポーズ");
}

}  // namespace
}  // namespace pasture
