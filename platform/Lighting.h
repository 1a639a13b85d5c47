// The scene components the renderer draws from: the sun Light, Cameras, mesh
// Renderers and the scene-wide RenderSettings (ambient light and sky).
//
// They hold what scene data and game code set on them; the RenderSystem reads
// them every frame. Without a GPU (headless runs, unit tests) they keep their
// state, cameras still cull, and renderers still learn whether a camera saw
// them, so game logic that asks IsVisible() behaves as with a screen.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/ColorTarget.h"
#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pasture {

class CommandBuffer;

enum class ShadowMode : std::int32_t { None = 0, Hard = 1, Soft = 2 };
/// Shadow map sizes: Low 512, Medium 1024, High 2048, VeryHigh 4096 texels.
enum class ShadowResolution : std::int32_t { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

int ShadowMapSize(ShadowResolution resolution);

/// The sun: a directional light shining along the object's forward axis (+z).
/// The first active Light of the scene (or RenderSettings::sun) lights it.
class Light : public Component {
  PASTURE_COMPONENT(Light)
 public:
  Rgba color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  ShadowMode shadows = ShadowMode::Soft;
  ShadowResolution shadowResolution = ShadowResolution::High;
  /// How dark a full shadow is: 0 none, 1 only ambient light remains.
  float shadowStrength = 0.75f;
  /// Depth bias in world units, against shadow acne.
  float shadowBias = 0.05f;
  /// Offset along the receiving surface's normal, in shadow-map texels.
  float shadowNormalBias = 1.5f;
  /// Width of a soft shadow's edge, in shadow-map texels (1..8).
  float shadowSoftness = 2.5f;

  void Fields(FieldVisitor& v) override;

  /// World direction the light travels in (unit length).
  Vec3 Direction() const;
};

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

/// Draws a mesh with its object's world transform. The base of MeshRenderer;
/// actor code switches shadow casting per renderer by graphics level.
///
/// `materials` names material assets or gives inline colours ("#RRGGBB",
/// "#RRGGBBAA": a plain lit material of that colour); material i draws
/// sub-mesh i (the last sub-mesh again for extra materials). Empty: "Lit".
class Renderer : public Component, public ColorTarget {
  PASTURE_COMPONENT(Renderer)
 public:
  bool castShadows = true;
  bool receiveShadows = true;
  std::vector<std::string> materials;

  void Fields(FieldVisitor& v) override;
  /// Resolves the materials now: scenery first seen mid-stage, or a renderer
  /// switched on with its area, then draws without allocating.
  void OnLoaded() override;

  /// The shared material (the asset itself; changing it changes every user).
  MaterialPtr sharedMaterial(std::size_t index = 0);
  void SetSharedMaterial(MaterialPtr material, std::size_t index = 0);
  /// This renderer's own copy, made from the shared one on first access;
  /// setting a shared material afterwards drops the copy.
  MaterialPtr material(std::size_t index = 0);
  std::size_t MaterialCount();
  /// The material drawn in slot `index` (the own copy if made, else shared).
  MaterialPtr DrawnMaterial(std::size_t index);

  /// "_Color" of material 0 (its own copy when setting).
  Rgba GetColor() const override;
  void SetColor(Rgba color) override;

  /// A camera drew (did not cull) this renderer in the last rendered frame.
  bool IsVisible() const;
  /// The render system's note that a camera drew it in frame `frame`.
  void MarkVisible(std::uint64_t frame) { visibleFrame_ = frame; }

  /// What gets drawn; null draws nothing.
  virtual std::shared_ptr<const Mesh> DrawnMesh() { return nullptr; }

 private:
  void Resolve();
  struct Slot {
    MaterialPtr shared;
    MaterialPtr own;
  };
  std::vector<Slot> slots_;
  std::vector<std::string> resolvedNames_;
  bool resolved_ = false;
  std::uint64_t visibleFrame_ = 0;
};

namespace render {
/// Number of the frame being (or last) rendered; 0 before the first.
std::uint64_t RenderedFrame();
void SetRenderedFrame(std::uint64_t frame);
}  // namespace render

class MeshRenderer : public Renderer {
  PASTURE_COMPONENT(MeshRenderer)
 public:
  /// Name in the MeshLibrary ("Sheep/Body"), unless a mesh is set in code.
  std::string mesh;

  void Fields(FieldVisitor& v) override;
  /// Also looks up the named mesh now.
  void OnLoaded() override;

  /// Draws this mesh instead of the named one (per-object generated meshes).
  void SetMesh(std::shared_ptr<const Mesh> m);
  std::shared_ptr<const Mesh> DrawnMesh() override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::string resolvedName_;
};

/// The scene's look: ambient light and sky. One per scene; the first active
/// one counts.
class RenderSettings : public Component {
  PASTURE_COMPONENT(RenderSettings)
 public:
  /// Hemisphere ambient light: from above and from below.
  Rgba ambientSkyColor{0.44f, 0.49f, 0.58f, 1.0f};
  Rgba ambientGroundColor{0.32f, 0.29f, 0.23f, 1.0f};
  float ambientIntensity = 1.0f;
  /// The sky material asset, drawn by cameras that clear to the sky.
  std::string skyMaterial = "Sky";
  Rgba skyTopColor{0.32f, 0.58f, 0.92f, 1.0f};
  Rgba skyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};
  Rgba skyGroundColor{0.72f, 0.80f, 0.84f, 1.0f};
  /// Turn of the sky about the vertical axis, degrees ("_Rotation").
  float skyRotation = 0.0f;
  /// The sun; none: the first active Light.
  Ref<Light> sun;
  /// Shadows are drawn up to this distance from the camera (world units).
  float shadowDistance = 45.0f;

  void Fields(FieldVisitor& v) override;
  /// Hands the sky fields to the sky material.
  void OnEnable() override;

  /// The shared sky asset (game code turns it through "_Rotation").
  MaterialPtr SkyMaterial();

 private:
  MaterialPtr sky_;
  std::string skyName_;
};

}  // namespace pasture
