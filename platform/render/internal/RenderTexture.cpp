/*
 * Builds textures and render targets around one shared base, which clamps the sides and takes a
 * unique id. The id goes to the release queue when the object dies. Pixels are kept in main memory
 * for Texture2D, while a render target keeps a corrected description whose size matches the
 * clamped one.
 */
#include "platform/render/RenderTexture.h"

#include "platform/files/Log.h"
#include "platform/render/internal/Resources.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pasture {
namespace {

// Counting starts at 1, so 0 is not handed out as an id; the atomic keeps ids distinct when
// textures are made on several threads.
std::atomic<std::uint64_t> g_nextTextureId{1};
constexpr int kMaxSide = 8192;

int ClampSide(int v) { return std::clamp(v, 1, kMaxSide); }

}  // namespace

Texture::Texture(int width, int height)
    : width_(ClampSide(width)), height_(ClampSide(height)), id_(g_nextTextureId.fetch_add(1)) {}

Texture::~Texture() { render::ReleaseTexture(id_); }

void Texture::SetFilter(FilterMode f) {
  if (f != filter_) {
    filter_ = f;
    Bump();
  }
}

void Texture::SetWrap(WrapMode w) {
  if (w != wrap_) {
    wrap_ = w;
    Bump();
  }
}

// The buffer follows the clamped sides, not the arguments: 0x3 in RGBA8 becomes 1x3 and takes 12
// zeroed bytes.
Texture2D::Texture2D(int width, int height, Format format) : Texture(width, height), format_(format) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                     (format == Format::RGBA8 ? 4u : 1u),
                 0);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Format format) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height, format));
}

void Texture2D::Fill(Rgba c) {
  // Clamping first keeps the rounded value within a byte: 0.5 gives 127.5 and rounds to 128, and
  // 1.7 gives 255.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  if (format_ == Format::R8) {
    std::fill(pixels_.begin(), pixels_.end(), byte(c.r));
  } else {
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
      pixels_[i] = byte(c.r);
      pixels_[i + 1] = byte(c.g);
      pixels_[i + 2] = byte(c.b);
      pixels_[i + 3] = byte(c.a);
    }
  }
  Apply();
}

RenderTexture::RenderTexture(const RenderTextureDesc& desc) : Texture(desc.width, desc.height), desc_(desc) {
  desc_.width = width_;
  desc_.height = height_;
  filter_ = desc.filter;
  wrap_ = desc.wrap;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDesc& desc, std::string name) {
  RenderTextureDesc d = desc;
  if (d.width < 1 || d.height < 1 || d.width > kMaxSide || d.height > kMaxSide) {
    log::Warningf("render target \"%s\": size %dx%d clamped to 1..%d", name.c_str(), d.width, d.height, kMaxSide);
  }
  if (d.format == RenderTextureFormat::Depth) {
    d.depthBits = 24;
    d.autoGenerateMips = false;
  } else if (d.depthBits != 0 && d.depthBits != 16 && d.depthBits != 24) {
    // Negative depths become 0, 1 to 15 become 16, and everything else here becomes 24, so 8 gives
    // 16 and 32 gives 24.
    const int fixed = d.depthBits < 16 ? (d.depthBits <= 0 ? 0 : 16) : 24;
    log::Warningf("render target \"%s\": %d depth bits taken as %d", name.c_str(), d.depthBits, fixed);
    d.depthBits = fixed;
  }
  auto rt = std::shared_ptr<RenderTexture>(new RenderTexture(d));
  rt->name = std::move(name);
  return rt;
}

}  // namespace pasture
