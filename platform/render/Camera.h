// Cameras: what a view draws, into which target, through which matrices, and
// the points in its drawing where command buffers run. Without a GPU (headless
// runs, unit tests) cameras keep their state and still cull, so game code that
// turns screen points into rays behaves as with a screen.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pasture {

class CommandBuffer;

/// What a camera does to its target before drawing.
enum class CameraClear : std::int32_t {
  Skybox = 0,      ///< clear depth, draw the sky behind everything
  SolidColor = 1,  ///< clear to backgroundColor
  Depth = 2,       ///< clear depth only, keep the colour
  Nothing = 3,
};

/// Points in a camera's drawing where command buffers run.
enum class CameraEvent : std::int32_t {
  AfterOpaque = 0,       ///< opaque objects drawn, sky not yet
  AfterSky = 1,          ///< opaque objects and sky drawn, transparent not yet
  AfterTransparent = 2,  ///< everything of this camera drawn
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  PASTURE_COMPONENT(Camera)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  bool orthographic = false;
  float fieldOfView = 60.0f;      ///< vertical, degrees
  float orthographicSize = 5.0f;  ///< half the view's height, world units
  float nearClip = 0.3f;          ///< may be negative for orthographic cameras
  float farClip = 1000.0f;
  std::uint32_t cullingMask = 0xFFFFFFFFu;  ///< layers drawn (bit n = layer n)
  float depth = 0.0f;                         ///< drawing order, lower first
  Rgba backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};
  CameraClear clearFlags = CameraClear::Skybox;
  /// Part of the target drawn into, in 0..1 of its width and height: x, y
  /// (from the bottom-left), width, height.
  Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
  /// Draws the sun's shadows (cameras of helper views switch it off).
  bool renderShadows = true;
  /// Swaps front and back faces, for views through a mirror matrix.
  bool invertCulling = false;
  /// Draws on the device even on frames that are only culled (headless runs
  /// that draw just their last frame): for helper views whose picture feeds
  /// state kept across frames, such as the input of a wave simulation.
  bool drawOnCulledFrames = false;

  void Fields(FieldVisitor& v) override;

  // --- target -----------------------------------------------------------------
  /// Draw into a render target (its own depth buffer, or a shared one of the
  /// same size when it has none); null draws into the final image.
  void SetTargetTexture(RenderTexturePtr target);
  /// Draw colour into `color` and depth into `depth` (a Depth-format target of
  /// the same size, or null for the colour target's own).
  void SetTargetBuffers(RenderTexturePtr color, RenderTexturePtr depthTarget);
  const RenderTexturePtr& TargetTexture() const { return targetColor_; }
  const RenderTexturePtr& TargetDepth() const { return targetDepth_; }
  /// Size in pixels of what the camera draws (target or screen, times rect).
  int PixelWidth() const;
  int PixelHeight() const;
  /// Width / height of the view; SetAspect fixes it (ResetAspect follows the target).
  float Aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_.reset(); }

  // --- matrices -----------------------------------------------------------------
  /// World to camera space (right-handed, the camera looking down -z): from
  /// the object's transform unless set.
  Mat4 WorldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Mat4& m) { worldToCamera_ = m; }
  void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
  bool HasCustomWorldToCamera() const { return worldToCamera_.has_value(); }
  /// OpenGL-convention projection (camera space to clip space, depth -1..1)
  /// from the fields unless set.
  Mat4 ProjectionMatrix() const;
  void SetProjectionMatrix(const Mat4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }
  bool HasCustomProjection() const { return projection_.has_value(); }
  /// The projection with its near plane replaced by `clipPlane` (camera space,
  /// a x + b y + c z + d = 0, keeping the side the plane's normal points to),
  /// after Lengyel's oblique near-plane clipping.
  Mat4 CalculateObliqueMatrix(Vec4 clipPlane) const;
  /// The projection as the device uses it; on OpenGL ES the same for render
  /// targets and the screen (both keep the origin at the bottom-left).
  Mat4 GpuProjectionMatrix(bool renderIntoTexture) const;
  /// Camera position in the world, taken from the world-to-camera matrix.
  Vec3 WorldPosition() const;

  // --- points and rays ------------------------------------------------------------
  /// A ray from the camera through a pixel of its view (origin bottom-left,
  /// z ignored), starting on the near plane.
  Ray ScreenPointToRay(Vec3 pixel) const;
  /// World point to pixel (x, y) and distance in front of the camera (z).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Pixel (x, y) at distance z in front of the camera to a world point.
  Vec3 ScreenToWorldPoint(Vec3 pixel) const;

  // --- command buffers -----------------------------------------------------------
  void AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer);
  void RemoveAllCommandBuffers();
  const std::vector<std::shared_ptr<CommandBuffer>>& CommandBuffers(CameraEvent when) const;

 private:
  RenderTexturePtr targetColor_;
  RenderTexturePtr targetDepth_;
  std::optional<float> aspectOverride_;
  std::optional<Mat4> worldToCamera_;
  std::optional<Mat4> projection_;
  std::vector<std::shared_ptr<CommandBuffer>> commands_[3];
};

}  // namespace pasture
