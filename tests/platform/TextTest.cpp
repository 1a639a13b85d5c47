// Text: the font table, shaping in the five languages, the glyph atlas,
// layout, and fonts that cannot be loaded.
#include "platform/files/Assets.h"
#include "platform/scene/Engine.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/text/Text.h"
#include "platform/text/TextDraw.h"
#include "platform/text/internal/FlatTable.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace pasture::text {
namespace {

// Written with one code point per letter, so its code point count is also the number of clusters
// that the decomposed spelling must shape to.
constexpr const char* kVietnamese = "Những chú cừu đã về nhà";
// The same sentence with its letters taken apart: base, then marks.
constexpr const char* kVietnameseDecomposed =
    "Nh\x75\xcc\x9b\xcc\x83ng chu\xcc\x81 c\x75\xcc\x9b\xcc\x80u \xc4\x91\x61\xcc\x83 v\x65\xcc\x82\xcc\x80 nha\xcc\x80";
constexpr const char* kJapanese = "ひつじを 追いかけよう";
constexpr const char* kSimplified = "牧羊犬把羊赶回家";
// Differs from the simplified sentence in one character only, the sixth of eight.
constexpr const char* kTraditional = "牧羊犬把羊趕回家";

// Counts the bytes that begin a UTF-8 sequence, skipping continuation bytes, whose top two bits
// are 10. For "骨", E9 AA A8, only E9 counts, which gives 1.
std::size_t CodePoints(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Keeps the errors that a case provokes off the test's output.
struct Quiet {
  Quiet() { log::SetEchoEnabled(false); }
  // Turns the echo on whatever it was before, so these must not be nested: the inner one's end
  // would also end the outer one's silence.
  ~Quiet() { log::SetEchoEnabled(true); }
  // A copy would switch the echo back on when it died, while the first was still in scope.
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

// The raster of a glyph as it sits in the atlas.
std::vector<std::uint8_t> Raster(TextSystem& text, FontId font, std::uint32_t glyph) {
  const AtlasGlyph g = text.Glyph(font, glyph, 64.0f);
  std::vector<std::uint8_t> out;
  // A negative page means the glyph has no raster in the atlas; callers get an empty vector and
  // must tell that apart from a match.
  if (g.page < 0) return out;
  const AtlasPage& page = text.Page(g.page);
  for (int y = 0; y < g.height; ++y) {
    // Rows of a page lie page.width bytes apart, while the glyph covers only g.width of them, so
    // it is copied row by row. On a page 128 wide, a glyph at x 5, y 2 starts at byte 2 * 128 + 5
    // = 261.
    const auto* row = page.pixels.data() + static_cast<std::size_t>(g.y + y) * static_cast<std::size_t>(page.width);
    out.insert(out.end(), row + g.x, row + g.x + g.width);
  }
  return out;
}

class TextTest : public ::testing::Test {
 protected:
  // The test framework makes a new fixture for each test, so each starts with an empty atlas and
  // zero counts; the atlas test relies on that.
  TextSystem text;

  FontId Font(std::string_view name) {
    const FontId id = text.FindFont(name);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the test
    // goes on with kNoFont after a failure.
    EXPECT_NE(id, kNoFont) << name;
    return id;
  }
  std::vector<ShapedGlyph> Shape(std::string_view s, FontId font, Language language = Language::Auto) {
    std::vector<ShapedGlyph> glyphs;
    text.Shape(s, font, language, glyphs);
    return glyphs;
  }
  TextStyle Style(FontId font, float size = 32.0f) {
    TextStyle style;
    style.font = font;
    style.size = size;
    return style;
  }
  // A line's begin and end are byte offsets into the text it was laid out from, with end
  // exclusive, so s must be that same text.
  std::string LineText(std::string_view s, const TextLine& line) {
    return std::string(s.substr(line.begin, line.end - line.begin));
  }
};

TEST_F(TextTest, EachLanguageHasAFontWhoseFileWasCut) {
  struct Case {
    Language language;
    const char* font;
  };
  for (const Case& c : {Case{Language::English, "NotoSans"}, Case{Language::Japanese, "NotoSansCJK-JP"},
                        Case{Language::Vietnamese, "NotoSans"},
                        Case{Language::ChineseSimplified, "NotoSansCJK-SC"},
                        Case{Language::ChineseTraditional, "NotoSansCJK-TC"}}) {
    EXPECT_EQ(text.LanguageFont(c.language), text.FindFont(c.font)) << LanguageTag(c.language);
  }
  EXPECT_EQ(text.FindFont("fonts/NotoSansCJK-JP.otf"), text.FindFont("NotoSansCJK-JP")) << "by file as scenes name it";
  log::Capture capture;
  // A FontId is a position in the font table, so counting up visits each font. Asking whether it
  // is available is what would bring load errors into the capture.
  for (FontId id = 0; id < static_cast<FontId>(text.Fonts().fonts.size()); ++id) {
    EXPECT_TRUE(text.FontAvailable(id)) << text.Fonts().fonts[static_cast<std::size_t>(id)].file;
  }
  EXPECT_TRUE(capture.Errors().empty());
}

// The texts name fonts by position in the Boot scene's list, and the build
// cuts each font for the texts that name it by position in the font table.
TEST_F(TextTest, TheBootScenesFontsAreTheTablesInItsOrder) {
  std::string scene;
  ASSERT_TRUE(assets::ReadFile(assets::Path("scenes/Boot.json"), scene, nullptr));
  Json json;
  ASSERT_TRUE(ParseJson(scene, json, nullptr));
  // Points into json, which must outlive it and stay unchanged while it is used.
  const Json* fonts = nullptr;
  for (const Json& object : json["objects"]) {
    for (const Json& component : object["components"]) {
      // The default "" lets a component without a type pass by. Only the scene's top-level objects
      // are searched, not their children.
      if (component.value("type", "") == "LocalizeManager") fonts = &component["font"];
    }
  }
  ASSERT_NE(fonts, nullptr);
  ASSERT_FALSE(fonts->empty());
  for (std::size_t i = 0; i < fonts->size(); ++i) {
    EXPECT_EQ(text.FindFont((*fonts)[i].get<std::string>()), static_cast<FontId>(i)) << (*fonts)[i];
  }
}

// Every character of every text is in the font its entry names (or in one of
// that font's fallbacks).
TEST_F(TextTest, EveryTextEntryHasAllItsGlyphs) {
  int entries = 0;
  for (const char* name : {"English", "Japanese", "Vietnamese", "ChineseSimplified", "ChineseTraditional"}) {
    std::string resource;
    ASSERT_TRUE(assets::ReadFile(assets::Path(std::string("text/") + name + ".txt"), resource, nullptr)) << name;
    std::size_t start = 0;
    // Runs once per line. A line feed at the very end leaves start equal to the size and so gives
    // no empty last entry, and a last line without one is still read.
    for (int line = 1; start < resource.size(); ++line) {
      std::size_t end = resource.find('\n', start);
      if (end == std::string::npos) end = resource.size();
      const std::string entry = resource.substr(start, end - start);
      start = end + 1;
      const std::size_t tab1 = entry.find('\t');
      // With no tab at all, tab1 is npos and tab1 + 1 wraps to 0; this search then finds nothing
      // either, and the check below reports the line.
      const std::size_t tab2 = entry.find('\t', tab1 + 1);
      ASSERT_NE(tab2, std::string::npos) << name << ":" << line;
      std::string body = entry.substr(tab2 + 1);
      // Keeps the third field only. When no third tab follows, find gives npos and the whole rest
      // stays.
      body = body.substr(0, body.find('\t'));
      TextLayout layout;
      // The first field is the font's position in the table: an entry "2, tab, key, tab, Hello"
      // lays out "Hello" in font 2.
      text.Layout(body, Style(std::stoi(entry.substr(0, tab1))), layout);
      EXPECT_EQ(layout.missingGlyphs, 0) << name << ":" << line << " " << body;
      ++entries;
    }
  }
  // Guards against text files that are nearly empty, which would pass the loop without checking
  // much.
  EXPECT_GT(entries, 100);
}

TEST(FontTableTest, BrokenTablesSayWhatIsWrong) {
  struct Case {
    const char* json;
    // A part of the message that must appear, enough to lead a reader to the faulty field; the
    // words around it are free to change.
    const char* says;
  };
  const Case cases[] = {
      {R"({"languages": []})", "'fonts' array"},
      {R"({"fonts": [{"name": "A"}]})", "fonts[0].file"},
      {R"({"fonts": [{"name": "A", "file": "a.ttf", "fallbacks": ["B"]}]})", "\"B\" is not a font"},
      {R"({"fonts": [{"name": "A", "file": "a.ttf", "language": "fr"}]})", "A.language"},
      {R"({"fonts": [{"name": "A", "file": "a.ttf"}, {"name": "A", "file": "b.ttf"}]})", "second font named A"},
      {R"({"fonts": [{"name": "A", "file": "a.ttf"}], "languages": ["A"]})", "array of 5"},
      {R"({"fonts": [)", "line"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so a message left by an earlier row cannot satisfy the search.
    FontTable table;
    std::string error;
    EXPECT_FALSE(FontTable::Parse(c.json, table, &error)) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " gave: " << error;
  }
}

TEST_F(TextTest, VietnameseShapesWithoutNotdefWhetherComposedOrNot) {
  const FontId latin = Font("NotoSans");
  TextStyle style = Style(latin);
  style.language = Language::Vietnamese;
  Vec2 widths[2];
  int row = 0;
  for (const char* s : {kVietnamese, kVietnameseDecomposed}) {
    const auto glyphs = Shape(s, latin, Language::Vietnamese);
    ASSERT_FALSE(glyphs.empty());
    for (const ShapedGlyph& g : glyphs) EXPECT_NE(g.glyph, 0u) << s << " at byte " << g.cluster;
    // Glyphs made from one letter share its cluster, the byte where the letter starts. The number
    // of different clusters is therefore the number of letters and spaces, however many glyphs the
    // marks add.
    std::set<std::uint32_t> clusters;
    for (const ShapedGlyph& g : glyphs) clusters.insert(g.cluster);
    // Both spellings are held to the composed text's count, since the decomposed one has more code
    // points than letters.
    EXPECT_EQ(clusters.size(), CodePoints(kVietnamese)) << "one cluster per letter: " << s;
    widths[row++] = text.Measure(s, style);
  }
  // Marks take no room of their own: both spellings are equally wide.
  EXPECT_NEAR(widths[0].x, widths[1].x, widths[0].x * 0.01f);
}

TEST_F(TextTest, MarksWithoutAPrecomposedLetterSitOnTheirBase) {
  const FontId latin = Font("NotoSans");
  const char* qTilde = "q\xcc\x83";  // no precomposed letter exists
  const auto glyphs = Shape(qTilde, latin, Language::Vietnamese);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_NE(glyphs[1].glyph, 0u);
  EXPECT_EQ(glyphs[1].cluster, 0u) << "the mark joins its base's cluster";
  EXPECT_FLOAT_EQ(glyphs[1].advance, 0.0f);
  TextLayout layout;
  text.Layout(qTilde, Style(latin, 64.0f), layout);
  ASSERT_EQ(layout.quads.size(), 2u);
  const GlyphQuad& q = layout.quads[0];
  const GlyphQuad& tilde = layout.quads[1];
  // The quad's position is tested, not only the advance: a mark with no width could still be drawn
  // in the wrong place. Its centre must fall between the left and right edges of the q.
  const float middle = (tilde.min.x + tilde.max.x) / 2;
  EXPECT_GT(middle, q.min.x);
  EXPECT_LT(middle, q.max.x) << "drawn over the q, not after it";
  // Layout y grows upwards, so a larger y is higher.
  EXPECT_GT(tilde.min.y, (q.min.y + q.max.y) / 2) << "and above it";
}

TEST_F(TextTest, CjkTextShapesInItsOwnFace) {
  struct Case {
    const char* font;
    const char* text;
  };
  for (const Case& c : {Case{"NotoSansCJK-JP", kJapanese}, Case{"NotoSansCJK-SC", kSimplified},
                        Case{"NotoSansCJK-TC", kTraditional}}) {
    const FontId font = Font(c.font);
    const auto glyphs = Shape(c.text, font);
    // These scripts shape one to one, so the glyph count must equal the code point count, the
    // space in the Japanese text included.
    EXPECT_EQ(glyphs.size(), CodePoints(c.text)) << c.text;
    for (const ShapedGlyph& g : glyphs) {
      EXPECT_NE(g.glyph, 0u) << c.text << " at byte " << g.cluster;
      EXPECT_EQ(g.font, font) << c.text << " at byte " << g.cluster << " needed a fallback";
    }
  }
}

TEST_F(TextTest, RegionalGlyphFormsComeFromTheRightFace) {
  struct Case {
    const char* character;
    const char* a;
    const char* b;
    bool differ;
  };
  const Case cases[] = {
      {"骨", "NotoSansCJK-SC", "NotoSansCJK-TC", true},
      {"直", "NotoSansCJK-JP", "NotoSansCJK-SC", true},
      {"一", "NotoSansCJK-SC", "NotoSansCJK-TC", false},  // shared by every region
  };
  for (const Case& c : cases) {
    const FontId a = Font(c.a);
    const FontId b = Font(c.b);
    const auto ga = Shape(c.character, a);
    const auto gb = Shape(c.character, b);
    ASSERT_EQ(ga.size(), 1u);
    ASSERT_EQ(gb.size(), 1u);
    // Pixels are compared because glyph numbers belong to one font file and say nothing across
    // two.
    const auto ra = Raster(text, a, ga[0].glyph);
    const auto rb = Raster(text, b, gb[0].glyph);
    // Two missing rasters are both empty and would compare equal, so the row that expects no
    // difference would pass without this.
    ASSERT_FALSE(ra.empty()) << c.character;
    EXPECT_EQ(ra != rb, c.differ) << c.character << " in " << c.a << " and " << c.b;
  }
}

TEST_F(TextTest, CharactersAFontLacksComeFromItsFallbacks) {
  FontTable table;
  const std::string dir = assets::GeneratedPath("fonts/");
  // "Latin" names a fallback that is defined only after it, so names must be resolved once the
  // whole list is known. "Alone" uses the same file as "Latin" but has no fallbacks.
  ASSERT_TRUE(FontTable::Parse(R"({"fonts": [
      {"name": "Latin", "file": ")" + dir + R"(NotoSans.ttf", "fallbacks": ["Japanese"]},
      {"name": "Japanese", "file": ")" + dir + R"(NotoSansCJK-JP.otf", "language": "ja"},
      {"name": "Alone", "file": ")" + dir + R"(NotoSans.ttf"}]})",
                               table, nullptr));
  TextSystem own(table);
  std::vector<ShapedGlyph> glyphs;
  own.Shape("Sheep ひつじ", 0, Language::English, glyphs);
  // Five letters, a space and three kana make 9.
  ASSERT_EQ(glyphs.size(), 9u);
  for (const ShapedGlyph& g : glyphs) {
    EXPECT_NE(g.glyph, 0u);
    // Clusters are byte offsets: "Sheep " fills bytes 0 to 5, and the kana start at 6, 9 and 12.
    // The first six glyphs must come from font 0 and the rest from font 1.
    EXPECT_EQ(g.font, g.cluster < 6 ? 0 : 1) << "byte " << g.cluster;
  }
  TextLayout layout;
  TextStyle style;
  style.font = 2;
  own.Layout("Sheep ひつじ", style, layout);
  EXPECT_EQ(layout.missingGlyphs, 3) << "no font of its chain has kana";
}

// The box has its origin at the bottom left with y upwards, so a block at the top starts at boxH -
// size.y. A block 80 by 40 would start at (0, 160) for left and top, and at (320, 0) for right and
// bottom.
TEST_F(TextTest, AlignmentPlacesTheBlockInTheBox) {
  struct Case {
    HAlign h;
    VAlign v;
    float x;  // expected block origin
    float y;
  };
  const float boxW = 400.0f;
  const float boxH = 200.0f;
  TextStyle style = Style(Font("NotoSans"));
  style.width = boxW;
  style.height = boxH;
  const Vec2 size = text.Measure("Sheep", style);
  // The block must be large enough for the three placements to differ clearly, given the tolerance
  // of half a unit.
  ASSERT_GT(size.x, 40.0f);
  ASSERT_GT(size.y, 30.0f);
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 0.0f, boxH - size.y},
      {HAlign::Center, VAlign::Middle, (boxW - size.x) / 2, (boxH - size.y) / 2},
      {HAlign::Right, VAlign::Bottom, boxW - size.x, 0.0f},
  };
  for (const Case& c : cases) {
    style.hAlign = c.h;
    style.vAlign = c.v;
    TextLayout layout;
    text.Layout("Sheep", style, layout);
    EXPECT_NEAR(layout.origin.x, c.x, 0.5f);
    EXPECT_NEAR(layout.origin.y, c.y, 0.5f);
    ASSERT_EQ(layout.quads.size(), 5u);
    // The ink stays within the block, give or take the distance field's margin.
    const float margin = style.size * 0.5f;
    for (const GlyphQuad& q : layout.quads) {
      EXPECT_GE(q.min.x, layout.origin.x - margin);
      EXPECT_LE(q.max.x, layout.origin.x + layout.size.x + margin);
      EXPECT_GE(q.min.y, layout.origin.y - margin);
      EXPECT_LE(q.max.y, layout.origin.y + layout.size.y + margin);
    }
  }
}

