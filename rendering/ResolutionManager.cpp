// Render size by graphics level, the visible area, and the conversions
// between screen, UI and 3D pixels.
#include "rendering/ResolutionManager.h"

#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(ResolutionManager);

void ResolutionManager::Fields(FieldVisitor& v) {
  v("resolutionLevel", resolutionLevel);
  v("backBuffer3D_Width", backBuffer3D_Width);
  v("backBuffer3D_Height", backBuffer3D_Height);
  v("backBufferUI_Width", backBufferUI_Width);
  v("backBufferUI_Height", backBufferUI_Height);
  v("camera3D", camera3D);
  v("mat_3DImage", mat_3DImageName);
  v("renderAspectRatio", renderAspectRatio);
  v("screenAspectRatio", screenAspectRatio);
  v("actualRenderUISize", actualRenderUISize);
  v("draw3DImage", draw3DImage);
}

int ResolutionManager::LevelIndex(int _graphicLevel) { return std::clamp(_graphicLevel, 0, 4); }

void ResolutionManager::Start() {
  // A scene without a clock draws at the richest level's size.
  const int level = LevelIndex(SystemManager::Instance != nullptr ? SystemManager::Instance->graphicLevel : 0);
  const Vec2i size = resolutionLevel[static_cast<std::size_t>(level)];
  backBuffer3D_Width = size.x;
  backBuffer3D_Height = size.y;
  // The manager that starts last takes the place of an earlier one.
  Instance = this;
  // Cast before dividing, as whole numbers would give 1 for 1280 / 720 instead of 1.778.
  // UpdateResolution divides by this ratio, so it must be set before the call at the end.
  renderAspectRatio = static_cast<float>(backBuffer3D_Width) / static_cast<float>(backBuffer3D_Height);

  // The 10-bit colour only where the level can afford it.
  CreateRenderTexture(renderTexture3D, backBuffer3D_Width, backBuffer3D_Height, 0,
                      level <= 1 ? RenderTextureFormat::ARGB2101010 : RenderTextureFormat::ARGB32, FilterMode::Bilinear);
  // The colour target is made with no depth bits, so depth lives in this second target, which has
  // the same size because the camera draws into both together.
  CreateRenderTexture(depthTexture3D, backBuffer3D_Width, backBuffer3D_Height, 24, RenderTextureFormat::Depth,
                      FilterMode::Point);
  renderTexture3D->name = "FinalRenderTexture3D";
  renderBuffer = {renderTexture3D, depthTexture3D};
  if (Camera* camera = camera3D.Get()) camera->SetTargetBuffers(renderBuffer[0], renderBuffer[1]);
  // A copy that is already set is kept. If the asset does not load, the material stays null and
  // the steps below skip it.
  if (!mat_3DImage && !mat_3DImageName.empty()) {
    if (MaterialPtr asset = Material::Load(mat_3DImageName)) mat_3DImage = asset->Clone();
  }
  // Comes after the targets are made, because CreateRenderTexture puts a new object into
  // renderTexture3D.
  if (mat_3DImage) mat_3DImage->SetTexture("_MainTex", renderTexture3D);

  // The area is known from the first frame on, whatever order this frame's
  // updates run in: the dog commands may convert a touch before our Update.
  UpdateResolution();
}

void ResolutionManager::Update() {
  // Runs before the drawing so that ImageRect uses this frame's screen size.
  UpdateResolution();
  if (draw3DImage && renderTexture3D) {
    render::DrawScreenTexture(ImageRect(), renderTexture3D, Rgba{1, 1, 1, 1}, kImageOrder, mat_3DImage);
  }
}

void ResolutionManager::CreateRenderTexture(RenderTexturePtr& _target, int _width, int _height, int _depth,
                                            RenderTextureFormat _format, FilterMode _filterMode) {
  _target.reset();
  RenderTextureDesc desc;
  desc.width = _width;
  desc.height = _height;
  desc.depthBits = _depth;
  desc.format = _format;
  desc.filter = _filterMode;
  desc.wrap = WrapMode::Clamp;
  desc.autoGenerateMips = false;
  _target = RenderTexture::Create(desc);
  // A depth-only target has no colour; the renderer leaves it as it is.
  render::ClearRenderTarget(_target, true, false, Rgba{0, 0, 0, 0});
}

