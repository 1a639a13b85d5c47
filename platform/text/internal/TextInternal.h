// The text system's insides, shared by its source files: loaded faces
// (HarfBuzz for shaping, FreeType for rasters, one copy of the bytes), the
// shaping cache, the atlas packer and the line-breaking classes.
#pragma once

#include "platform/text/Text.h"
#include "platform/text/internal/FlatTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace pasture::text {

// --- UTF-8 -------------------------------------------------------------------

/// The code point at `at` and its length in bytes; a broken sequence reads as
/// U+FFFD of one byte.
struct Decoded {
  std::uint32_t cp = 0;
  std::uint32_t length = 1;
};
Decoded DecodeUtf8(std::string_view text, std::size_t at);

// --- line breaking ---------------------------------------------------------------

/// A space whose width hangs past the line's end when a line breaks there.
bool IsBreakingSpace(std::uint32_t cp);
/// Han, kana, CJK punctuation and full-width forms: a line may break between
/// any two of them.
bool IsCjk(std::uint32_t cp);
/// May a line end after `before` and the next start with `after`?
bool CanBreakBetween(std::uint32_t before, std::uint32_t after);
/// Controls that draw nothing and take no room (a stray carriage return).
bool IsInvisibleControl(std::uint32_t cp);

// --- faces -------------------------------------------------------------------------

struct Face {
  std::string bytes;  // both libraries read from here
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  FT_FaceRec_* ftFace = nullptr;
  float unitsPerEm = 1000.0f;
  // In ems; descender below zero.
  float ascender = 0.0f;
  float descender = 0.0f;
  float lineGap = 0.0f;

  Face() = default;
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  bool Has(std::uint32_t cp) const;
};

enum class FaceState : std::uint8_t { Unloaded, Loaded, Failed };

// --- shaping -------------------------------------------------------------------------

enum GlyphFlag : std::uint8_t {
  kClusterStart = 1,  // first glyph of its cluster
  kBreakBefore = 2,   // a line may start at this cluster
  kSpace = 4,         // a breaking space: its width hangs at a line's end
  kHardBreak = 8,     // a line feed: not drawn, ends the line
};

struct LaidGlyph {
  ShapedGlyph shaped;
  std::uint8_t flags = 0;
};

struct Shaped {
  std::string text;
  FontId font = kNoFont;
  Language language = Language::English;
  std::vector<LaidGlyph> glyphs;
  // Line metrics of the first available font of the chain, in ems.
  float ascender = 0.0f;
  float descender = 0.0f;
  float lineGap = 0.0f;
  int missing = 0;
  std::uint32_t firstMissing = 0;  // the first character no font had
  std::uint64_t hash = 0;
  std::uint64_t lastUse = 0;
};

// --- atlas ---------------------------------------------------------------------------

struct Shelf {
  int y = 0;
  int height = 0;
  int x = 0;  // next free column
};

struct PackedPage {
  AtlasPage image;
  std::vector<Shelf> shelves;
  int nextShelfY = 0;
};

struct TextSystem::Impl {
  FontTable table;
  AtlasSettings settings;
  TextStats stats;

  FT_LibraryRec_* ft = nullptr;
  std::vector<std::unique_ptr<Face>> faces;  // by FontId
  std::vector<FaceState> faceStates;
  std::vector<FontId> reportedBadIds;  // font ids outside the table, logged once each
  // Texts with characters no font has, logged once each (by shaping key).
  std::vector<std::uint64_t> reportedMissing;
  void ReportMissing(const Shaped& e);