TEST_F(TextTest, WrappingKeepsLinesInsideTheWidth) {
  struct Case {
    const char* font;
    const char* text;
    float width;  // in ems
    // A lower bound only, so small changes in a font's widths do not break the test.
    int minLines;
    bool atSpaces;  // every line but the last ends with a space
  };
  const Case cases[] = {
      {"NotoSans", "The sheep are coming home tonight", 6.0f, 3, true},
      {"NotoSans", "Supercalifragilistic", 3.0f, 3, false},  // one word, broken inside
      {"NotoSansCJK-JP", "ひつじがいっぴき、ひつじがにひき。", 4.0f, 4, false},
      {"NotoSansCJK-SC", kSimplified, 3.0f, 3, false},
  };
  for (const Case& c : cases) {
    TextStyle style = Style(Font(c.font));
    // Widths are given in ems so that they scale with the size: 6 ems at 32 are 192 units.
    style.width = c.width * style.size;
    TextLayout layout;
    text.Layout(c.text, style, layout);
    EXPECT_GE(static_cast<int>(layout.lines.size()), c.minLines) << c.text;
    EXPECT_LE(layout.size.x, style.width + 0.01f) << c.text;
    std::string joined;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const std::string part = LineText(c.text, layout.lines[i]);
      // Searching backwards from position 0 can match only at the start, so each comparison asks
      // whether the line begins with that character.
      EXPECT_FALSE(part.rfind("、", 0) == 0 || part.rfind("。", 0) == 0 || part.rfind(" ", 0) == 0)
          << "a line starts with a closing mark or a space: " << part;
      // The last line is left out because it ends with the text, not at a break. On the others the
      // space that allowed the break stays at the end of the line.
      if (c.atSpaces && i + 1 < layout.lines.size()) {
        EXPECT_EQ(part.back(), ' ') << part;
      }
      joined += part;
    }
    // Lines made by wrapping drop no bytes and repeat none, unlike line feeds, which belong to no
    // line.
    EXPECT_EQ(joined, c.text) << "the lines hold the whole text in order";
  }
}

