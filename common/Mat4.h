// 4x4 matrices for transforms and projections, built on glm.
//
// Matrices multiply column vectors (p' = M * p); m[c][r] is column c, row r.
// Camera space follows the OpenGL habit (right-handed, looking down -z), so a
// world-to-camera matrix flips z of the left-handed world.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

namespace pasture {

using Mat4 = glm::mat4;

namespace mat4 {

inline Mat4 Identity() { return Mat4(1.0f); }

/// Translation, then rotation, then scale, as an object's transform applies them.
inline Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

inline Vec3 MultiplyPoint(const Mat4& m, Vec3 p) {
  const Vec4 r = m * Vec4(p, 1.0f);
  return Vec3(r) / r.w;
}
inline Vec3 MultiplyPoint3x4(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }
inline Vec3 MultiplyVector(const Mat4& m, Vec3 v) { return Vec3(m * Vec4(v, 0.0f)); }

/// The half-sizes of the axis-aligned box around a box of half-sizes
/// `extents` once `m` has turned and scaled it.
inline Vec3 TransformExtents(const Mat4& m, Vec3 extents) {
  return glm::abs(Vec3(m[0])) * extents.x + glm::abs(Vec3(m[1])) * extents.y + glm::abs(Vec3(m[2])) * extents.z;
}

}  // namespace mat4
}  // namespace pasture
