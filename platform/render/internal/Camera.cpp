/*
 * Turns a camera's settings and its object's pose into view and projection matrices, and uses them
 * to convert between world points and target pixels. Matrices or an aspect set by hand take
 * precedence over the computed ones, and the conversions follow them because they go through the
 * same getters. Sizes come from the current target, or the screen without one, scaled by the
 * viewport rect. Command buffers are kept in one list per camera event.
 */
#include "platform/render/Camera.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(Camera);

namespace {
float Sign(float v) {
  if (v > 0.0f) return 1.0f;
  if (v < 0.0f) return -1.0f;
  return 0.0f;
}
}  // namespace

// Visits the plain settings only; targets, matrix overrides and command buffers are left out.
void Camera::Fields(FieldVisitor& v) {
  v("orthographic", orthographic);
  v("fieldOfView", fieldOfView);
  v("orthographicSize", orthographicSize);
  v("nearClip", nearClip);
  v("farClip", farClip);
  v("cullingMask", cullingMask);
  v("depth", depth);
  v("backgroundColor", backgroundColor);
  v("clearFlags", clearFlags);
  v("rect", rect);
  v("renderShadows", renderShadows);
  v("invertCulling", invertCulling);
  v("drawOnCulledFrames", drawOnCulledFrames);
}

void Camera::SetTargetTexture(RenderTexturePtr target) {
  // Dropping the depth target keeps one from an earlier SetTargetBuffers call from staying paired
  // with the new colour.
  targetColor_ = std::move(target);
  targetDepth_.reset();
}

void Camera::SetTargetBuffers(RenderTexturePtr color, RenderTexturePtr depthTarget) {
  targetColor_ = std::move(color);
  targetDepth_ = std::move(depthTarget);
}

int Camera::PixelWidth() const {
  const int w = targetColor_ ? targetColor_->Width() : (targetDepth_ ? targetDepth_->Width() : render::ScreenSize().x);
  // At least one pixel, so Aspect and the pixel conversions never divide by zero. A 255 wide
  // target with rect.z 0.5 gives 127.5, rounded to 128.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * std::clamp(rect.z, 0.0f, 1.0f))));
}

int Camera::PixelHeight() const {
  const int h = targetColor_ ? targetColor_->Height() : (targetDepth_ ? targetDepth_->Height() : render::ScreenSize().y);
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * std::clamp(rect.w, 0.0f, 1.0f))));
}

