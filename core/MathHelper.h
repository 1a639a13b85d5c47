// Easing and direction helpers shared by actors, gimmicks and cameras.
#pragma once

#include "common/Vec.h"
#include "core/LerpMode.h"

namespace pasture {

class MathHelper {
 public:
  MathHelper() = delete;

  /// Shapes a linear progress by `_lerpMode`. No clamping: callers pass 0..1.
  /// Unknown modes give 0.
  static float ModifyInterpolation(LerpMode _lerpMode, float _lerpValue);

  /// Direction between `_vec1` and `_vec2` (progress clamped to 0..1), found
  /// by blending their look rotations; always of unit length.
  static Vec3 Slerp(Vec3 _vec1, Vec3 _vec2, float _lerpValue);

  /// Unsigned angle in radians; 0 if either vector is zero.
  static float GetVectorAngle(Vec2 _vec1, Vec2 _vec2);
  /// As above, but the vectors are taken as already unit length.
  static float GetVectorAngle(Vec3 _vec1, Vec3 _vec2);
};

}  // namespace pasture
