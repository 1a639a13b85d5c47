/*
 * Runs the development overlay in two steps a frame. BeforeUpdate takes the keys and mouse and
 * then sets or clears the renderer's view override; SubmitOverlay later draws the world lines with
 * the view that made the picture, and the text panels over them. The panels depend on the lines
 * coming first: DrawPanels projects the labels left by WorldViews through the view just given to
 * the renderer's DebugLines. The views that are on, the inspection state and the frame time are
 * the state both steps share.
 */
#include "app/dev/DevOverlay.h"

#include "camera/CameraManager.h"
#include "herding/ActorLayer.h"
#include "platform/devui/DevUi.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/Object.h"
#include "platform/window/Input.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pasture::dev {

namespace {

constexpr Rgba kOnColor{0.45f, 1.0f, 0.45f, 1.0f};
constexpr Rgba kOffColor{0.75f, 0.75f, 0.75f, 1.0f};
constexpr Rgba kTitleColor{1.0f, 0.9f, 0.4f, 1.0f};
// How far the pivot is looked for along the stage camera's view. [Units: wu]
constexpr float kPivotSearch = 2000.0f;

// Where the camera's picture lands on the final image: the stage's letterboxed
// 3D image when the camera draws into it, else the camera's own rectangle.
PixelRect ViewRect(const Camera& camera, Vec2i screen) {
  const ResolutionManager* resolution = ResolutionManager::Instance;
  if (resolution != nullptr && resolution->draw3DImage && resolution->camera3D.Get() == &camera) {
    return resolution->ImageRect();
  }
  const auto w = static_cast<float>(screen.x);
  const auto h = static_cast<float>(screen.y);
  // camera.rect holds fractions of the screen, the corner in x and y and the size in z and w:
  // {0.5, 0, 0.5, 1} on 1920x1080 gives {960, 0, 960, 1080}.
  return {camera.rect.x * w, camera.rect.y * h, camera.rect.z * w, camera.rect.w * h};
}

// Line widths are written for a picture 720 pixels high. 1080 gives 1.5 and 2880 or more gives 4;
// below 720 the factor stays 1, so lines don't thin out.
float PixelScale(Vec2i screen) { return std::clamp(static_cast<float>(screen.y) / 720.0f, 1.0f, 4.0f); }

}  // namespace

DevOverlay::DevOverlay(Engine& engine, ViewSet views, bool listenToKeys)
    : engine_(engine), views_(views), listenToKeys_(listenToKeys) {}

DevOverlay::~DevOverlay() { devui::Shutdown(); }

// The camera manager's main camera is preferred, and the resolution manager's is asked only when
// that one is null. A main camera that is set but inactive gives null, without falling back.
Camera* DevOverlay::StageCamera() {
  Camera* camera = nullptr;
  if (CameraManager::Instance != nullptr) camera = CameraManager::Instance->mainCamera.Get();
  if (camera == nullptr && ResolutionManager::Instance != nullptr) camera = ResolutionManager::Instance->camera3D.Get();
  return camera != nullptr && camera->IsActiveAndEnabled() ? camera : nullptr;
}

void DevOverlay::SetViews(ViewSet views) { views_ = views; }

void DevOverlay::SetInspecting(bool on) {
  // Only the change from off to on takes the stage camera's pose; asking for on again keeps the
  // orbit as it is.
  if (on && !inspecting_) ResetInspection();
  inspecting_ = on;
  ApplyOverride();
}

void DevOverlay::ResetInspection() {
  const Camera* camera = StageCamera();
  // With no stage camera the inspection keeps its last pose.
  if (camera == nullptr) return;
  const Object& o = camera->GetObject();
  const Vec3 from = o.Position();
  const Vec3 forward = o.Forward();
  // The pivot is the ground the stage camera looks at.
  float distance = InspectionCamera::kDefaultDistance;
  std::optional<RaycastHit> hit;
  // The mask has the ground layer's bit alone, so actors and other layers in between don't catch
  // the ray.
  if (engine_.GetSystem<PhysicsSystem>() != nullptr) hit = Raycast(from, forward, kPivotSearch, 1u << ActorLayer::kGround);
  if (hit) {
    distance = hit->distance;
  } else if (forward.y < -0.05f) {
    // With no hit, the pivot is where the view meets the plane y = 0: from height 10 with
    // forward.y at -0.5 that is 20 away. The -0.05 limit keeps near-level views from dividing by
    // almost nothing; they keep the default distance.
    distance = from.y / -forward.y;
  }
  inspection_.ResetTo(from, o.Rotation(), distance);
}

void DevOverlay::ReadKeys() {
  if (input::KeyDown(kHelpKey)) help_ = !help_;
  if (input::KeyDown(kInspectKey)) SetInspecting(!inspecting_);
  if (input::KeyDown(kResetKey)) ResetInspection();
  // With only some views on, the first press switches on the rest and the second clears them all.
  if (input::KeyDown(kAllViewsKey)) views_.SetAll(!views_.All());
  for (const ViewInfo& v : dev::Views()) {
    if (input::KeyDown(v.key)) views_.Toggle(v.view);
  }
  // An F1 press handled above already counts here, so the mouse takes hold in the same frame.
  if (!inspecting_) return;
  // Right and middle buttons and the wheel: the game reads none of them.
  const Vec2 delta = input::MouseDelta();
  if (input::MouseButtonHeld(input::MouseButton::Right)) inspection_.Orbit(delta);
  if (input::MouseButtonHeld(input::MouseButton::Middle)) {
    // Panning needs the stage camera's field of view and picture height to turn pixels into world
    // distance, so it waits for a camera; orbit and zoom don't.
    if (const Camera* camera = StageCamera()) {
      const RenderSystem* renderer = RenderSystem::Current();
      const PixelRect rect = ViewRect(*camera, renderer != nullptr ? renderer->ScreenSize() : Vec2i(1920, 1080));
      inspection_.Pan(delta, rect.height, camera->fieldOfView);
    }
  }
  if (const float wheel = input::WheelDelta(); wheel != 0.0f) inspection_.Zoom(wheel);
}