float Camera::Aspect() const {
  if (aspectOverride_) return *aspectOverride_;
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::WorldToCameraMatrix() const {
  if (worldToCamera_) return *worldToCamera_;
  const Object& o = GetObject();
  // Scale is fixed at 1, so a scaled object doesn't stretch the view.
  const Mat4 cameraToWorld = mat4::TRS(o.Position(), o.Rotation(), Vec3(1.0f));
  // The left-handed world looks down +z; camera space looks down -z.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  if (projection_) return *projection_;
  const float aspect = Aspect();
  if (orthographic) {
    const float h = orthographicSize;
    // orthographicSize is half the height: size 5 at aspect 2 spans -10..10 by -5..5.
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  // A near plane of 0, or a far plane not beyond it, would make the perspective matrix degenerate.
  const float n = std::max(nearClip, 1e-4f);
  const float f = std::max(farClip, n * 1.001f);
  return glm::perspective(std::clamp(fieldOfView, 0.01f, 179.0f) * quat::kDegToRad, aspect, n, f);
}

// Replaces the near plane with clipPlane, given in camera space. q is the view volume's corner on
// the plane's positive side.
Mat4 Camera::CalculateObliqueMatrix(Vec4 clipPlane) const {
  Mat4 p = ProjectionMatrix();
  const Vec4 q = glm::inverse(p) * Vec4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
  const float d = glm::dot(clipPlane, q);
  if (std::fabs(d) < 1e-12f) return p;  // a plane through the eye clips nothing sensible
  // Scaled so that c·q is 2. As q has clip w 1, its new z is 2 - 1 = 1, which keeps that corner on
  // the far plane.
  const Vec4 c = clipPlane * (2.0f / d);
  for (int col = 0; col < 4; ++col) p[col][2] = c[col] - p[col][3];
  return p;
}

// The screen and render targets share a bottom-left origin, so neither needs a flip.
Mat4 Camera::GpuProjectionMatrix(bool /*renderIntoTexture*/) const { return ProjectionMatrix(); }

Vec3 Camera::WorldPosition() const {
  if (!worldToCamera_) return GetObject().Position();
  return Vec3(glm::inverse(*worldToCamera_)[3]);
}

// The ray starts on the near plane, not at the eye, which also suits orthographic cameras.
Ray Camera::ScreenPointToRay(Vec3 pixel) const {
  const float w = static_cast<float>(PixelWidth());
  const float h = static_cast<float>(PixelHeight());
  // Dividing by rect.z recovers the full target width. With 800 pixels and rect.x and rect.z at
  // 0.5, ox is 400 / 0.5 * 0.5 = 400, and pixel 600 maps to nx 0.
  const float ox = rect.x * (static_cast<float>(PixelWidth()) / std::max(rect.z, 1e-6f));
  const float oy = rect.y * (static_cast<float>(PixelHeight()) / std::max(rect.w, 1e-6f));
  const float nx = (pixel.x - ox) / w * 2.0f - 1.0f;
  const float ny = (pixel.y - oy) / h * 2.0f - 1.0f;
  const Mat4 inv = glm::inverse(ProjectionMatrix() * WorldToCameraMatrix());
  const Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f);
  const Vec4 b = inv * Vec4(nx, ny, 1.0f, 1.0f);
  const Vec3 p0 = Vec3(a) / a.w;
  const Vec3 p1 = Vec3(b) / b.w;
  return {p0, vec::Normalized(p1 - p0)};
}

// The result's z is the distance ahead along the view axis. It is negative behind the camera,
// where a perspective x and y come out mirrored, so check z before using them.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Mat4 view = WorldToCameraMatrix();
  const Vec4 v = view * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix() * v;
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const float ox = rect.x * (static_cast<float>(PixelWidth()) / std::max(rect.z, 1e-6f));
  const float oy = rect.y * (static_cast<float>(PixelHeight()) / std::max(rect.w, 1e-6f));
  return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(PixelWidth()) + ox,
          (clip.y / w * 0.5f + 0.5f) * static_cast<float>(PixelHeight()) + oy, -v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixel) const {
  const Mat4 proj = ProjectionMatrix();
  // pixel.z is a distance ahead of the camera, negated because camera space looks down -z.
  // Projecting it on the axis gives the depth to unproject at.
  const Vec4 clip = proj * Vec4(0.0f, 0.0f, -pixel.z, 1.0f);
  const float ndcZ = std::fabs(clip.w) > 1e-12f ? clip.z / clip.w : 0.0f;
  const float ox = rect.x * (static_cast<float>(PixelWidth()) / std::max(rect.z, 1e-6f));
  const float oy = rect.y * (static_cast<float>(PixelHeight()) / std::max(rect.w, 1e-6f));
  const float nx = (pixel.x - ox) / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
  const float ny = (pixel.y - oy) / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
  const Vec4 p = glm::inverse(proj * WorldToCameraMatrix()) * Vec4(nx, ny, ndcZ, 1.0f);
  return Vec3(p) / p.w;
}

void Camera::AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
  if (buffer) commands_[static_cast<int>(when)].push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer) {
  auto& list = commands_[static_cast<int>(when)];
  // Removes every entry of a buffer that was added more than once.
  list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
}

void Camera::RemoveAllCommandBuffers() {
  for (auto& list : commands_) list.clear();
}

// Returns the live list, so adding or removing buffers while iterating over it invalidates the
// iteration.
const std::vector<std::shared_ptr<CommandBuffer>>& Camera::CommandBuffers(CameraEvent when) const {
  return commands_[std::clamp(static_cast<int>(when), 0, 2)];
}

}  // namespace pasture
