// The text system's life, its fonts (loaded on first use, each failure
// logged once with the file it wanted) and its public accessors.
#include "platform/files/Assets.h"
#include "platform/files/Log.h"
#include "platform/text/internal/TextInternal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace pasture::text {

namespace {
// Sets up the text system, opens its fonts on demand and answers the public calls through Impl.
// Constructing a system makes it the current one, and ending it while it is current hands back to
// the one before. Calls name fonts by their index in the table; GetFace turns an index into an
// open face, and BuildChain collects the faces that a text may draw from. Shaping and atlas
// lookups work on caches whose room is mostly reserved in Impl's constructor.
TextSystem* g_current = nullptr;
}  // namespace

Face::~Face() {
  // This body runs before the member `bytes` is destroyed, so both libraries let go while the
  // memory they read still exists. A face given up halfway has null handles, which are skipped.
  if (hbFont != nullptr) hb_font_destroy(hbFont);
  if (hbFace != nullptr) hb_face_destroy(hbFace);
  if (blob != nullptr) hb_blob_destroy(blob);
  if (ftFace != nullptr) FT_Done_Face(ftFace);
}

bool Face::Has(std::uint32_t cp) const {
  hb_codepoint_t glyph = 0;
  // Glyph 0 is the font's "missing character" box, so a mapping to it counts as not having the
  // character.
  return hb_font_get_nominal_glyph(hbFont, cp, &glyph) != 0 && glyph != 0;
}

namespace {

// Letters that only Vietnamese uses among our languages: a label that is
// not told its language still gets Vietnamese shaping for them.
bool IsVietnameseLetter(std::uint32_t cp) {
  // 0x309, 0x31B and 0x323 are the combining hook above, horn and dot below, so text stored in
  // decomposed form is recognised too: an "o" followed by 0x31B counts just as 0x1A1 does.
  return cp == 0x102 || cp == 0x103 || cp == 0x110 || cp == 0x111 || cp == 0x1A0 || cp == 0x1A1 || cp == 0x1AF ||
         cp == 0x1B0 || cp == 0x309 || cp == 0x31B || cp == 0x323 || (cp >= 0x1EA0 && cp <= 0x1EF9);
}

}  // namespace

Language ResolveLanguage(Language asked, const FontTable& table, FontId font, std::string_view text) {
  if (asked != Language::Auto) return asked;
  // An id outside the table is not an error here; the letters of the text decide instead.
  if (font >= 0 && font < static_cast<FontId>(table.fonts.size())) {
    const Language own = table.fonts[static_cast<std::size_t>(font)].language;
    if (own != Language::Auto) return own;
  }
  for (std::size_t at = 0; at < text.size();) {
    // No letter looked for is below 0x80, so plain ASCII is stepped over without decoding.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Decoded d = DecodeUtf8(text, at);
    if (IsVietnameseLetter(d.cp)) return Language::Vietnamese;
    at += d.length;
  }
  return Language::English;
}

TextSystem::Impl::Impl(FontTable t, AtlasSettings s) : table(std::move(t)), settings(s) {
  settings.pageSize = std::clamp(settings.pageSize, 128, 4096);
  settings.maxPages = std::clamp(settings.maxPages, 1, 64);
  settings.padding = std::clamp(settings.padding, 0, 16);
  for (int& r : settings.rasterSizes) r = std::clamp(r, 8, 256);
  // Ascending order is relied on below, where back() is taken as the largest raster size.
  std::sort(settings.rasterSizes.begin(), settings.rasterSizes.end());
  settings.maxMagnification = std::max(settings.maxMagnification, 1.0f);
  settings.spread = std::clamp(settings.spread, 0.02f, 0.5f);

  faces.resize(table.fonts.size());
  faceStates.assign(table.fonts.size(), FaceState::Unloaded);
  // A failed start leaves `ft` null, and the object stays usable: GetFace then marks each
  // requested font as failed.
  if (FT_Init_FreeType(&ft) != 0) {
    ft = nullptr;
    log::Error("text: FreeType failed to start; no text is drawn");
  }
  buffer = hb_buffer_create();
  hb_buffer_pre_allocate(buffer, static_cast<unsigned>(kShapingCodePoints));
  shaped.reserve(kShapeCacheSize);
  for (std::size_t i = 0; i < kShapeCacheSize; ++i) {
    auto& e = shaped.emplace_back(std::make_unique<Shaped>());
    e->text.reserve(kShapedTextBytes);
    e->glyphs.reserve(kShapedGlyphs);
  }
  for (auto* v : {&codepoints, &original, &offsets, &scripts}) v->reserve(kShapingCodePoints);
  fontSlots.reserve(kShapingCodePoints);
  fontChain.reserve(table.fonts.size());
  chainQueue.reserve(table.fonts.size());
  reportedBadIds.reserve(4);
  lines.reserve(kLayoutLines);

  pages.reserve(static_cast<std::size_t>(settings.maxPages));
  const int largest = settings.rasterSizes.back();
  // The scratch is a square that holds the widest expected glyph plus the spread on both sides.
  // With a largest size of 64 and a spread of 0.1, the spread is 6 pixels and the side is 96 + 12
  // = 108, so each area buffer reserves 11664 elements.
  const int spread = std::max(1, static_cast<int>(std::lround(static_cast<float>(largest) * settings.spread)));
  const auto side = static_cast<std::size_t>(std::ceil(static_cast<float>(largest) * kSdfScratchEms)) +
                    2 * static_cast<std::size_t>(spread);
  sdfOuter.reserve(side * side);
  sdfInner.reserve(side * side);
  sdfOut.reserve(side * side);
  edtF.reserve(side);
  edtV.reserve(side);
  edtZ.reserve(side + 1);
}

