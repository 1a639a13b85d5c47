// Shaping with HarfBuzz: the text is cut into runs of one font and one
// script (each character goes to the first font of the chain that has it;
// marks stay with their base), each run is shaped with the language set, and
// the result is kept in a small cache keyed by text, font and language, so
// that laying the same text out again shapes nothing and allocates nothing.
#include "platform/text/internal/TextInternal.h"

#include "platform/files/Log.h"

#include <hb.h>

#include <algorithm>
#include <functional>

namespace pasture::text {

namespace {

hb_language_t HbLanguage(Language language) {
  static const hb_language_t languages[kLanguageCount] = {
      hb_language_from_string("en", -1), hb_language_from_string("ja", -1), hb_language_from_string("vi", -1),
      hb_language_from_string("zh-Hans", -1), hb_language_from_string("zh-Hant", -1)};
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? languages[i] : languages[0];
}

// Kana, Han and Bopomofo share one run: CJK fonts shape them alike, and
// splitting a Japanese sentence at every kana-kanji seam gains nothing.
hb_script_t RunScript(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
      return HB_SCRIPT_HAN;
    default:
      return script;
  }
}

bool IsWeak(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

bool IsMark(hb_unicode_funcs_t* uf, std::uint32_t cp) {
  const hb_unicode_general_category_t c = hb_unicode_general_category(uf, cp);
  return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Joiners and selectors belong to the character before them, like marks.
bool Clings(hb_unicode_funcs_t* uf, std::uint32_t cp) {
  return IsMark(uf, cp) || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0xE0100 && cp <= 0xE01EF);
}

std::uint64_t ShapeKey(std::string_view text, FontId font, Language language) {
  std::uint64_t h = std::hash<std::string_view>{}(text);
  h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(font)) << 8 |
        static_cast<std::uint64_t>(static_cast<std::uint8_t>(language))) *
       0x9E3779B97F4A7C15ull;
  return h;
}

}  // namespace

const Shaped& TextSystem::Impl::GetShaped(std::string_view text, FontId font, Language language) {
  const std::uint64_t key = ShapeKey(text, font, language);
  std::size_t slot = 0;
  if (const std::size_t* found = shapedIndex.Find(key)) {
    Shaped& e = *shaped[*found];
    if (e.font == font && e.language == language && e.text == text) {
      e.lastUse = ++useClock;
      ++stats.shapeHits;
      return e;
    }
    slot = *found;  // a collision: the newer text takes the place
  } else {
    // The least recently used entry; never used ones first.
    for (std::size_t i = 1; i < shaped.size(); ++i) {
      if (shaped[i]->lastUse < shaped[slot]->lastUse) slot = i;
    }
    if (shaped[slot]->font != kNoFont) shapedIndex.Erase(shaped[slot]->hash);
  }
  ++stats.shapeMisses;
  Shaped& e = *shaped[slot];
  e.text.assign(text);
  e.font = font;
  e.language = language;
  e.hash = key;
  e.lastUse = ++useClock;
  ShapeInto(e);
  shapedIndex.Put(key, slot);
  // A font that cannot be drawn at all was reported when it failed to open.
  if (e.firstMissing != 0) ReportMissing(e);
  return e;
}

// A text that shows holes where characters should be is a fault of the
// texts or the font cut; said once, with the character, so that it can be
// found. The text itself is not quoted: it may not be valid UTF-8.
void TextSystem::Impl::ReportMissing(const Shaped& e) {
  if (std::find(reportedMissing.begin(), reportedMissing.end(), e.hash) != reportedMissing.end()) return;
  reportedMissing.push_back(e.hash);
  const bool known = e.font >= 0 && static_cast<std::size_t>(e.font) < table.fonts.size();
  log::Errorf("text: no font has U+%04X (%d missing character%s in a %zu-byte text drawn in %s)", e.firstMissing,
              e.missing, e.missing == 1 ? "" : "s", e.text.size(),
              known ? table.fonts[static_cast<std::size_t>(e.font)].name.c_str() : "no font");
}

void TextSystem::Impl::ShapeInto(Shaped& e) {
  e.glyphs.clear();
  e.missing = 0;
  e.firstMissing = 0;
  e.ascender = e.descender = e.lineGap = 0.0f;
  BuildChain(e.font, fontChain);
  DecodeText(e.text);
  if (fontChain.empty()) {
    for (std::uint32_t cp : original) {
      if (cp != '\n' && !IsInvisibleControl(cp) && !IsBreakingSpace(cp)) ++e.missing;
    }
    return;
  }
  const Face& primary = *faces[static_cast<std::size_t>(fontChain.front())];
  e.ascender = primary.ascender;
  e.descender = primary.descender;
  e.lineGap = primary.lineGap;
  ResolveScripts();
  ResolveFonts(e);

  const std::size_t n = original.size();
  std::size_t i = 0;
  while (i < n) {
    if (codepoints[i] == '\n') {
      LaidGlyph g;
      g.shaped.font = fontChain.front();
      g.shaped.cluster = offsets[i];
      g.flags = kHardBreak | kClusterStart;
      e.glyphs.push_back(g);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < n && codepoints[end] != '\n' && fontSlots[end] == fontSlots[i] && scripts[end] == scripts[i]) {
      ++end;
    }
    ShapeRun(e, i, end);
    i = end;
  }
}

