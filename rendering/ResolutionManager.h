// The 3D scene's render resolution. The 3D camera draws into targets whose
// size follows the graphics level (1920x1080 at level 0 down to 427x240 at
// level 4); the image is shown scaled up over a centred area of the screen
// that keeps its 16:9 shape, with bars at two sides. This class keeps that
// area up to date and converts touch positions between three systems, all in
// pixels with the origin at the bottom-left corner:
//   screen: the device's pixels, as touch input reports them;
//   UI:     the canvas's reference size (1920x1080) over the visible area;
//   3D:     pixels of the 3D render target, what the camera turns into rays.
// A position over a bar converts to coordinates below 0 or beyond the size;
// callers pass them on unchanged.
//
// When the scene starts it makes a colour and a depth target of the level's
// size, points camera3D at them and gives the colour target to mat_3DImage as
// "_MainTex". The post-processing works on these targets in place and the
// water sizes its reflection from them.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/render/Render.h"
#include "platform/scene/Ref.h"

#include <array>
#include <optional>
#include <string>

namespace pasture {

class ResolutionManager : public Component {
  PASTURE_COMPONENT(ResolutionManager)

 public:
  /// Render target size per graphics level 0..4. [Units: px]
  std::array<Vec2i, 5> resolutionLevel{{{1920, 1080}, {1280, 720}, {960, 540}, {640, 360}, {427, 240}}};
  /// Size of the 3D render targets, set from the level when the scene starts. [Units: px]
  int backBuffer3D_Width = 1920;
  int backBuffer3D_Height = 1080;
  /// The UI canvas's reference size. [Units: px]
  int backBufferUI_Width = 1920;
  int backBufferUI_Height = 1080;
  /// The camera that draws the 3D scene.
  Ref<Camera> camera3D;
  /// Material of the image that shows the 3D scene: the manager's own copy of
  /// the asset named by the scene field "mat_3DImage" (default "UI"), so that
  /// other users of the asset keep their texture.
  MaterialPtr mat_3DImage;
  /// Colour target of the 3D camera, named "FinalRenderTexture3D".
  RenderTexturePtr renderTexture3D;
  /// Depth target of the 3D camera (24 bits, point filtering).
  RenderTexturePtr depthTexture3D;
  /// What the 3D camera draws into: the colour target, then the depth target.
  std::array<RenderTexturePtr, 2> renderBuffer;
  /// Width / height of the render target.
  float renderAspectRatio = 1.0f;
  /// Width / height of the screen, updated each frame.
  float screenAspectRatio = 1.0f;
  /// Size of the visible area on the screen. [Units: screen px]
  Vec2 actualRenderUISize{0.0f, 0.0f};
  /// Draw the 3D image over the visible area each frame, under every other
  /// overlay. A scene whose interface has its own full-canvas image showing
  /// mat_3DImage switches this off.
  bool draw3DImage = true;

  /// The scene's resolution manager; set when the scene starts.
  static inline ResolutionManager* Instance = nullptr;

  const RenderTexturePtr& FinalRenderTexture3D() const { return renderTexture3D; }
  const RenderTexturePtr& FinalDepthTexture3D() const { return depthTexture3D; }

  /// Screen pixels to 3D pixels (z = 0).
  Vec3 ConvertScreenTo3D(Vec3 _screenPos) const;
  /// Screen pixels to UI pixels (z = 0).
  Vec3 ConvertScreenToUI(Vec3 _screenPos) const;
  /// UI pixels to 3D pixels (z = 0).
  Vec3 ConvertUITo3D(Vec3 _uiPos) const;
  /// 3D pixels (what a camera's WorldToScreenPoint gives) to UI pixels, the
  /// inverse of ConvertUITo3D; none while either image has no size.
  std::optional<Vec2> Convert3DToUI(Vec3 _pos) const;
  /// Recomputes the visible area from the screen size (each frame). A screen
  /// with no pixels (a minimised window) keeps the last area.
  void UpdateResolution();

  /// (Re)creates `_target`: the old one is released, the new one has clamped
  /// addressing and no mipmaps, and its colour is cleared to (0, 0, 0, 0).
  /// `_depth` is the depth buffer's bits (0, 16 or 24).
  static void CreateRenderTexture(RenderTexturePtr& _target, int _width, int _height, int _depth,
                                  RenderTextureFormat _format, FilterMode _filterMode);
  /// Where the 3D image goes on the screen: the visible area, centred.
  PixelRect ImageRect() const;

  /// The level's index into resolutionLevel: levels outside 0..4 are clamped.
  static int LevelIndex(int _graphicLevel);

  ResolutionManager() = default;
  ~ResolutionManager() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// screen -> (reference width, reference height) pixels over the visible area.
  Vec3 ConvertScreenTo(Vec3 _screenPos, float _width, float _height) const;
  /// The screen size UpdateResolution last used. [Units: px]
  Vec2 screenSize{0.0f, 0.0f};
  std::string mat_3DImageName = "UI";
  /// Below every other overlay (the interface draws on top).
  static constexpr int kImageOrder = -1000;
};

}  // namespace pasture
