// Text: the font table, shaping, the glyph atlas and layout. HarfBuzz and
// FreeType stay behind this header.
//
// A TextSystem turns a UTF-8 string and a TextStyle into glyph quads placed
// in a box, and keeps the glyphs those quads sample in a single-channel atlas
// of signed distances (one raster serves every size near it; the shader turns
// distance into coverage). Typical use by a label:
//
//   text::TextLayout layout;                        // kept by the label
//   if (system.Layout(label.text, label.style, layout)) RebuildMesh(layout);
//
// Layout() returns false, doing nothing, while the text, the style and the
// atlas are unchanged, so a label may call it every frame. Laying out a text
// again (after a change back, or by a second label) neither shapes it again
// nor allocates once the layout's vectors have grown to size.
//
// Units: the box, sizes and quads are in layout units (the UI's reference
// pixels). The box's origin is its bottom-left corner, x to the right, y up,
// the screen overlay's convention. Atlas pages are uploaded as their bytes
// are (one 8-bit channel, rows in memory order): a quad's v grows with the
// row, so no flip is needed.
//
// Main thread only.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture::text {

/// The game's languages, numbered as the save record's languageIndex.
enum class Language : std::int8_t {
  Auto = -1,  ///< decided per text (see TextStyle::language)
  English = 0,
  Japanese = 1,
  Vietnamese = 2,
  ChineseSimplified = 3,
  ChineseTraditional = 4,
};
inline constexpr int kLanguageCount = 5;

/// languageIndex as a language; outside 0..4: English.
Language LanguageFromIndex(int index);
/// BCP 47 tag: "en", "ja", "vi", "zh-Hans", "zh-Hant"; "" for Auto.
const char* LanguageTag(Language language);
/// The language of a tag as LanguageTag writes it; Auto for any other.
Language LanguageFromTag(std::string_view tag);

/// A font's place in the font table; a text entry's fontIndex.
using FontId = int;
inline constexpr FontId kNoFont = -1;

struct FontDesc {
  std::string name;  ///< "NotoSans-Regular"; what scenes name the font by
  /// The font file: relative to the generated folder (assets::GeneratedPath),
  /// or an absolute path.
  std::string file;
  int face = 0;  ///< face in a font collection
  /// The language whose glyph forms the face draws (shaping uses it when a
  /// style leaves the language on Auto).
  Language language = Language::Auto;
  /// Fonts for the characters this one lacks, tried in order (and their own
  /// fallbacks after them); they draw everything when this font's file is
  /// missing.
  std::vector<FontId> fallbacks;
};

struct FontTable {
  std::vector<FontDesc> fonts;
  /// Each language's font, by languageIndex.
  std::array<FontId, kLanguageCount> languageFonts{kNoFont, kNoFont, kNoFont, kNoFont, kNoFont};

  /// The font of this name ("NotoSans"), else of this file as scenes name
  /// font assets ("fonts/NotoSans.ttf"), else kNoFont.
  FontId Find(std::string_view nameOrFile) const;

  /// Reads the table's JSON (assets/fonts/Fonts.json's form); false with the
  /// reason (font, field, what was expected) when it is broken.
  [[nodiscard]] static bool Parse(std::string_view json, FontTable& out, std::string* error);
  [[nodiscard]] static bool Load(const std::string& path, FontTable& out, std::string* error);
  /// assets/fonts/Fonts.json, read once; empty (and logged) when broken.
  static const FontTable& Default();
};

enum class HAlign : std::int8_t { Left, Center, Right };
enum class VAlign : std::int8_t { Top, Middle, Bottom };