void TextSystem::Impl::DecodeText(std::string_view text) {
  original.clear();
  offsets.clear();
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeUtf8(text, at);
    original.push_back(d.cp);
    offsets.push_back(static_cast<std::uint32_t>(at));
    at += d.length;
  }
  // What HarfBuzz sees: a tab is a space; other controls vanish (ignorable).
  codepoints.resize(original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    const std::uint32_t cp = original[i];
    codepoints[i] = cp == '\t' ? 0x20u : IsInvisibleControl(cp) ? 0x200Bu : cp;
  }
}

// Scripts: weak characters take the script before them (or the first strong
// one after them at the start).
void TextSystem::Impl::ResolveScripts() {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  const std::size_t n = codepoints.size();
  scripts.resize(n);
  std::uint32_t firstStrong = HB_SCRIPT_LATIN;
  for (std::size_t i = 0; i < n; ++i) {
    const hb_script_t s = RunScript(hb_unicode_script(uf, codepoints[i]));
    if (!IsWeak(s)) {
      firstStrong = s;
      break;
    }
  }
  std::uint32_t current = firstStrong;
  for (std::size_t i = 0; i < n; ++i) {
    const hb_script_t s = RunScript(hb_unicode_script(uf, codepoints[i]));
    if (!IsWeak(s)) current = s;
    scripts[i] = current;
  }
}

// Fonts: the first of the chain that has the character; marks, joiners and
// controls stay with what they follow; weak characters keep the font before
// them when it has them, so runs stay long. Characters no font has are
// counted on the entry.
void TextSystem::Impl::ResolveFonts(Shaped& e) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  const std::size_t n = codepoints.size();
  fontSlots.assign(n, -1);
  const auto slots = static_cast<int>(fontChain.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t cp = codepoints[i];
    const int before = i > 0 ? fontSlots[i - 1] : -1;
    if (cp == '\n') continue;
    if (before >= 0 && (Clings(uf, cp) || cp == 0x200B)) {
      fontSlots[i] = static_cast<std::int8_t>(before);
      continue;
    }
    const bool weak = IsWeak(hb_unicode_script(uf, cp));
    if (weak && before >= 0 && faces[static_cast<std::size_t>(fontChain[static_cast<std::size_t>(before)])]->Has(cp)) {
      fontSlots[i] = static_cast<std::int8_t>(before);
      continue;
    }
    int found = -1;
    for (int k = 0; k < slots && found < 0; ++k) {
      if (faces[static_cast<std::size_t>(fontChain[static_cast<std::size_t>(k)])]->Has(cp)) found = k;
    }
    if (found < 0) {
      found = before >= 0 ? before : 0;
      if (cp != 0x200B && !IsBreakingSpace(original[i]) && e.missing++ == 0) e.firstMissing = original[i];
    }
    fontSlots[i] = static_cast<std::int8_t>(std::min(found, 127));
  }
}

// One run of one font and one script, shaped and appended to the entry with
// its cluster starts and break opportunities.
void TextSystem::Impl::ShapeRun(Shaped& e, std::size_t begin, std::size_t end) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  // The code point before `i` that a break rule looks at: marks are skipped.
  auto baseBefore = [&](std::size_t i) {
    std::size_t k = i;
    while (k > 0) {
      --k;
      if (!Clings(uf, original[k])) return original[k];
    }
    return std::uint32_t{0};
  };
  const FontId font = fontChain[static_cast<std::size_t>(fontSlots[begin])];
  const Face& face = *faces[static_cast<std::size_t>(font)];

  hb_buffer_clear_contents(buffer);
  hb_buffer_add_codepoints(buffer, codepoints.data(), static_cast<int>(codepoints.size()),
                           static_cast<unsigned>(begin), static_cast<int>(end - begin));
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(scripts[begin]));
  hb_buffer_set_language(buffer, HbLanguage(e.language));
  hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  hb_shape(face.hbFont, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  const float toEm = 1.0f / face.unitsPerEm;
  for (unsigned k = 0; k < count; ++k) {
    const std::uint32_t c = info[k].cluster;  // code point index
    LaidGlyph g;
    g.shaped.glyph = info[k].codepoint;
    g.shaped.font = font;
    g.shaped.cluster = offsets[c];
    g.shaped.advance = static_cast<float>(pos[k].x_advance) * toEm;
    g.shaped.offset = {static_cast<float>(pos[k].x_offset) * toEm, static_cast<float>(pos[k].y_offset) * toEm};
    const bool start = k == 0 || info[k - 1].cluster != c;
    if (start) {
      g.flags |= kClusterStart;
      if (c > 0 && original[c - 1] != '\n' && CanBreakBetween(baseBefore(c), original[c])) g.flags |= kBreakBefore;
    }
    if (IsBreakingSpace(original[c])) g.flags |= kSpace;
    e.glyphs.push_back(g);
  }
}

}  // namespace pasture::text