// Called every frame, because the stage camera can change or go away while inspecting; without one
// the override is cleared although inspecting_ stays true.
void DevOverlay::ApplyOverride() {
  RenderSystem* renderer = RenderSystem::Current();
  if (renderer == nullptr) return;
  const Camera* camera = inspecting_ ? StageCamera() : nullptr;
  if (camera != nullptr) {
    renderer->SetViewOverride(*camera, inspection_.WorldToCamera());
  } else if (renderer->ViewOverrideCamera() != nullptr) {
    renderer->ClearViewOverride();
  }
}

void DevOverlay::BeforeUpdate(float dt) {
  dt_ = dt;
  if (listenToKeys_) ReadKeys();
  // Comes after the keys, so that this frame's mouse movement is in the view this frame draws
  // with.
  ApplyOverride();
}

void DevOverlay::SubmitOverlay(RenderSystem& renderer) {
  const ProfileScope charged(ProfileFamily());
  const Vec2i screen = renderer.ScreenSize();
  const float pixelScale = PixelScale(screen);
  const Camera* camera = StageCamera();
  if (camera != nullptr) {
    // The hooks after the camera's drawing have put its own view back; the
    // lines must follow the view that drew the picture.
    const bool inspected = inspecting_ && renderer.ViewOverrideCamera() == camera;
    const Mat4 view = inspected ? inspection_.WorldToCamera() : camera->WorldToCameraMatrix();
    const PixelRect rect = ViewRect(*camera, screen);
    renderer.Debug().SetView(camera->ProjectionMatrix() * view, rect.x, rect.y, rect.width, rect.height);
    world_.Draw(engine_, views_, renderer.Debug(), pixelScale);
  }
  // Passed on every frame; SetShown acts only when the value differs from the last one.
  profile_.SetShown(engine_, views_.On(DebugView::Profile));
  profile_.Update(engine_);
  if (help_ || inspecting_ || views_.Any()) DrawPanels(renderer);
}

void DevOverlay::DrawPanels(RenderSystem& renderer) {
  const Vec2i screen = renderer.ScreenSize();
  const float text = std::clamp(static_cast<float>(screen.y) * 0.022f, 13.0f, 40.0f);
  // When no frame could be begun, nothing below may run: the panels and Render belong to an open
  // devui frame.
  if (!devui::NewFrame(screen.x, screen.y, text, dt_)) return;

  const DebugLines& lines = renderer.Debug();
  const PixelRect rect = lines.Viewport();
  for (const WorldViews::Label& label : world_.Labels()) {
    Vec2 pixel;
    if (!lines.Project(label.world, pixel)) continue;
    // A point can project outside the camera's rectangle, where its label would lie on the
    // letterbox bars.
    if (pixel.x < rect.x || pixel.y < rect.y || pixel.x > rect.x + rect.width || pixel.y > rect.y + rect.height) continue;
    devui::Label(pixel, label.color, label.text);
  }

  if (views_.On(DebugView::Profile)) profile_.Draw();

  // The help line: every key, lit when its view is on; at the bottom's
  // middle, clear of the dog buttons in the corners.
  devui::BeginPanel("help", devui::Corner::Bottom);
  if (inspecting_) {
    const Vec3 p = inspection_.Pivot();
    devui::Textf(kTitleColor, "Inspection camera  pivot %.1f %.1f %.1f  distance %.1f  yaw %.0f  pitch %.0f%s", p.x,
                 p.y, p.z, inspection_.Distance(), inspection_.Yaw(), inspection_.Pitch(),
                 StageCamera() == nullptr ? "  (no 3D camera in this scene)" : "");
  } else {
    devui::Text(kTitleColor, "Development views (the game reads none of them)");
  }
  devui::Text(inspecting_ ? kOnColor : kOffColor, "F1 inspect (right drag orbit, middle drag pan, wheel zoom)");
  devui::SameLine();
  devui::Text(kOffColor, " F2 reset");
  bool first = true;
  for (const ViewInfo& v : dev::Views()) {
    if (!first) devui::SameLine();
    // The first entry follows no SameLine and so starts a new row; the later ones carry a leading
    // space as their gap.
    devui::Textf(views_.On(v.view) ? kOnColor : kOffColor, first ? "%s %s" : " %s %s", v.keyName, v.label);
    first = false;
  }
  devui::SameLine();
  devui::Text(views_.All() ? kOnColor : kOffColor, " F9 all");
  devui::SameLine();
  devui::Text(kOffColor, " F12 help");
  devui::EndPanel();

  devui::Render(renderer);
}

DevOverlay* InstallDevOverlay(Engine& engine, ViewSet views, bool listenToKeys) {
  // The engine takes ownership; the pointer returned is only borrowed and must not be deleted.
  return static_cast<DevOverlay*>(engine.AddSystem(std::make_unique<DevOverlay>(engine, views, listenToKeys)));
}

}  // namespace pasture::dev