  // Budgets: what is made with the text system so that a running stage's
  // new texts and glyphs take no allocation (longer texts grow their entry
  // once, more glyphs grow the table once).
  static constexpr std::size_t kShapeCacheSize = 256;
  /// Bytes and glyphs each cache entry holds from the start: a label's text.
  static constexpr std::size_t kShapedTextBytes = 48;
  static constexpr std::size_t kShapedGlyphs = 32;
  /// Code points of the longest text shaped without growing the scratch.
  static constexpr std::size_t kShapingCodePoints = 256;
  /// Glyph rasters the atlas indexes before its table grows.
  static constexpr std::size_t kAtlasGlyphs = 2048;
  /// Shelves a page holds before its list grows (one per row of glyphs).
  static constexpr std::size_t kShelvesPerPage = 128;
  /// Lines one layout breaks into before the scratch grows.
  static constexpr std::size_t kLayoutLines = 32;
  /// The widest glyph raster the distance-field scratch holds from the
  /// start, in ems of the largest raster size.
  static constexpr float kSdfScratchEms = 1.5f;

  // Shaping cache: all kShapeCacheSize entries exist from the start (unused
  // ones have no font); hash -> entry index; a collision just reshapes.
  std::vector<std::unique_ptr<Shaped>> shaped;
  FlatTable<std::size_t> shapedIndex{kShapeCacheSize};
  std::uint64_t useClock = 0;
  hb_buffer_t* buffer = nullptr;

  // Atlas.
  std::vector<PackedPage> pages;
  FlatTable<AtlasGlyph> glyphs{kAtlasGlyphs};
  std::uint64_t generation = 1;
  std::vector<float> sdfOuter;
  std::vector<float> sdfInner;
  std::vector<float> edtF;
  std::vector<float> edtZ;
  std::vector<int> edtV;
  std::vector<std::uint8_t> sdfOut;

  // Layout scratch.
  struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
  };
  std::vector<Line> lines;

  // Shaping scratch.
  std::vector<std::uint32_t> codepoints;  // as handed to HarfBuzz
  std::vector<std::uint32_t> original;    // as in the text
  std::vector<std::uint32_t> offsets;     // byte offset of each code point
  std::vector<std::uint32_t> scripts;     // resolved run script of each
  std::vector<std::int8_t> fontSlots;     // index into fontChain of each, -1 none
  std::vector<FontId> fontChain;
  std::vector<FontId> chainQueue;

  Impl(FontTable t, AtlasSettings s);
  ~Impl();

  // Fonts.
  Face* GetFace(FontId id);
  bool ValidFont(FontId id) const { return id >= 0 && id < static_cast<FontId>(table.fonts.size()); }
  void BuildChain(FontId primary, std::vector<FontId>& out);
  void ReportBadFont(FontId id);

  // Shaping.
  const Shaped& GetShaped(std::string_view text, FontId font, Language language);
  void ShapeInto(Shaped& entry);
  // The steps of ShapeInto, over the scratch arrays above.
  void DecodeText(std::string_view text);
  void ResolveScripts();
  void ResolveFonts(Shaped& entry);
  void ShapeRun(Shaped& entry, std::size_t begin, std::size_t end);

  // Atlas.
  int RasterSizeFor(float pixelSize) const;
  /// Null when the atlas had to start over to make room (the caller's layout
  /// is stale); a glyph without ink comes back with page -1.
  const AtlasGlyph* FindOrAddGlyph(FontId font, std::uint32_t glyph, int rasterSize);
  bool Place(int width, int height, int& page, int& x, int& y);
  void ResetAtlas();
  /// Puts a shaped text's glyphs in the atlas at every raster size up to the
  /// one for `maxPixelSize`.
  void ReadyGlyphs(const Shaped& s, float maxPixelSize);
  void BuildSdf(const std::uint8_t* coverage, int width, int height, int pitch, int spread);

  // Layout.
  /// False when the atlas started over on the way (the quads are stale).
  bool PlaceGlyphs(const Shaped& s, const TextStyle& style, TextLayout& out);
  bool Build(std::string_view text, const TextStyle& style, TextLayout* out, Vec2* measured);
  void BreakLines(const Shaped& s, float em, float wrapWidth);
};

/// Auto becomes the font's language, else Vietnamese for a text with
/// Vietnamese letters, else English.
Language ResolveLanguage(Language asked, const FontTable& table, FontId font, std::string_view text);

}  // namespace pasture::text
