// The glyph atlas: FreeType's coverage raster of each glyph turned into a
// signed distance field (a Felzenszwalb distance transform seeded with the
// coverage of edge pixels, which is much faster than FreeType's own SDF
// renderer and as good at these sizes), packed on shelves in fixed pages.
// When the last page is full the atlas starts over and every layout is made
// again; glyphs are keyed by font, raster size and glyph id.
#include "platform/files/Log.h"
#include "platform/text/internal/TextInternal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace pasture::text {

namespace {

constexpr float kFar = 1e20f;

std::uint64_t GlyphKey(FontId font, int rasterSize, std::uint32_t glyph) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(font)) << 40 |
         static_cast<std::uint64_t>(rasterSize) << 32 | glyph;
}

// Squared distances along one row or column, in place.
void Transform1d(float* grid, int offset, int stride, int length, float* f, int* v, float* z) {
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  f[0] = grid[offset];
  int k = 0;
  for (int q = 1; q < length; ++q) {
    f[q] = grid[offset + q * stride];
    const auto q2 = static_cast<float>(q * q);
    float s = 0.0f;
    do {
      const int r = v[k];
      s = (f[q] - f[r] + q2 - static_cast<float>(r * r)) * 0.5f / static_cast<float>(q - r);
    } while (s <= z[k] && --k > -1);
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < length; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const int r = v[k];
    const auto qr = static_cast<float>(q - r);
    grid[offset + q * stride] = f[r] + qr * qr;
  }
}

// Columns outside [x0, x1) hold one value top to bottom (the margin around
// the bitmap), which the column pass would leave as it is.
void Transform2d(float* grid, int width, int height, int x0, int x1, float* f, int* v, float* z) {
  for (int x = x0; x < x1; ++x) Transform1d(grid, x, width, height, f, v, z);
  for (int y = 0; y < height; ++y) Transform1d(grid, y * width, 1, width, f, v, z);
}

}  // namespace

int TextSystem::Impl::RasterSizeFor(float pixelSize) const {
  for (int r : settings.rasterSizes) {
    if (static_cast<float>(r) * settings.maxMagnification >= pixelSize) return r;
  }
  return settings.rasterSizes.back();
}

void TextSystem::Impl::BuildSdf(const std::uint8_t* coverage, int width, int height, int pitch, int spread) {
  const int w = width + 2 * spread;
  const int h = height + 2 * spread;
  const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  sdfOuter.assign(count, kFar);
  sdfInner.assign(count, 0.0f);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t a = row[x];
      if (a == 0) continue;
      const auto j = static_cast<std::size_t>((y + spread) * w + x + spread);
      if (a == 255) {
        sdfOuter[j] = 0.0f;
        sdfInner[j] = kFar;
      } else {
        // An edge pixel: its coverage says how far inside or outside the
        // outline its centre lies.
        const float d = 0.5f - static_cast<float>(a) / 255.0f;
        sdfOuter[j] = d > 0.0f ? d * d : 0.0f;
        sdfInner[j] = d < 0.0f ? d * d : 0.0f;
      }
    }
  }
  const auto longest = static_cast<std::size_t>(std::max(w, h));
  edtF.resize(longest);
  edtV.resize(longest);
  edtZ.resize(longest + 1);
  Transform2d(sdfOuter.data(), w, h, spread, spread + width, edtF.data(), edtV.data(), edtZ.data());
  Transform2d(sdfInner.data(), w, h, spread, spread + width, edtF.data(), edtV.data(), edtZ.data());
  sdfOut.resize(count);
  const float scale = 1.0f / (2.0f * static_cast<float>(spread));
  for (std::size_t i = 0; i < count; ++i) {
    const float d = std::sqrt(sdfOuter[i]) - std::sqrt(sdfInner[i]);  // > 0 outside
    const float v = std::clamp(0.5f - d * scale, 0.0f, 1.0f);
    sdfOut[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
  }
}