TextSystem::Impl::~Impl() {
  faces.clear();  // before the library they belong to
  hb_buffer_destroy(buffer);
  if (ft != nullptr) FT_Done_FreeType(ft);
}

// Opens a font at its first request and remembers the outcome, so a failed font is neither read
// nor logged again. Returns null for an id outside the table or a font that failed. The face stays
// owned by `faces`; callers only borrow it.
Face* TextSystem::Impl::GetFace(FontId id) {
  if (!ValidFont(id)) return nullptr;
  const auto i = static_cast<std::size_t>(id);
  if (faceStates[i] == FaceState::Loaded) return faces[i].get();
  if (faceStates[i] == FaceState::Failed) return nullptr;

  const FontDesc& desc = table.fonts[i];
  const std::string path = !desc.file.empty() && desc.file[0] == '/' ? desc.file : assets::GeneratedPath(desc.file);
  auto face = std::make_unique<Face>();
  std::string reason;
  if (ft == nullptr) {
    reason = "FreeType is not running";
  } else if (!assets::ReadFile(path, face->bytes, &reason)) {
    // reason says why
  } else if (FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                                static_cast<FT_Long>(face->bytes.size()), desc.face, &face->ftFace) != 0) {
    // Keeps the destructor from releasing a face that was never opened.
    face->ftFace = nullptr;
    reason = "not a font file, or it has no face " + std::to_string(desc.face);
  } else if (!FT_IS_SCALABLE(face->ftFace)) {
    reason = "its glyphs are not outlines";
  }
  if (!reason.empty()) {
    // The half-made face is dropped on return, and its destructor closes whatever FreeType had
    // opened. Only the state remains.
    faceStates[i] = FaceState::Failed;
    std::string instead;
    for (FontId fb : desc.fallbacks) {
      if (!instead.empty()) instead += ", then ";
      instead += table.fonts[static_cast<std::size_t>(fb)].name;
    }
    log::Errorf("text: font %s cannot be loaded from %s: %s; %s", desc.name.c_str(), path.c_str(), reason.c_str(),
                instead.empty() ? "its texts are not drawn" : ("its texts are drawn with " + instead).c_str());
    return nullptr;
  }

  // HarfBuzz reads `bytes` in place, without a copy, so the string must not change from here on.
  // Moving the unique_ptr into `faces` below is fine, because the Face itself stays where it is.
  face->blob = hb_blob_create(face->bytes.data(), static_cast<unsigned>(face->bytes.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  face->hbFace = hb_face_create(face->blob, static_cast<unsigned>(desc.face));
  face->hbFont = hb_font_create(face->hbFace);
  const unsigned upem = hb_face_get_upem(face->hbFace);
  face->unitsPerEm = static_cast<float>(upem > 0 ? upem : 1000);
  // With the scale equal to the units per em, HarfBuzz answers in font units, and dividing by
  // unitsPerEm gives ems: an ascender of 1536 in a 2048-unit font becomes 0.75.
  hb_font_set_scale(face->hbFont, static_cast<int>(face->unitsPerEm), static_cast<int>(face->unitsPerEm));

  hb_position_t asc = 0;
  hb_position_t desc_ = 0;
  hb_position_t gap = 0;
  hb_ot_metrics_get_position_with_fallback(face->hbFont, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &asc);
  hb_ot_metrics_get_position_with_fallback(face->hbFont, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &desc_);
  hb_ot_metrics_get_position_with_fallback(face->hbFont, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, &gap);
  face->ascender = static_cast<float>(asc) / face->unitsPerEm;
  face->descender = static_cast<float>(desc_) / face->unitsPerEm;
  face->lineGap = static_cast<float>(gap) / face->unitsPerEm;

  faces[i] = std::move(face);
  faceStates[i] = FaceState::Loaded;
  return faces[i].get();
}

// Lists the loadable fonts to try for a text, best first. If A falls back to B and C, and B to D,
// the order is A, B, C, D; when B cannot be loaded the result is A, C, D. Building the chain opens
// every font it reaches, and `out` ends up empty for an invalid primary.
void TextSystem::Impl::BuildChain(FontId primary, std::vector<FontId>& out) {
  out.clear();
  // Breadth first through the fallbacks, each font once; unavailable ones
  // are passed over (their own fallbacks still count).
  std::size_t next = 0;
  std::vector<FontId>& queue = chainQueue;
  queue.clear();
  if (ValidFont(primary)) queue.push_back(primary);
  while (next < queue.size()) {
    const FontId id = queue[next++];
    if (GetFace(id) != nullptr) out.push_back(id);
    for (FontId fb : table.fonts[static_cast<std::size_t>(id)].fallbacks) {
      // The search covers fonts already visited as well, which is what ends the loop when fonts
      // name each other as fallbacks.
      if (std::find(queue.begin(), queue.end(), fb) == queue.end()) queue.push_back(fb);
    }
  }
}

void TextSystem::Impl::ReportBadFont(FontId id) {
  if (std::find(reportedBadIds.begin(), reportedBadIds.end(), id) != reportedBadIds.end()) return;
  reportedBadIds.push_back(id);
  log::Errorf("text: font index %d is outside the font table (%zu fonts); its texts are not drawn", id,
              table.fonts.size());
}

// --- TextSystem --------------------------------------------------------------

TextSystem::TextSystem(FontTable table, AtlasSettings atlas)
    : impl_(std::make_unique<Impl>(std::move(table), atlas)), previous_(g_current) {
  g_current = this;
}

TextSystem::~TextSystem() {
  if (g_current == this) g_current = previous_;
}

TextSystem* TextSystem::Current() { return g_current; }

const FontTable& TextSystem::Fonts() const { return impl_->table; }

FontId TextSystem::FindFont(std::string_view nameOrFile) const { return impl_->table.Find(nameOrFile); }

FontId TextSystem::LanguageFont(Language language) const {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? impl_->table.languageFonts[static_cast<std::size_t>(i)] : kNoFont;
}

// Not a plain query: the first call for a font reads and opens its file.
bool TextSystem::FontAvailable(FontId font) { return impl_->GetFace(font) != nullptr; }

void TextSystem::Shape(std::string_view text, FontId font, Language language, std::vector<ShapedGlyph>& out) {
  out.clear();
  if (!impl_->ValidFont(font)) {
    impl_->ReportBadFont(font);
    return;
  }
  // The result belongs to the shaping cache, so its glyphs are copied out rather than handed over
  // by reference.
  const Shaped& s = impl_->GetShaped(text, font, ResolveLanguage(language, impl_->table, font, text));
  for (const LaidGlyph& g : s.glyphs) {
    // Line feeds are kept in the cache only as marks for line breaking. Breaking spaces do stay in
    // the output.
    if ((g.flags & kHardBreak) == 0) out.push_back(g.shaped);
  }
}

AtlasGlyph TextSystem::Glyph(FontId font, std::uint32_t glyph, float pixelSize) {
  const int raster = impl_->RasterSizeFor(pixelSize);
  // The first try may return null because the atlas started over to make room; the second then
  // packs into the emptied atlas. If that fails too, the caller gets a default glyph. A glyph
  // without ink is not a failure and returns at once, with page -1.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const AtlasGlyph* g = impl_->FindOrAddGlyph(font, glyph, raster)) return *g;
  }
  return {};
}

int TextSystem::PageCount() const { return static_cast<int>(impl_->pages.size()); }

const AtlasPage& TextSystem::Page(int index) const {
  // The index is not checked: it must be from 0 to PageCount() - 1.
  return impl_->pages[static_cast<std::size_t>(index)].image;
}

std::uint64_t TextSystem::AtlasGeneration() const { return impl_->generation; }

std::size_t TextSystem::AtlasGlyphCount() const {
  std::size_t inked = 0;
  // Glyphs without ink, such as a space, are remembered in the table with page -1 but take no room
  // on a page, so they are left out of the count.
  impl_->glyphs.ForEach([&](std::uint64_t, const AtlasGlyph& g) { inked += g.page >= 0 ? 1 : 0; });
  return inked;
}

const AtlasSettings& TextSystem::Settings() const { return impl_->settings; }

const TextStats& TextSystem::Stats() const { return impl_->stats; }

}  // namespace pasture::text
