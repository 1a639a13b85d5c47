#include "app/dev/InspectionCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pasture::dev {

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void InspectionCamera::ResetTo(Vec3 position, const Quat& rotation, float pivotDistance) {
  const Vec3 forward = vec::Normalized(quat::Forward(rotation));
  pitch_ = std::clamp(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)) * quat::kRadToDeg, kMinPitch, kMaxPitch);
  // Looking straight down leaves the yaw to the camera's up axis.
  const Vec3 heading = std::fabs(forward.y) > 0.999f ? quat::Up(rotation) : forward;
  yaw_ = std::atan2(heading.x, heading.z) * quat::kRadToDeg;
  distance_ = std::isfinite(pivotDistance) && pivotDistance > 0.0f ? pivotDistance : kDefaultDistance;
  distance_ = std::clamp(distance_, kMinDistance, kMaxDistance);
  // The pivot is placed along the kept yaw and pitch, so that Position() is
  // where the camera stood even when its pitch was beyond the limits.
  pivot_ = position + quat::Forward(Rotation()) * distance_;
}

void InspectionCamera::Orbit(Vec2 pixels) {
  if (!Finite(pixels)) return;
  yaw_ = std::remainder(yaw_ + pixels.x * kOrbitDegreesPerPixel, 360.0f);
  pitch_ = std::clamp(pitch_ + pixels.y * kOrbitDegreesPerPixel, kMinPitch, kMaxPitch);
}

void InspectionCamera::Pan(Vec2 pixels, float viewHeight, float fovDegrees) {
  if (!Finite(pixels) || !(viewHeight > 0.0f) || !(fovDegrees > 0.0f) || !(fovDegrees < 180.0f)) return;
  const float perPixel = 2.0f * distance_ * std::tan(0.5f * fovDegrees * quat::kDegToRad) / viewHeight;
  const Quat r = Rotation();
  // The world is grabbed: the camera, and so the pivot, moves against the pointer.
  pivot_ -= (quat::Right(r) * pixels.x + quat::Up(r) * pixels.y) * perPixel;
}

void InspectionCamera::Zoom(float notches) {
  if (!std::isfinite(notches)) return;
  distance_ = std::clamp(distance_ * std::pow(kZoomPerNotch, notches), kMinDistance, kMaxDistance);
}

Quat InspectionCamera::Rotation() const { return quat::Euler(Vec3(pitch_, yaw_, 0.0f)); }

Vec3 InspectionCamera::Position() const { return pivot_ - quat::Forward(Rotation()) * distance_; }

Mat4 InspectionCamera::WorldToCamera() const {
  const Mat4 cameraToWorld = mat4::TRS(Position(), Rotation(), Vec3(1.0f));
  // The left-handed world looks down +z; camera space looks down -z.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

}  // namespace pasture::dev