struct TextStyle {
  FontId font = 0;
  /// Em size in layout units (a text entry's fontSize). Not above zero: nothing
  /// is laid out.
  float size = 32.0f;
  Rgba color{1, 1, 1, 1};
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  /// The box: lines are aligned in its width and the block of lines in its
  /// height. A width of 0 aligns on x = 0 (centred on it, or ending at it).
  float width = 0.0f;
  float height = 0.0f;
  /// Break lines that would pass the box's width (at spaces; anywhere between
  /// CJK characters, except before closing marks or after opening ones;
  /// inside a word only when it is wider than the box alone). '\n' always
  /// breaks.
  bool wrap = true;
  float lineSpacing = 1.0f;  ///< times the font's line height
  /// Shaping language (script forms, Vietnamese diacritic stacking). Auto:
  /// the font's language, else Vietnamese for a text with letters only
  /// Vietnamese uses, else English.
  Language language = Language::Auto;
  /// Screen pixels per layout unit, as the UI scales it; picks how fine a
  /// raster of the glyphs is used, never the layout.
  float rasterScale = 1.0f;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// One glyph's quad.
struct GlyphQuad {
  Vec2 min{0.0f};  ///< bottom-left corner, in the box
  Vec2 max{0.0f};  ///< top-right corner
  Vec2 uv0{0.0f};  ///< atlas uv at the top-left corner (min.x, max.y)
  Vec2 uv1{0.0f};  ///< atlas uv at the bottom-right corner (max.x, min.y)
  Rgba color{1, 1, 1, 1};
  int page = 0;  ///< atlas page the uvs are in
};

class TextSystem;

struct TextLine {
  std::uint32_t begin = 0;  ///< byte range of the line's characters in the text
  std::uint32_t end = 0;    ///< (a line feed that ended it is outside)
  float width = 0.0f;       ///< trailing spaces left out
  float x = 0.0f;           ///< where the line starts, in the box
  float baseline = 0.0f;    ///< y of its baseline, in the box
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  ///< line by line, in reading order
  std::vector<TextLine> lines;
  /// The block of lines: the widest line's width (trailing spaces left out)
  /// and the lines' height.
  Vec2 size{0.0f};
  Vec2 origin{0.0f};  ///< the block's bottom-left corner, in the box
  /// Characters that no available font has (drawn as the font's .notdef box).
  int missingGlyphs = 0;
  /// Moves on every time the quads are rebuilt.
  std::uint64_t Version() const { return version_; }
  /// Room for a text of `textBytes` bytes, `glyphs` quads and `lines` lines,
  /// so that laying out such a text later allocates nothing.
  void Reserve(std::size_t textBytes, std::size_t glyphs, std::size_t lines);

 private:
  friend class TextSystem;
  std::string text_;
  TextStyle style_;
  std::uint64_t atlasGeneration_ = 0;
  std::uint64_t version_ = 0;
  bool built_ = false;
};

/// A shaped glyph, in em units of its font.
struct ShapedGlyph {
  std::uint32_t glyph = 0;    ///< glyph id in `font`; 0 is .notdef
  FontId font = kNoFont;      ///< the font that drew it (a fallback, maybe)
  std::uint32_t cluster = 0;  ///< byte offset of its characters in the text
  float advance = 0.0f;
  Vec2 offset{0.0f};          ///< from the pen, y up
};

struct AtlasSettings {
  int pageSize = 1024;  ///< pixels per side of a page, 128..4096
  int maxPages = 8;     ///< when every page is full the atlas starts over
  int padding = 1;      ///< empty pixels around each glyph
  /// Em sizes, in pixels, of the glyph rasters. A text uses the smallest
  /// whose size times maxMagnification reaches its own (in screen pixels).
  std::array<int, 3> rasterSizes{32, 64, 128};
  float maxMagnification = 1.25f;
  /// Reach of the distance field around each outline, as a share of the
  /// raster size (the room for outlines and soft edges).
  float spread = 0.125f;
};

/// One page of the glyph atlas: 8-bit distances, 128 on the outline, more
/// inside, rows in memory order.
struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  /// Moves on whenever pixels change; upload when it differs from the last.
  std::uint64_t version = 0;
};

