// Layout: shaped glyphs broken into lines (greedy, at the break chances that
// shaping marked; inside a word only when it alone is too wide), the lines
// aligned in the box, and one quad per inked glyph.
#include "platform/files/Log.h"
#include "platform/text/internal/TextInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pasture::text {

// Turns shaped text into aligned lines and textured quads, and measures it by the same path.
// Layout returns early when text, style and atlas generation are unchanged; otherwise it runs
// Build, which gets the shaped glyphs, has BreakLines split them, aligns the lines and calls
// PlaceGlyphs. Measure runs Build without an output, and FitSize searches for a size by calling
// Measure. BreakLines leaves its result in the shared `lines`, which PlaceGlyphs reads, so no
// other text may be broken in between. Shaped metrics are in ems and are multiplied by the style's
// size here.
void TextSystem::Impl::BreakLines(const Shaped& s, float em, float wrapWidth) {
  lines.clear();
  const auto& g = s.glyphs;
  const std::size_t n = g.size();
  if (n == 0) return;
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // A hair of slack so that a text measured at its own width does not wrap.
  const float limit = wrapWidth + 0.01f;
  std::size_t lineStart = 0;
  float pen = 0.0f;      // the line so far
  float trimmed = 0.0f;  // the same without its trailing spaces
  std::size_t lastBreak = kNone;
  float penAtBreak = 0.0f;
  float trimmedAtBreak = 0.0f;

  std::size_t i = 0;
  while (i < n) {
    // The break glyph belongs to neither line. With "a" and a newline, the first line is glyphs
    // [0, 1) and the push after the loop adds the empty line [2, 2).
    if ((g[i].flags & kHardBreak) != 0) {
      lines.push_back({lineStart, i, trimmed});
      lineStart = i + 1;
      pen = trimmed = 0.0f;
      lastBreak = kNone;
      ++i;
      continue;
    }
    // Glyphs of one cluster are summed and placed together, so a line never starts inside a
    // cluster.
    std::size_t j = i + 1;
    float advance = g[i].shaped.advance;
    while (j < n && (g[j].flags & kClusterStart) == 0) advance += g[j++].shaped.advance;
    advance *= em;
    const bool space = (g[i].flags & kSpace) != 0;
    // Noted before this cluster's advance is added, so both saved widths end just before it. A
    // break at the line's own start is ignored, as it would give an empty line.
    if (i > lineStart && (g[i].flags & kBreakBefore) != 0) {
      lastBreak = i;
      penAtBreak = pen;
      trimmedAtBreak = trimmed;
    }
    // Spaces never cause a wrap: they may run past the edge, and `trimmed` leaves them out of the
    // line's width.
    if (!space && i > lineStart && pen + advance > limit) {
      if (lastBreak != kNone) {
        lines.push_back({lineStart, lastBreak, trimmedAtBreak});
        // The part after the break moves to the new line. With advances of 1 and a width of 10,
        // "aaaa bbbbbb" overflows at the sixth b: the first line gets width 4, and pen goes from
        // 10 to 5 for the five b's carried over.
        pen -= penAtBreak;
        // This goes below zero when the break is at the current cluster and spaces precede it;
        // that cluster is no space, so it sets `trimmed` anew as soon as it is added.
        trimmed -= penAtBreak;
        lineStart = lastBreak;
      } else {
        lines.push_back({lineStart, i, trimmed});  // a word wider than the box
        pen = trimmed = 0.0f;
        lineStart = i;
      }
      lastBreak = kNone;
      // The loop still ends: without a saved break the next overflow starts the line at i, and a
      // cluster at the line's start is accepted however wide it is.
      continue;  // the same cluster again, on the new line
    }
    pen += advance;
    if (!space) trimmed = pen;
    i = j;
  }
  lines.push_back({lineStart, n, trimmed});
}

