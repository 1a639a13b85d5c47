#include "common/Quat.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pasture::quat {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: take the up axis from world forward so the
    // result stays a proper rotation.
    r = glm::cross(vec::Forward, f);
    if (glm::length(r) < 1e-6f) r = vec::Right;
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Vec3 ToEuler(const Quat& q) {
  // Inverse of Euler(): R = Ry * Rx * Rz. The forward axis gives x and y, the
  // right and up axes give z.
  const Vec3 f = q * vec::Forward;
  const float sx = std::clamp(-f.y, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y;
  float z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(f.x, f.z);
    const Vec3 r = q * vec::Right;
    const Vec3 u = q * vec::Up;
    z = std::atan2(r.y, u.y);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    const Vec3 r = q * vec::Right;
    y = std::atan2(-r.z, r.x);
    z = 0.0f;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

float YawOf(const Quat& q) {
  const Vec3 f = q * vec::Forward;
  return Wrap360(std::atan2(f.x, f.z) * kRadToDeg);
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat bb = b;
  if (glm::dot(a, b) < 0.0f) bb = -b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
         a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

float Angle(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation keeps small angles precise, where the
  // acos of a dot product near 1 would not.
  const Quat rel = glm::inverse(a) * b;
  const float s = glm::length(Vec3{rel.x, rel.y, rel.z});
  return 2.0f * std::atan2(s, std::abs(rel.w)) * kRadToDeg;
}

}  // namespace pasture::quat
