// The renderer: the game-facing entry to drawing. Include this one header for
// cameras, lights, renderers, meshes, materials and render targets.
//
// A RenderSystem draws every active camera in depth order (lower first) at
// the end of each engine frame, then calls OnCameraRendered(camera) on every
// active component after each camera. A camera draws, into its target:
//   clear -> shadow map of the sun -> opaque objects (queues up to 2500, front
//   to back) -> AfterOpaque commands -> sky -> AfterSky commands ->
//   transparent objects (back to front) -> AfterTransparent commands.
// After every camera the screen overlay (the user interface's queue) is drawn
// on top of the final image, in pixel coordinates; frame systems that are
// OverlayProviders fill their part of it at that moment.
//
// Backends: the null one (no GPU: headless runs and unit tests; state is kept
// and culling runs, nothing is drawn) and OpenGL ES 3.0, either offscreen
// (EGL without any window system, drawing into a framebuffer object of the
// given size) or in the GL context that a window made current.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pasture {

class Camera;

namespace render {
class Device;
struct FrameState;
}  // namespace render

/// A rectangle in pixels, origin at the bottom-left.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

/// A quad for particles and markers: camera-facing unless `up` is set.
struct Billboard {
  Vec3 position{0.0f};
  Vec2 size{1.0f, 1.0f};  ///< world units
  float rotation = 0.0f;  ///< degrees, about the view axis
  Rgba color{1, 1, 1, 1};
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< u, v, width, height in the texture
  /// Non-zero alone: a stretched quad whose height (size.y) runs along this
  /// world direction and whose width turns to face the camera (sparks along
  /// their flight). With `right` non-zero too: a quad fixed in the world with
  /// corners position +- right +- up (rings on the ground); size and
  /// rotation are then unused.
  Vec3 up{0.0f};
  Vec3 right{0.0f};
};

/// Work a camera runs at one of its CameraEvents. Recorded once, run every
/// time the camera draws; the commands see the camera's target as bound.
class CommandBuffer {
 public:
  std::string name;

  void Clear() { commands_.clear(); }
  /// Draws `source` through pass `pass` of `material` (a plain copy when null)
  /// into `dest`; a null `dest` is the camera's own target. A Depth-format
  /// source gives its depth in the red channel.
  void Blit(TexturePtr source, RenderTexturePtr dest, MaterialPtr material = nullptr, int pass = 0);
  /// Copies the depth the camera has drawn so far into `dest` (one float
  /// channel, or a Depth-format target).
  void CopyCameraDepth(RenderTexturePtr dest);
  /// Clears the camera's target (colour and/or depth).
  void ClearTarget(bool color, bool depth, Rgba value = Rgba{0, 0, 0, 0});
  void DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int subMesh = 0,
                int pass = 0);

  enum class Kind { Blit, CopyDepth, Clear, DrawMesh };
  struct Command {
    Kind kind = Kind::Blit;
    TexturePtr source;
    RenderTexturePtr dest;
    MaterialPtr material;
    int pass = 0;
    bool color = false;
    bool depth = false;
    Rgba value{0, 0, 0, 0};
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform{1.0f};
    int subMesh = 0;
  };
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  std::uint64_t triangles = 0;
  int culled = 0;           ///< renderers (and chunks of chunked meshes) outside every camera's view
  int shadowCasters = 0;    ///< draws into shadow maps
  int shadowMapSize = 0;    ///< of the last shadow map drawn, 0 for none
  int merged = 0;           ///< still renderers drawn with their merged cells instead of on their own
};

class RenderSystem;

/// A component that queues its own drawing when a frame is drawn rather
/// than while the frame's components run (particle systems): every active
/// one is called once per drawn frame, before the first camera, so the
/// picture shows the state the frame ended in and frames stepped without
/// drawing leave nothing queued behind.
class DrawSubmitter {
 public:
  virtual ~DrawSubmitter() = default;
  virtual void SubmitDraws(RenderSystem& renderer) = 0;
};

/// A component that must act just before a camera draws (a mirror view that
/// flips the winding only while its own camera draws): every active one is
/// called before each camera, OnCameraRendered follows after it.
class CameraRenderListener {
 public:
  virtual ~CameraRenderListener() = default;
  virtual void OnCameraRendering(Camera& camera) = 0;
};