TEST_F(TextTest, FitSizeShrinksOnlyWhatDoesNotFit) {
  TextStyle style = Style(Font("NotoSans"), 40.0f);
  style.width = 300.0f;
  style.height = 100.0f;
  // Text that fits keeps the style's size, so it is returned exactly and never enlarged.
  EXPECT_EQ(text.FitSize("Sheep", style, 10.0f), 40.0f);
  const char* longer = "The sheep are coming home tonight, all of them";
  const float fitted = text.FitSize(longer, style, 10.0f);
  // Strictly between floor and start, so the result comes from the fitting itself and not from
  // either limit. The width only decides where lines wrap; the height is what must fit.
  EXPECT_LT(fitted, 40.0f);
  EXPECT_GT(fitted, 10.0f);
  TextStyle at = style;
  at.size = fitted;
  EXPECT_LE(text.Measure(longer, at).y, style.height + 0.01f);
  // One unit more must already be too tall, which pins the result to within one unit of the
  // largest fitting size.
  at.size = fitted + 1.0f;
  EXPECT_GT(text.Measure(longer, at).y, style.height) << "the largest size that fits";
  EXPECT_EQ(text.FitSize(longer, style, 39.0f), 39.0f) << "never below the floor";
}

TEST_F(TextTest, LineFeedsAlwaysBreak) {
  TextStyle style = Style(Font("NotoSans"));
  TextLayout layout;
  text.Layout("Sheep\n\nDogs\n", style, layout);
  // Three line feeds make four lines: "Sheep", an empty one, "Dogs" and an empty one after the
  // last feed.
  ASSERT_EQ(layout.lines.size(), 4u);
  EXPECT_EQ(LineText("Sheep\n\nDogs\n", layout.lines[0]), "Sheep");
  EXPECT_EQ(layout.lines[1].width, 0.0f);
  EXPECT_EQ(LineText("Sheep\n\nDogs\n", layout.lines[2]), "Dogs");
  EXPECT_GT(layout.lines[0].baseline, layout.lines[2].baseline);
  // The empty line has no width but takes a full line's height, so all three baselines are equally
  // far apart.
  EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, layout.lines[1].baseline - layout.lines[2].baseline,
              0.01f);
}