// False comes only from PlaceGlyphs. An unusable size or font and an empty text count as done,
// with zero sizes.
bool TextSystem::Impl::Build(std::string_view text, const TextStyle& style, TextLayout* out, Vec2* measured) {
  if (out != nullptr) {
    out->quads.clear();
    out->lines.clear();
    out->size = out->origin = Vec2(0.0f);
    out->missingGlyphs = 0;
  }
  if (measured != nullptr) *measured = Vec2(0.0f);
  // Written as a negated comparison so that NaN is caught too.
  if (!(style.size > 0.0f) || !std::isfinite(style.size)) return true;
  if (!ValidFont(style.font)) {
    ReportBadFont(style.font);
    return true;
  }
  // The entry lives in the shape cache and a later GetShaped may overwrite it, so the reference
  // must not outlive this call.
  const Shaped& s = GetShaped(text, style.font, ResolveLanguage(style.language, table, style.font, text));
  if (out != nullptr) out->missingGlyphs = s.missing;
  const float em = style.size;
  const bool wraps = style.wrap && style.width > 0.0f;
  BreakLines(s, em, wraps ? style.width : std::numeric_limits<float>::infinity());
  if (lines.empty()) return true;

  const float ascender = s.ascender * em;
  const float descender = s.descender * em;
  const float lineAdvance = (ascender - descender + s.lineGap * em) * style.lineSpacing;
  // Line spacing counts between lines, not around them. With an ascender of 16, a descender of -4,
  // no gap and a spacing of 1.5, three lines advance by 30 and take 2 * 30 + 20 = 80.
  const float blockHeight =
      static_cast<float>(lines.size() - 1) * lineAdvance + (ascender - descender);
  // y grows upwards from the box's bottom at 0. A block of 80 in a box of 100 has its top at 100,
  // 90 or 80 for top, middle and bottom.
  float top = style.height;
  if (style.vAlign == VAlign::Middle) top = (style.height + blockHeight) * 0.5f;
  if (style.vAlign == VAlign::Bottom) top = blockHeight;

  auto lineX = [&](float width) {
    switch (style.hAlign) {
      // With a width of 0 this is minus half the line, so the text is centred on x = 0.
      case HAlign::Center: return (style.width - width) * 0.5f;
      case HAlign::Right: return style.width - width;
      case HAlign::Left: break;
    }
    return 0.0f;
  };
  float left = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  for (const Line& line : lines) {
    left = std::min(left, lineX(line.width));
    right = std::max(right, lineX(line.width) + line.width);
  }
  const Vec2 size(right - left, blockHeight);
  const Vec2 origin(left, top - blockHeight);
  if (measured != nullptr) *measured = size;
  if (out == nullptr) return true;
  out->size = size;
  out->origin = origin;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    TextLine& info = out->lines.emplace_back();
    // Clusters are byte offsets into the text. An empty last line has no glyph to take one from,
    // so it begins at the text's end.
    info.begin = line.begin < s.glyphs.size() ? s.glyphs[line.begin].shaped.cluster
                                              : static_cast<std::uint32_t>(text.size());
    info.end = line.end < s.glyphs.size() ? s.glyphs[line.end].shaped.cluster : static_cast<std::uint32_t>(text.size());
    info.width = line.width;
    info.x = lineX(line.width);
    info.baseline = top - ascender - static_cast<float>(k) * lineAdvance;
  }

  return PlaceGlyphs(s, style, *out);
}

// Atlas quads for every glyph of the broken lines, at the lines' places in
// `out`. False when the atlas started over meanwhile (the caller lays out again).
bool TextSystem::Impl::PlaceGlyphs(const Shaped& s, const TextStyle& style, TextLayout& out) {
  const float em = style.size;
  const int raster = RasterSizeFor(em * style.rasterScale);
  // Converts atlas pixels to layout units: at size 12 with a raster size of 24, a bitmap 10 pixels
  // wide covers 5 units.
  const float scale = em / static_cast<float>(raster);
  const std::uint64_t startGeneration = generation;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    const float baseline = out.lines[k].baseline;
    float pen = out.lines[k].x;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const LaidGlyph& g = s.glyphs[i];
      if ((g.flags & kHardBreak) != 0) continue;
      const AtlasGlyph* a = FindOrAddGlyph(g.shaped.font, g.shaped.glyph, raster);
      // A new generation means the quads made so far hold places of the old atlas, so going on
      // would mix the two.
      if (a == nullptr || generation != startGeneration) return false;
      // A glyph without a page has no quad, but the pen still moves on below.
      if (a->page >= 0) {
        const AtlasPage& page = pages[static_cast<std::size_t>(a->page)].image;
        GlyphQuad q;
        q.min.x = pen + g.shaped.offset.x * em + a->left * scale;
        q.max.x = q.min.x + static_cast<float>(a->width) * scale;
        // `top` is measured up from the baseline while atlas rows run down, so uv0 belongs to the
        // quad's upper left corner.
        q.max.y = baseline + g.shaped.offset.y * em + a->top * scale;
        q.min.y = q.max.y - static_cast<float>(a->height) * scale;
        const float invW = 1.0f / static_cast<float>(page.width);
        const float invH = 1.0f / static_cast<float>(page.height);
        q.uv0 = {static_cast<float>(a->x) * invW, static_cast<float>(a->y) * invH};
        q.uv1 = {static_cast<float>(a->x + a->width) * invW, static_cast<float>(a->y + a->height) * invH};
        q.color = style.color;
        q.page = a->page;
        out.quads.push_back(q);
      }
      pen += g.shaped.advance * em;
    }
  }
  return true;
}