/// A frame system that puts its part of the screen overlay together when a
/// frame is drawn rather than while the frame's components run (the user
/// interface): the picture then shows the state the frame ended in, animation
/// included, and frames stepped without drawing (headless runs before a
/// screenshot) leave nothing queued behind.
class OverlayProvider {
 public:
  virtual ~OverlayProvider() = default;
  /// Called by RenderFrame after every camera, just before the overlay is
  /// sorted and drawn; queue with `renderer.DrawScreenMesh/Texture`.
  virtual void SubmitOverlay(RenderSystem& renderer) = 0;
};

class RenderSystem : public EngineSystem {
 public:
  /// No GPU: nothing is drawn, the screen is `width` x `height`.
  static std::unique_ptr<RenderSystem> CreateNull(int width = 1920, int height = 1080);
  /// OpenGL ES 3.0 through EGL's surfaceless platform (no window system, no
  /// GPU needed: Mesa's software rasteriser), drawing into an offscreen image
  /// of this size. Null with the reason in `error` when EGL or GL ES 3.0 is
  /// not to be had.
  static std::unique_ptr<RenderSystem> CreateOffscreen(int width, int height, std::string* error = nullptr);
  /// OpenGL ES 3.0 in the context current on this thread (a window's);
  /// draws into its default framebuffer of this size. The caller swaps.
  static std::unique_ptr<RenderSystem> UseCurrentContext(int width, int height, std::string* error = nullptr);

  /// The newest live render system, or null.
  static RenderSystem* Current();

  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  bool HasGpu() const;
  /// "null", or the GL renderer's name.
  std::string DeviceName() const;

  /// The final image's size in pixels (the window's after a resize).
  Vec2i ScreenSize() const { return {width_, height_}; }
  void SetScreenSize(int width, int height);

  /// Draw at the end of every engine frame (default on). Off: frames are
  /// still culled (visibility, OnCameraRendered) but only RenderFrame() draws.
  void SetRenderEveryFrame(bool on) { everyFrame_ = on; }
  void AfterLateUpdate(float dt) override;
  /// Draws every active camera and the screen overlay now.
  void RenderFrame();
  std::uint64_t FramesRendered() const { return frames_; }
  const RenderStats& LastStats() const { return stats_; }
  /// The still scenery merged when the last scene loaded: a world-space mesh
  /// per material (and layer and shadow flags), a chunk per 16-unit cell.
  /// For tests and development tools (it copies the list).
  std::vector<std::shared_ptr<const Mesh>> MergedScenery() const;

  /// The final image as 8-bit RGBA, rows top to bottom (as a PNG stores
  /// them). False on the null backend.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  /// Waits until the frame asked for so far is drawn (drivers draw
  /// asynchronously); for measurements.
  void WaitForIdle();
  /// A render target's colour as 8-bit RGBA, rows top to bottom (depth and
  /// float targets: red channel scaled 0..1 to 0..255).
  bool ReadPixels(const RenderTexturePtr& target, std::vector<std::uint8_t>& rgba);

