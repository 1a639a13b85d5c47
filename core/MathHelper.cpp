// Easing curves and direction helpers.
#include "core/MathHelper.h"

#include "common/Quat.h"

#include <algorithm>
#include <cmath>

namespace pasture {
namespace {

constexpr float kPi = 3.1415927f;

// Clamping keeps acos defined when rounding pushes a dot product past +-1.
float AngleFromDot(float _dot) {
  if (_dot >= 1.0f) return 0.0f;
  if (_dot <= -1.0f) return kPi;
  return std::acos(_dot);
}

}  // namespace

float MathHelper::ModifyInterpolation(LerpMode _lerpMode, float _lerpValue) {
  const float t = _lerpValue;
  switch (_lerpMode) {
    case LerpMode::Immediate:
      return 0.0f;
    case LerpMode::Linear:
    case LerpMode::None:
      return t;
    case LerpMode::QuarterSin:
      return std::sin(t * kPi / 2.0f);
    case LerpMode::HalfSin:
      return std::sin((t - 0.5f) * kPi) * 0.5f + 0.5f;
    case LerpMode::QuarterCos:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case LerpMode::HalfCos:
      // Never chosen by the game's own data; only reachable from a camera
      // shot's scene setting, which caps the result at 1.
      return 1.5f - 0.5f * std::cos((t - 0.5f) * kPi);
  }
  return 0.0f;  // a number from scene data outside the enumeration
}

Vec3 MathHelper::Slerp(Vec3 _vec1, Vec3 _vec2, float _lerpValue) {
  const Quat from = quat::LookRotation(_vec1, vec::Up);
  const Quat to = quat::LookRotation(_vec2, vec::Up);
  const Quat blended = quat::Lerp(from, to, std::clamp(_lerpValue, 0.0f, 1.0f));
  return quat::Forward(blended);
}

float MathHelper::GetVectorAngle(Vec2 _vec1, Vec2 _vec2) {
  const float len1 = glm::length(_vec1);
  const float len2 = glm::length(_vec2);
  if (len1 == 0.0f || len2 == 0.0f) return 0.0f;
  // Divide by the lengths directly: vec::Normalized would zero very short
  // vectors and report a right angle for them.
  return AngleFromDot(glm::dot(_vec1 / len1, _vec2 / len2));
}

float MathHelper::GetVectorAngle(Vec3 _vec1, Vec3 _vec2) {
  if (glm::length(_vec1) == 0.0f || glm::length(_vec2) == 0.0f) return 0.0f;
  // Callers pass unit vectors every frame; normalising here would be wasted.
  return AngleFromDot(glm::dot(_vec1, _vec2));
}

}  // namespace pasture