// Returns true when `out` was rebuilt, false when it was still current.
bool TextSystem::Layout(std::string_view text, const TextStyle& style, TextLayout& out) {
  Impl& im = *impl_;
  if (out.built_ && out.atlasGeneration_ == im.generation && out.style_ == style && out.text_ == text) return false;
  // A layout that filled the atlas made it start over: once more on the
  // fresh atlas; a text too big for the whole atlas keeps what fitted.
  bool complete = false;
  // Build clears `out` first, so a second attempt does not double the quads.
  for (int attempt = 0; attempt < 2 && !complete; ++attempt) complete = im.Build(text, style, &out, nullptr);
  if (!complete) {
    log::Errorf("text: a text of %zu bytes needs more glyphs than the atlas holds (%d pages of %d); part of it "
                "is not drawn", text.size(), im.settings.maxPages, im.settings.pageSize);
  }
  out.text_.assign(text);
  out.style_ = style;
  // Read after building, which can itself move the generation; the earlier value would force a
  // rebuild on the next call.
  out.atlasGeneration_ = im.generation;
  out.built_ = true;
  ++out.version_;
  ++im.stats.layoutsBuilt;
  return true;
}

void TextLayout::Reserve(std::size_t textBytes, std::size_t glyphs, std::size_t lineCount) {
  text_.reserve(textBytes);
  quads.reserve(glyphs);
  lines.reserve(lineCount);
}

// Only the font and language of the style matter here; the glyph size comes from maxPixelSize.
void TextSystem::Ready(std::string_view text, const TextStyle& style, float maxPixelSize) {
  Impl& im = *impl_;
  if (text.empty() || !im.ValidFont(style.font)) return;
  const Shaped& s = im.GetShaped(text, style.font, ResolveLanguage(style.language, im.table, style.font, text));
  im.ReadyGlyphs(s, maxPixelSize);
}

void TextSystem::ReadyCharacters(std::string_view characters, const TextStyle& style, float maxPixelSize) {
  Ready(characters, style, maxPixelSize);
  for (std::size_t at = 0; at < characters.size();) {
    const Decoded d = DecodeUtf8(characters, at);
    // A character shaped alone can give another glyph than in its neighbours' company, so both are
    // prepared. Each one also takes an entry of the shape cache and may push out older texts.
    Ready(characters.substr(at, d.length), style, maxPixelSize);
    at += d.length;
  }
}

// Without an output Build stops before PlaceGlyphs, so measuring adds nothing to the atlas.
Vec2 TextSystem::Measure(std::string_view text, const TextStyle& style) {
  Vec2 size(0.0f);
  impl_->Build(text, style, nullptr, &size);
  return size;
}

// Gives style.size if that fits, otherwise the largest fitting size the search finds. When even
// minSize is too big it is returned all the same, so the result may overflow.
float TextSystem::FitSize(std::string_view text, const TextStyle& style, float minSize) {
  auto fits = [&](float size) {
    TextStyle s = style;
    s.size = size;
    const Vec2 m = Measure(text, s);
    // A width or height of 0 or less sets no limit in that direction.
    return (style.width <= 0.0f || m.x <= style.width + 0.01f) && (style.height <= 0.0f || m.y <= style.height + 0.01f);
  };
  if (!(style.size > 0.0f) || fits(style.size)) return style.size;
  float lo = std::clamp(minSize, 0.0f, style.size);
  float hi = style.size;
  if (lo <= 0.0f || !fits(lo)) return lo;
  // A tenth of a unit is finer than anyone sees.
  for (int step = 0; step < 16 && hi - lo > 0.1f; ++step) {
    // `lo` fits and `hi` does not, at each step, so `lo` can be returned at the end. A range of 30
    // takes nine halvings to get below 0.1.
    const float mid = (lo + hi) * 0.5f;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

void AppendQuads(const TextLayout& layout, int page, Vec2 offset, std::vector<Vec3>& positions,
                 std::vector<Vec2>& uvs, std::vector<Rgba>& colors, std::vector<std::uint32_t>& indices) {
  for (const GlyphQuad& q : layout.quads) {
    if (q.page != page) continue;
    // Indices count from what is already there, so several layouts can share the buffers, provided
    // positions, uvs and colors have equal lengths on entry.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const Vec2 lo = q.min + offset;
    const Vec2 hi = q.max + offset;
    positions.insert(positions.end(), {Vec3(lo.x, lo.y, 0.0f), Vec3(lo.x, hi.y, 0.0f), Vec3(hi.x, hi.y, 0.0f),
                                       Vec3(hi.x, lo.y, 0.0f)});
    // Same corner order as the positions: lower left, upper left, upper right, lower right, with v
    // flipped.
    uvs.insert(uvs.end(), {Vec2(q.uv0.x, q.uv1.y), q.uv0, Vec2(q.uv1.x, q.uv0.y), q.uv1});
    colors.insert(colors.end(), {q.color, q.color, q.color, q.color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace pasture::text