TEST_F(TextTest, TheAtlasKeepsEachGlyphOnce) {
  const FontId latin = Font("NotoSans");
  TextLayout layout;
  text.Layout("aaaa", Style(latin), layout);
  EXPECT_EQ(layout.quads.size(), 4u);
  // Four quads but one raster, because a glyph already in the atlas is looked up and not drawn
  // again.
  EXPECT_EQ(text.AtlasGlyphCount(), 1u);
  EXPECT_EQ(text.Stats().glyphsRasterised, 1u);
  std::set<std::pair<float, float>> uvs;
  for (const GlyphQuad& q : layout.quads) uvs.insert({q.uv0.x, q.uv0.y});
  EXPECT_EQ(uvs.size(), 1u) << "all four quads sample the one raster";

  // Nearby sizes share a raster; a much bigger text gets a finer one.
  TextLayout other;
  text.Layout("a", Style(latin, 28.0f), other);
  EXPECT_EQ(text.AtlasGlyphCount(), 1u);
  // 28 still shares the raster made for 32, while 120 is too far from it and adds a second one.
  text.Layout("a", Style(latin, 120.0f), other);
  EXPECT_EQ(text.AtlasGlyphCount(), 2u);
}

// The caches' table: entries removed from the middle of a run of
// colliding keys must not hide the ones after them, within its room and
// past it.
TEST(FlatTableTest, ErasingKeepsEveryOtherKeyFindable) {
  FlatTable<int> table(64);
  constexpr int kKeys = 300;  // past the room it was made with
  // Multiples of 4096 have their low 12 bits at zero, so a table that picked slots by the low bits
  // alone would put them all in one run.
  auto key = [](int i) { return static_cast<std::uint64_t>(i) * 4096u; };  // packed like glyph keys
  for (int i = 0; i < kKeys; ++i) table.Put(key(i), i);
  for (int i = 0; i < kKeys; i += 3) table.Erase(key(i));
  // This key is still present, as only multiples of 3 were erased, so its value is replaced and
  // the size does not grow.
  table.Put(key(1), -1);
  // The keys 0, 3, up to 297 were erased: (300 + 2) / 3 is 100, which leaves 200.
  EXPECT_EQ(table.Size(), static_cast<std::size_t>(kKeys - (kKeys + 2) / 3));
  for (int i = 0; i < kKeys; ++i) {
    const int* v = table.Find(key(i));
    if (i % 3 == 0) {
      EXPECT_EQ(v, nullptr) << i;
    } else {
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(*v, i == 1 ? -1 : i);
    }
  }
  table.Clear();
  // Key 2 was found just before, so its absence comes from Clear.
  EXPECT_EQ(table.Find(key(2)), nullptr);
}

