// The line between deciding what to draw (RenderSystem: cameras, culling,
// sorting, shadow fitting) and drawing it (a device: null, or OpenGL ES).
// Everything a device needs arrives in these plain structs.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pasture::render {

/// What every draw of one camera shares.
struct ViewParams {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 cameraPosition{0.0f};
  bool invertCulling = false;
  float time = 0.0f;
};

struct LightParams {
  Vec3 toSun{0.0f, 1.0f, 0.0f};  ///< unit vector towards the light
  Vec3 sunColor{1.0f};           ///< colour times intensity
  Vec3 ambientSky{0.6f};
  Vec3 ambientGround{0.4f};
  bool shadows = false;
  bool softShadows = true;
  Mat4 shadowMatrix{1.0f};  ///< world to shadow map (xy 0..1, depth 0..1)
  float shadowStrength = 0.0f;
  float shadowTexel = 0.0f;  ///< 1 / map size
  float shadowSoftness = 1.0f;
  float shadowNormalBias = 0.0f;  ///< world units
  float shadowDepthBias = 0.0f;   ///< in shadow-map depth (0..1)
};

/// One draw of a sub-mesh with one material pass.
struct DrawItem {
  const Mesh* mesh = nullptr;
  SubMesh range;
  const Material* material = nullptr;
  int pass = 0;
  Mat4 model{1.0f};
  /// Instanced: `instances` copies, each posed by the `instanceStride`
  /// matrices from `instanceStart + copy * instanceStride` of the frame's
  /// instance matrices (one per rigid piece; vertices name theirs), in place
  /// of `model`. 0 instances: one copy posed by `model`.
  std::uint32_t instanceStart = 0;
  std::uint32_t instanceStride = 1;
  std::uint32_t instances = 0;
  bool receiveShadows = true;
  /// Overlay rectangles: "_MainTex" and "_Color" for this draw only.
  const Texture* mainTexture = nullptr;
  Rgba tint{1, 1, 1, 1};
  bool hasTint = false;
  /// Pixels outside `scissor` (x, y, width, height in the bound target,
  /// origin bottom-left) are left alone when `hasScissor` is set.
  bool hasScissor = false;
  Vec4 scissor{0.0f};
};

class Device {
 public:
  virtual ~Device() = default;
  virtual bool HasGpu() const = 0;
  virtual std::string Name() const = 0;

  /// Start of a frame: free what died since the last one.
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  virtual void EndFrame() = 0;

  /// Binds a camera's target: colour and depth targets, or both null for the
  /// final image. `viewport` is x, y, width, height in pixels.
  virtual void SetTarget(const RenderTexture* color, const RenderTexture* depth, Vec4 viewport) = 0;
  virtual void Clear(bool color, bool depth, Rgba value) = 0;
  /// After drawing into a target (mipmaps).
  virtual void FinishTarget(const RenderTexture* color) = 0;

  virtual void SetView(const ViewParams& view, const LightParams& light) = 0;
  /// The world matrices that instanced draws read, for the camera being
  /// drawn (its shadow map included); they stay valid until the next call.
  virtual void SetInstanceMatrices(std::span<const Mat4> matrices) = 0;
  virtual void Draw(const DrawItem& item) = 0;
  /// Sky behind everything drawn so far (depth test against the far plane).
  virtual void DrawSky(const Material& sky) = 0;

  /// Shadow map: draws depth only from the light's view into a map of `size`;
  /// the map is then sampled by Draw through the LightParams.
  virtual void BeginShadowMap(int size, const Mat4& lightViewProjection, float slopeBias) = 0;
  virtual void DrawShadowCaster(const DrawItem& item, bool twoSided) = 0;
  virtual void EndShadowMap() = 0;

  /// Immediate full-screen pass into `dest` (null: the final image), then
  /// back to whatever target was bound.
  virtual void Blit(const Texture* source, const RenderTexture* dest, const Material* material, int pass) = 0;
  /// Copies the bound camera target's depth into `dest`.
  virtual void CopyDepth(const RenderTexture& dest) = 0;
  virtual void ClearTarget(const RenderTexture* target, bool color, bool depth, Rgba value) = 0;

  /// Screen overlay: pixel-space projection over the final image.
  virtual void BeginOverlay(int width, int height) = 0;

  /// Returns once everything asked of the device so far has been drawn.
  virtual void WaitForIdle() = 0;
  virtual bool ReadPixels(const RenderTexture* target, std::vector<std::uint8_t>& rgba, int& width,
                          int& height) = 0;

  int drawCalls = 0;
  std::uint64_t triangles = 0;
};

std::unique_ptr<Device> CreateNullDevice();
/// Null with the reason in `error` when it cannot start.
std::unique_ptr<Device> CreateGlDevice(bool offscreen, int width, int height, std::string* error);

}  // namespace pasture::render
