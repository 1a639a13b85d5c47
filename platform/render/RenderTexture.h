// Textures: images the game uploads (Texture2D) and render targets that
// cameras and full-screen passes draw into (RenderTexture).
//
// Both are descriptions on the CPU side with a unique id; the renderer makes
// the device objects on first use and frees them when the last owner lets go.
// Texture rows run bottom-up, like the pixel coordinates of the screen and of
// render targets (origin at the bottom-left corner).
#pragma once

#include "common/Rgba.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pasture {

enum class FilterMode : std::int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class WrapMode : std::int32_t { Clamp = 0, Repeat = 1 };

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  FilterMode Filter() const { return filter_; }
  WrapMode Wrap() const { return wrap_; }
  void SetFilter(FilterMode f);
  void SetWrap(WrapMode w);

  std::string name;

  /// Unique for the process's life, never reused.
  std::uint64_t Id() const { return id_; }
  /// Moves on whenever the sampling settings or the contents' shape change.
  std::uint64_t Version() const { return version_; }
  virtual bool IsRenderTexture() const { return false; }

 protected:
  Texture(int width, int height);
  void Bump() { ++version_; }
  int width_;
  int height_;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;

 private:
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

/// An image made by the game: 8-bit RGBA or a single 8-bit channel (glyphs).
class Texture2D : public Texture {
 public:
  enum class Format : std::int32_t { RGBA8 = 0, R8 = 1 };
  /// Size 1..8192 per side (clamped); starts transparent black.
  static std::shared_ptr<Texture2D> Create(int width, int height, Format format = Format::RGBA8);

  Format GetFormat() const { return format_; }
  /// Bytes, rows bottom-up: width x height x (4 or 1).
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<std::uint8_t>& EditPixels() { return pixels_; }
  /// Uploads the pixels at the next draw that uses the texture.
  void Apply() { Bump(); }
  void Fill(Rgba color);

 private:
  Texture2D(int width, int height, Format format);
  Format format_;
  std::vector<std::uint8_t> pixels_;
};

enum class RenderTextureFormat : std::int32_t {
  ARGB32 = 0,       ///< 8 bits per channel
  ARGB2101010 = 1,  ///< 10 bits per colour channel, 2 of alpha
  RHalf = 2,        ///< one 16-bit float channel
  RGHalf = 3,       ///< two 16-bit float channels
  RFloat = 4,       ///< one 32-bit float channel
  Depth = 5,        ///< depth only, sampled as a float 0 (near) to 1 (far)
};

/// What a render target is made of; checked once by RenderTexture::Create.
struct RenderTextureDesc {
  int width = 256;   ///< 1..8192
  int height = 256;  ///< 1..8192
  /// Depth buffer bits of a colour target: 0 (none), 16 or 24. A Depth-format
  /// target always has 24.
  int depthBits = 0;
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;
  /// Mipmaps regenerated after every time something draws into it.
  bool autoGenerateMips = false;
};

class RenderTexture : public Texture {
 public:
  /// A new target; sizes and depth bits out of range are clamped to the
  /// nearest allowed value (and the fix is logged).
  static std::shared_ptr<RenderTexture> Create(const RenderTextureDesc& desc, std::string name = {});

  const RenderTextureDesc& Desc() const { return desc_; }
  RenderTextureFormat Format() const { return desc_.format; }
  int DepthBits() const { return desc_.depthBits; }
  bool IsDepth() const { return desc_.format == RenderTextureFormat::Depth; }
  bool IsRenderTexture() const override { return true; }

 private:
  explicit RenderTexture(const RenderTextureDesc& desc);
  RenderTextureDesc desc_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace pasture