// Layout returns whether it did any work. The steps go from an unchanged call, through a text seen
// before, to a change of colour alone.
TEST_F(TextTest, LayingOutAgainReusesWhatItHas) {
  const FontId latin = Font("NotoSans");
  TextLayout layout;
  const TextStyle style = Style(latin);
  EXPECT_TRUE(text.Layout("Sheep 12", style, layout));
  const std::uint64_t version = layout.Version();
  EXPECT_FALSE(text.Layout("Sheep 12", style, layout)) << "unchanged text and style: nothing to do";
  EXPECT_EQ(layout.Version(), version);

  // Puts another text in the layout, so that the next call cannot stop at "unchanged" and has to
  // rebuild from what was remembered.
  text.Layout("Dogs 3", style, layout);
  const TextStats before = text.Stats();
  // "Dogs 3" is shorter than "Sheep 12", so the storage from the first layout is large enough for
  // the text to come back without a new allocation.
  const GlyphQuad* storage = layout.quads.data();
  EXPECT_TRUE(text.Layout("Sheep 12", style, layout));
  EXPECT_EQ(text.Stats().shapeMisses, before.shapeMisses) << "shaped once, remembered";
  EXPECT_EQ(text.Stats().glyphsRasterised, before.glyphsRasterised);
  EXPECT_EQ(layout.quads.data(), storage) << "the quads' storage is reused";
  EXPECT_GT(layout.Version(), version);

  TextStyle red = style;
  red.color = Rgba{1, 0, 0, 1};
  // The colour is stored in each quad, so changing only that still means a rebuild.
  EXPECT_TRUE(text.Layout("Sheep 12", red, layout));
  EXPECT_EQ(layout.quads.front().color, red.color);
}