PixelRect ResolutionManager::ImageRect() const {
  // What the area leaves free is split evenly: a 2400x1080 screen with a 1920x1080 area gets bars
  // 240 wide left and right and none above or below.
  const Vec2 bars = (screenSize - actualRenderUISize) * 0.5f;
  return {bars.x, bars.y, actualRenderUISize.x, actualRenderUISize.y};
}

void ResolutionManager::UpdateResolution() {
  const Vec2i size = screen::Size();
  if (size.x <= 0 || size.y <= 0) return;
  const float width = static_cast<float>(size.x);
  const float height = static_cast<float>(size.y);
  screenSize = {width, height};
  screenAspectRatio = width / height;
  // A screen at least as wide in shape as the image is limited by its height: 2400x1080 gives an
  // area of 1920x1080. Equal shapes land here too and fill the screen.
  if (renderAspectRatio <= width / height) {
    actualRenderUISize = {renderAspectRatio * height, height};  // bars left and right
  } else {
    // Here the width is the limit: a 1600x1200 screen gives an area of 1600x900.
    actualRenderUISize = {width, width / renderAspectRatio};  // bars top and bottom
  }
}

Vec3 ResolutionManager::ConvertScreenTo(Vec3 _screenPos, float _width, float _height) const {
  const float w = actualRenderUISize.x;
  const float h = actualRenderUISize.y;
  if (w <= 0.0f || h <= 0.0f) return Vec3{0.0f};  // no area yet: never a division by zero
  // Takes off the bar, then scales the area to the reference size. On a 2400x1080 screen at level
  // 1, a touch at x = 1200 becomes (1200 - 240) * 1280 / 1920 = 640, and one at x = 120, over the
  // left bar, becomes -80.
  return {(_screenPos.x - (screenSize.x - w) * 0.5f) * (_width / w),
          (_screenPos.y - (screenSize.y - h) * 0.5f) * (_height / h), 0.0f};
}

Vec3 ResolutionManager::ConvertScreenTo3D(Vec3 _screenPos) const {
  return ConvertScreenTo(_screenPos, static_cast<float>(backBuffer3D_Width), static_cast<float>(backBuffer3D_Height));
}

Vec3 ResolutionManager::ConvertScreenToUI(Vec3 _screenPos) const {
  return ConvertScreenTo(_screenPos, static_cast<float>(backBufferUI_Width), static_cast<float>(backBufferUI_Height));
}

// Needs no bar offset, since both systems start at the corner of the same visible area.
Vec3 ResolutionManager::ConvertUITo3D(Vec3 _uiPos) const {
  return {_uiPos.x * (static_cast<float>(backBuffer3D_Width) / static_cast<float>(backBufferUI_Width)),
          _uiPos.y * (static_cast<float>(backBuffer3D_Height) / static_cast<float>(backBufferUI_Height)), 0.0f};
}

std::optional<Vec2> ResolutionManager::Convert3DToUI(Vec3 _pos) const {
  // Converting (1, 1) yields the scale of each axis, so the inverse follows any change to
  // ConvertUITo3D's factors. At level 2 the scale is 960 / 1920 = 0.5, and x = 480 becomes 960.
  const Vec3 unit = ConvertUITo3D(Vec3{1.0f, 1.0f, 0.0f});
  // The negated comparisons also turn away NaN, which 0 / 0 gives when both widths or both heights
  // are zero.
  if (!(std::abs(unit.x) > 1e-6f) || !(std::abs(unit.y) > 1e-6f)) return std::nullopt;
  return Vec2{_pos.x / unit.x, _pos.y / unit.y};
}

ResolutionManager::~ResolutionManager() {
  // Clears the pointer only while it is still ours, so a manager started later stays registered.
  // OnDestroy does the same, and whichever runs second finds nothing to do.
  if (Instance == this) Instance = nullptr;
}

void ResolutionManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