  // --- immediate work (see the render:: functions below) ---------------------
  void Blit(const TexturePtr& source, const RenderTexturePtr& dest, const Material* material, int pass);
  void ClearRenderTarget(const RenderTexturePtr& target, bool color, bool depth, Rgba value);
  void DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int layer,
                const Camera* camera, int subMesh, bool castShadows, bool receiveShadows);
  void DrawBillboards(std::span<const Billboard> billboards, MaterialPtr material, int layer, const Camera* camera,
                      bool sortByDistance = false);
  void DrawScreenTexture(const PixelRect& rect, TexturePtr texture, Rgba tint, int order, MaterialPtr material);
  void DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material, int order,
                      int subMesh = 0, const PixelRect* clip = nullptr);
  void SetFarDetailBelow(float pixels) { farDetailBelow_ = pixels > 0.0f ? pixels : 0.0f; }
  float FarDetailBelow() const { return farDetailBelow_; }
  void SetInvertCulling(bool invert) { invertCulling_ = invert; }
  bool InvertCulling() const { return invertCulling_; }

  render::Device& GetDevice() { return *device_; }

  // --- development aids ------------------------------------------------------
  /// Draws `camera` through `worldToCamera` instead of its own view (an
  /// inspection camera), from the next drawn frame until cleared or until the
  /// camera goes. Only the drawing sees it: the camera reports the view while
  /// it is being drawn (its passes, and OnCameraRendering/OnCameraRendered of
  /// the components, so that post-processing rebuilds positions with the view
  /// that drew them) and its own matrix again before the frame's drawing
  /// returns, so game code that turns taps into rays keeps the game's view.
  void SetViewOverride(const Camera& camera, const Mat4& worldToCamera);
  void ClearViewOverride();
  /// The camera drawn through the override, or null.
  const Camera* ViewOverrideCamera() const;
  /// Lines over the picture for the development views (platform/render/DebugDraw.h),
  /// drawn and emptied at the end of every drawn frame.
  DebugLines& Debug() { return debug_; }

 private:
  explicit RenderSystem(std::unique_ptr<render::Device> device, int width, int height);
  void RenderCamera(Camera& camera, RenderSettings* settings, Light* sun);
  void DrawOverlay();
  std::unique_ptr<render::Device> device_;
  std::unique_ptr<render::Device> cullOnly_;
  render::Device* dev_;  // device_, or cullOnly_ for frames that are not drawn
  std::unique_ptr<render::FrameState> frame_;
  int width_;
  int height_;
  bool everyFrame_ = true;
  bool invertCulling_ = false;
  float farDetailBelow_ = 0.0f;
  std::uint64_t frames_ = 0;
  RenderStats stats_;
  RenderSystem* previous_ = nullptr;
  Ref<Camera> overrideCamera_;
  Mat4 overrideView_{1.0f};
  DebugLines debug_;
  std::shared_ptr<Mesh> debugMesh_;
  MaterialPtr debugMaterial_;
};

/// The same work on the current render system; each does nothing without one.
namespace render {

/// Draws `source` into `dest` (null: the final image) now, through pass `pass`
/// of `material` ("_MainTex" = source) or a plain copy.
void Blit(const TexturePtr& source, const RenderTexturePtr& dest, const Material* material = nullptr, int pass = 0);
/// Clears a target now (null: the final image).
void ClearRenderTarget(const RenderTexturePtr& target, bool color, bool depth, Rgba value = Rgba{0, 0, 0, 0});
/// Queues a mesh for the next frame's cameras (only `camera` when given) that
/// see `layer`; the queue empties after each frame.
void DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int layer,
              const Camera* camera = nullptr, int subMesh = 0, bool castShadows = false,
              bool receiveShadows = false);
/// Queues quads (drawn transparent with `material`, whose "_MainTex" they
/// sample; vertex colour = the billboard's colour), built for each camera
/// that sees `layer`. With `sortByDistance` each camera draws them farthest
/// first; otherwise in the order given.
void DrawBillboards(std::span<const Billboard> billboards, MaterialPtr material, int layer,
                    const Camera* camera = nullptr, bool sortByDistance = false);
/// Screen overlay: a texture over a pixel rectangle of the final image
/// (bottom-left origin), drawn after every camera, lower `order` first.
/// `material` null: the plain "UI" material.
void DrawScreenTexture(const PixelRect& rect, TexturePtr texture, Rgba tint = Rgba{1, 1, 1, 1}, int order = 0,
                       MaterialPtr material = nullptr);
/// Screen overlay: a mesh in pixel coordinates (z ignored), lower `order` first;
/// sub-mesh `subMesh`, and only inside `clip` (pixels) when given.
void DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material,
                    int order = 0, int subMesh = 0, const PixelRect* clip = nullptr);
/// The final image's size; 1920 x 1080 without a render system.
Vec2i ScreenSize();
/// The centred area of `screen` that an image of `aspect` (width / height)
/// fills when scaled to fit, with bars on two sides.
PixelRect LetterboxRect(Vec2i screen, float aspect);
/// Renderers with a far mesh draw it where their bounding sphere spans fewer
/// than `pixels` of a camera's target height (so a small reflection target
/// takes far meshes sooner); 0 (the default) never. The game sets it by
/// graphics level.
void SetFarDetailBelow(float pixels);
float FarDetailBelow();
/// Front and back faces swap for every draw while set (mirrored views).
void SetInvertCulling(bool invert);
bool InvertCulling();

}  // namespace render
}  // namespace pasture