TEST_F(TextTest, AFullAtlasStartsOverAndStaleLayoutsAreRemade) {
  AtlasSettings small;
  // Two small pages, so that a few dozen glyphs overflow the atlas.
  small.pageSize = 128;
  small.maxPages = 2;
  TextSystem own(FontTable::Default(), small);
  const TextStyle style = Style(own.FindFont("NotoSans"), 24.0f);
  TextLayout first;
  own.Layout("Sheep", style, first);
  const std::uint64_t generation = own.AtlasGeneration();
  TextLayout other;
  int pagesBeforeReset = 0;
  // One new glyph at a time. The letters e, h and p are left out because "Sheep" has already
  // placed them and they would take no further room.
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdfgijklmnoqrtuvwxyz0123456789")) {
    own.Layout(std::string(1, c), style, other);
    // Stops at the first layout that made the atlas start over, so other still holds the glyph
    // that caused it.
    if (own.AtlasGeneration() != generation) break;
    // Noted only while the generation is unchanged, so it ends as the page count just before the
    // reset.
    pagesBeforeReset = own.PageCount();
  }
  EXPECT_EQ(pagesBeforeReset, 2) << "a new page first, then start over";
  ASSERT_NE(own.AtlasGeneration(), generation);
  EXPECT_EQ(other.quads.size(), 1u) << "the glyph that did not fit is drawn from the fresh atlas";
  // Text and style are the same as before, which alone would make this return false; the new
  // generation is what forces the rebuild.
  EXPECT_TRUE(own.Layout("Sheep", style, first)) << "its uvs pointed into the old atlas";
  EXPECT_EQ(first.quads.size(), 5u);
}