/// Where a glyph's raster sits in the atlas.
struct AtlasGlyph {
  int page = -1;  ///< -1: no ink (a space), nothing stored
  int x = 0;      ///< top-left pixel in the page
  int y = 0;
  int width = 0;
  int height = 0;
  float left = 0.0f;  ///< from the pen to the raster's left edge, raster pixels
  float top = 0.0f;   ///< from the baseline up to the raster's top edge
  int rasterSize = 0;
};

struct TextStats {
  std::uint64_t shapeHits = 0;
  std::uint64_t shapeMisses = 0;
  std::uint64_t glyphsRasterised = 0;
  std::uint64_t layoutsBuilt = 0;
  std::uint64_t atlasResets = 0;
};

class TextSystem {
 public:
  explicit TextSystem(FontTable table = FontTable::Default(), AtlasSettings atlas = {});
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  /// The newest live text system, or null.
  static TextSystem* Current();

  const FontTable& Fonts() const;
  FontId FindFont(std::string_view nameOrFile) const;
  /// The language's font from the table (kNoFont if it names none).
  FontId LanguageFont(Language language) const;
  /// Loads the font on first use; false (logged once, naming the file) when
  /// its file cannot be read or is no font.
  bool FontAvailable(FontId font);

  /// Lays `text` out into `out`; see the header comment. True when `out` was
  /// rebuilt. A font outside the table is logged once and lays out nothing.
  bool Layout(std::string_view text, const TextStyle& style, TextLayout& out);
  /// The block size Layout() would give, without touching the atlas.
  Vec2 Measure(std::string_view text, const TextStyle& style);
  /// The largest size from style.size down to minSize at which the text fits
  /// the box (the width counts when it is set, the height likewise): for
  /// labels that shrink a long translation. minSize when even that is too
  /// big. No allocation once the text's shaping is cached.
  float FitSize(std::string_view text, const TextStyle& style, float minSize);

  /// Makes ready what drawing `text` in `style`'s font and language needs:
  /// its shaping is cached and its glyphs are put in the atlas at every
  /// raster size up to the one a text of `maxPixelSize` screen pixels per em
  /// uses (the smaller ones serve the text while it is scaled or shrunk).
  /// Laying it out later then rasterises nothing and allocates nothing.
  /// For labels, when they are loaded.
  void Ready(std::string_view text, const TextStyle& style, float maxPixelSize);
  /// The same for each character of `characters` as a text of its own and
  /// for them all as one text: for a label whose text changes at run time
  /// among known characters (a counter's "0123456789").
  void ReadyCharacters(std::string_view characters, const TextStyle& style, float maxPixelSize);

  /// The glyphs of `text` in reading order, line feeds left out.
  void Shape(std::string_view text, FontId font, Language language, std::vector<ShapedGlyph>& out);

  /// A glyph's raster at the raster size a text of `pixelSize` uses, made now
  /// if needed (page -1 for no ink or an unavailable font).
  AtlasGlyph Glyph(FontId font, std::uint32_t glyph, float pixelSize);

  int PageCount() const;
  const AtlasPage& Page(int index) const;
  /// Moves on when the atlas starts over; every layout made before is stale.
  std::uint64_t AtlasGeneration() const;
  std::size_t AtlasGlyphCount() const;
  const AtlasSettings& Settings() const;

  const TextStats& Stats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  TextSystem* previous_ = nullptr;
};

/// Appends the quads of one atlas page as mesh streams, in the renderer's
/// MeshData layout: corners at (x, y, 0) moved by `offset`, uvs, colours, and
/// two clockwise triangles per quad (indices start after what `positions`
/// already holds).
void AppendQuads(const TextLayout& layout, int page, Vec2 offset, std::vector<Vec3>& positions,
                 std::vector<Vec2>& uvs, std::vector<Rgba>& colors, std::vector<std::uint32_t>& indices);

}  // namespace pasture::text