bool TextSystem::Impl::Place(int width, int height, int& page, int& x, int& y) {
  const int pad = settings.padding;
  const int cellW = width + pad;
  const int cellH = height + pad;
  const int size = settings.pageSize;
  if (cellW + pad > size || cellH + pad > size) return false;
  auto tryPage = [&](PackedPage& p) {
    // The lowest shelf that fits wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves) {
      if (s.height >= cellH && s.x + cellW <= size && (best == nullptr || s.height < best->height)) best = &s;
    }
    if (best != nullptr && best->height <= cellH + cellH / 2 + 2) {
      x = best->x;
      y = best->y;
      best->x += cellW;
      return true;
    }
    if (p.nextShelfY + cellH <= size) {
      p.shelves.push_back({p.nextShelfY, cellH, pad + cellW});
      x = pad;
      y = p.nextShelfY;
      p.nextShelfY += cellH;
      return true;
    }
    if (best != nullptr) {
      x = best->x;
      y = best->y;
      best->x += cellW;
      return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (tryPage(pages[i])) {
      page = static_cast<int>(i);
      return true;
    }
  }
  if (static_cast<int>(pages.size()) >= settings.maxPages) return false;
  PackedPage& p = pages.emplace_back();
  p.image.width = size;
  p.image.height = size;
  p.image.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  p.image.version = 1;
  p.nextShelfY = pad;
  p.shelves.reserve(kShelvesPerPage);
  page = static_cast<int>(pages.size()) - 1;
  return tryPage(p);
}

void TextSystem::Impl::ResetAtlas() {
  glyphs.Clear();
  for (PackedPage& p : pages) {
    std::fill(p.image.pixels.begin(), p.image.pixels.end(), std::uint8_t{0});
    ++p.image.version;
    p.shelves.clear();
    p.nextShelfY = settings.padding;
  }
  ++generation;
  ++stats.atlasResets;
}

const AtlasGlyph* TextSystem::Impl::FindOrAddGlyph(FontId font, std::uint32_t glyph, int rasterSize) {
  const std::uint64_t key = GlyphKey(font, rasterSize, glyph);
  if (const AtlasGlyph* known = glyphs.Find(key)) return known;

  AtlasGlyph entry;
  entry.rasterSize = rasterSize;
  Face* face = GetFace(font);
  FT_FaceRec_* ftFace = face != nullptr ? face->ftFace : nullptr;
  if (ftFace != nullptr && FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(rasterSize)) == 0 &&
      FT_Load_Glyph(ftFace, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
    const auto width = static_cast<int>(bitmap.width);
    const auto height = static_cast<int>(bitmap.rows);
    if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int spread =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(rasterSize) * settings.spread)));
      const int w = width + 2 * spread;
      const int h = height + 2 * spread;
      int page = 0;
      int x = 0;
      int y = 0;
      if (!Place(w, h, page, x, y)) {
        if (w + 2 * settings.padding > settings.pageSize || h + 2 * settings.padding > settings.pageSize) {
          log::Warningf("text: a glyph raster of %d x %d pixels does not fit atlas pages of %d; it is not drawn", w,
                        h, settings.pageSize);
          return &glyphs.Put(key, entry);
        }
        ResetAtlas();
        return nullptr;
      }
      // The bitmap's rows may run bottom-up (negative pitch).
      const std::uint8_t* top = bitmap.buffer;
      if (bitmap.pitch < 0) top -= static_cast<std::ptrdiff_t>(bitmap.pitch) * (height - 1);
      BuildSdf(top, width, height, bitmap.pitch, spread);
      AtlasPage& image = pages[static_cast<std::size_t>(page)].image;
      for (int row = 0; row < h; ++row) {
        std::copy_n(sdfOut.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
                    static_cast<std::size_t>(w),
                    image.pixels.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x));
      }
      ++image.version;
      entry.page = page;
      entry.x = x;
      entry.y = y;
      entry.width = w;
      entry.height = h;
      entry.left = static_cast<float>(ftFace->glyph->bitmap_left - spread);
      entry.top = static_cast<float>(ftFace->glyph->bitmap_top + spread);
      ++stats.glyphsRasterised;
    }
  }
  return &glyphs.Put(key, entry);
}

void TextSystem::Impl::ReadyGlyphs(const Shaped& s, float maxPixelSize) {
  const int largest = RasterSizeFor(maxPixelSize);
  const std::uint64_t startGeneration = generation;
  for (const int raster : settings.rasterSizes) {
    if (raster > largest) break;
    for (const LaidGlyph& g : s.glyphs) {
      if ((g.flags & kHardBreak) != 0) continue;
      // A full atlas started over: what was readied before is gone, and the
      // labels lay themselves out again when drawn.
      if (FindOrAddGlyph(g.shaped.font, g.shaped.glyph, raster) == nullptr || generation != startGeneration) return;
    }
  }
}

}  // namespace pasture::text