TEST_F(TextTest, TheDistanceFieldIsBrightInsideTheOutline) {
  const FontId latin = Font("NotoSans");
  const auto glyphs = Shape("O", latin);
  ASSERT_EQ(glyphs.size(), 1u);
  const AtlasGlyph g = text.Glyph(latin, glyphs[0].glyph, 64.0f);
  ASSERT_GE(g.page, 0);
  const AtlasPage& page = text.Page(g.page);
  // Reads the page relative to the glyph's own corner; x and y must stay within its width and
  // height.
  auto at = [&](int x, int y) { return page.pixels[static_cast<std::size_t>((g.y + y) * page.width + g.x + x)]; };
  const int midY = g.height / 2;
  int strokeX = 0;  // the left stroke: brightest along the middle row
  // Searches only the left half, so the right stroke of the O cannot be picked.
  for (int x = 0; x < g.width / 2; ++x) {
    if (at(x, midY) > at(strokeX, midY)) strokeX = x;
  }
  EXPECT_GT(at(strokeX, midY), 160) << "inside the stroke";
  // The centre of the O lies within its outer bounds but not in its ink, so a field filled in as a
  // solid disc would fail here.
  EXPECT_LT(at(g.width / 2, midY), 100) << "the hole";
  EXPECT_EQ(at(0, 0), 0) << "far outside";
}

TEST_F(TextTest, AMissingFontFileIsReportedOnceAndItsFallbackDraws) {
  const std::string fallbackFile = assets::GeneratedPath("fonts/NotoSans.ttf");
  // A file that exists but holds JSON, so reading it succeeds and only opening it as a font fails;
  // the message differs from the one for a missing file.
  const std::string notAFont = assets::Path("fonts/Fonts.json");
  struct Case {
    std::string file;
    bool withFallback;
    const char* says;
  };
  const Case cases[] = {
      {"fonts/NoSuchFont.ttf", true, "NoSuchFont.ttf"},
      {"fonts/NoSuchFont.ttf", false, "not drawn"},
      {notAFont, true, "not a font file"},
  };
  for (const Case& c : cases) {
    FontTable table;
    table.fonts.push_back({"Broken", c.file, 0, Language::Auto, {}});
    table.fonts.push_back({"Fallback", fallbackFile, 0, Language::Auto, {}});
    // Fallbacks are positions in the table, so 1 is the font pushed second.
    if (c.withFallback) table.fonts[0].fallbacks.push_back(1);
    TextSystem own(table);
    const Quiet quiet;
    log::Capture capture;
    TextLayout layout;
    TextStyle style;
    style.font = 0;
    own.Layout("Sheep", style, layout);
    own.Layout("Dogs", style, layout);
    // A third use of the broken font, through another call; together the three must still give one
    // error.
    own.Measure("Sheep and dogs", style);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.file;
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
    // The layout holds the last text laid out, "Dogs", so 4 quads when the fallback draws it and
    // none without one.
    EXPECT_EQ(layout.quads.size(), c.withFallback ? 4u : 0u) << c.file;
  }
}

TEST_F(TextTest, AFontIndexOutsideTheTableDrawsNothing) {
  const Quiet quiet;
  log::Capture capture;
  TextLayout layout;
  // The same call repeated as if once per frame: the report must not come again with each one.
  for (int frame = 0; frame < 3; ++frame) text.Layout("Sheep", Style(99), layout);
  EXPECT_TRUE(layout.quads.empty());
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("99"), std::string::npos);
}

TEST_F(TextTest, ACharacterNoFontHasIsReportedOncePerText) {
  const Quiet quiet;
  log::Capture capture;
  TextLayout layout;
  // A sheep emoji: none of the cut fonts has it.
  for (int frame = 0; frame < 3; ++frame) text.Layout("Sheep \xF0\x9F\x90\x91!", Style(Font("NotoSans")), layout);
  EXPECT_EQ(layout.missingGlyphs, 1);
  ASSERT_EQ(capture.Errors().size(), 1u) << ::testing::PrintToString(capture.Errors());
  EXPECT_NE(capture.Errors()[0].find("U+1F411"), std::string::npos) << capture.Errors()[0];
  EXPECT_NE(capture.Errors()[0].find("NotoSans"), std::string::npos) << capture.Errors()[0];
  // Measuring reports a missing character as layout does.
  text.Measure("Dogs \xF0\x9F\x90\x95", Style(Font("NotoSans")));
  EXPECT_EQ(capture.Errors().size(), 2u) << "another text with a hole is another report";
  text.Layout("Sheep", Style(Font("NotoSans")), layout);
  // A text without missing characters adds nothing, so the count stays at 2.
  EXPECT_EQ(capture.Errors().size(), 2u);
}

TEST_F(TextTest, QuadsBecomeClockwiseMeshTriangles) {
  TextLayout layout;
  text.Layout("Hi", Style(Font("NotoSans")), layout);
  ASSERT_EQ(layout.quads.size(), 2u);
  // One vertex is already in the arrays, so the indices must be shifted by 1; starting from empty
  // arrays would not show a missing shift.
  std::vector<Vec3> positions{Vec3(0.0f)};  // something already there
  std::vector<Vec2> uvs{Vec2(0.0f)};
  std::vector<Rgba> colors{Rgba{}};
  std::vector<std::uint32_t> indices;
  AppendQuads(layout, layout.quads[0].page, Vec2(10.0f, 20.0f), positions, uvs, colors, indices);
  // The old vertex plus four for each of the two quads is 9; two triangles of three indices per
  // quad make 12.
  ASSERT_EQ(positions.size(), 9u);
  ASSERT_EQ(indices.size(), 12u);
  EXPECT_EQ(indices.front(), 1u);
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const Vec3 a = positions[indices[t]];
    // With x to the right and y upwards, clockwise corners give a cross product that points to
    // negative z.
    const Vec3 n = vec::Cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
    EXPECT_LT(n.z, 0.0f) << "faces the viewer";
  }
  const GlyphQuad& q = layout.quads[0];
  // A quad's corners go from bottom left to top left, with bottom right last, so they are at 1, 2
  // and 4 for the first one. The offset (10, 20) is added to positions only.
  EXPECT_EQ(positions[1], Vec3(q.min.x + 10.0f, q.min.y + 20.0f, 0.0f));
  EXPECT_EQ(uvs[2], q.uv0) << "top-left corner";
  EXPECT_EQ(uvs[4], q.uv1) << "bottom-right corner";
}

// Drawn offscreen through EGL and looked at loosely: ink where the glyphs
// are, in the text's colour, nothing elsewhere.
TEST(TextDrawing, ALabelDrawsInItsColourWhereItsGlyphsAre) {
  // Declared first and so destroyed last: the textures and the mesh below go while the renderer
  // held by the engine still exists.
  Engine engine;
  std::string why;
  auto offscreen = RenderSystem::CreateOffscreen(200, 80, &why);
  if (!offscreen) GTEST_SKIP() << "EGL cannot start an offscreen OpenGL ES 3.0 context here: " << why;
  // Frames are drawn only when asked for, so the one RenderFrame call below makes the picture that
  // is read.
  offscreen->SetRenderEveryFrame(false);
  auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(std::move(offscreen)));

  TextSystem text;
  TextAtlasTextures atlas(text);
  TextStyle style;
  style.font = text.FindFont("NotoSans");
  style.size = 48.0f;
  style.color = Rgba{1.0f, 0.2f, 0.1f, 1.0f};
  TextLayout layout;
  text.Layout("HH", style, layout);
  TextMesh mesh;
  mesh.Build(layout);
  const Vec2 at(20.0f, 15.0f);
  // Taking origin.y off puts the bottom of the block at y = 15 wherever the layout placed it. The
  // draw must be asked for before RenderFrame to be in the picture.
  mesh.DrawOnScreen(atlas, glm::translate(Mat4(1.0f), Vec3(at.x, at.y - layout.origin.y, 0.0f)));
  renderer->RenderFrame();
  std::vector<std::uint8_t> rgba;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));

  // The block on screen, in the picture's rows (top first).
  const int left = static_cast<int>(at.x);
  const int right = static_cast<int>(at.x + layout.size.x);
  // Screen y counts from the bottom but picture rows from the top. With h = 80 and a block 50 high
  // at y = 15, the rows run from 80 - 65 = 15 to 80 - 15 = 65.
  const int top = h - static_cast<int>(at.y + layout.size.y);
  const int bottom = h - static_cast<int>(at.y);
  int inked = 0;
  int outside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, row after row: in a picture 200 wide, the pixel at x 3, y 1 starts
      // at byte (200 + 3) * 4 = 812.
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      const bool lit = p[0] > 128;
      if (lit) {
        EXPECT_LT(p[1], p[0] / 2) << "red text at " << x << "," << y;
      }
      const bool inBlock = x >= left && x < right && y >= top && y < bottom;
      if (lit && inBlock) ++inked;
      if (lit && !inBlock) ++outside;
    }
  }
  const int block = (right - left) * (bottom - top);
  // The two bounds catch opposite failures: too little ink means the glyphs are missing, and over
  // three quarters means solid quads were drawn instead of letters.
  EXPECT_GT(inked, block / 10) << "two H's leave ink";
  EXPECT_LT(inked, block * 3 / 4);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace pasture::text
