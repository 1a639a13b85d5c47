// Vector value types shared by every layer of the game, built on glm.
//
// World space is left-handed: x to the right, y up, z forward. Tests called
// "flat" ignore the height (y). Nothing here includes any other header of ours.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace pasture {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;

namespace vec {

inline constexpr Vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
/// Multiplying by this drops the height of a difference vector.
inline constexpr Vec3 FlatY{1.0f, 0.0f, 1.0f};

inline float Length(Vec2 v) { return glm::length(v); }
inline float Length(Vec3 v) { return glm::length(v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
inline Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

/// `v` with its height set to 0.
inline Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
/// Distance on the ground plane, height ignored.
inline float FlatDistance(Vec3 a, Vec3 b) { return Length(Flat(a - b)); }

/// Unit vector along `v`, or the zero vector when `v` is (nearly) zero, the way
/// game code expects a normalisation of a vanishing difference to behave.
inline Vec3 Normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Zero;
}
inline Vec2 Normalized(Vec2 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2{0.0f, 0.0f};
}

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace vec
}  // namespace pasture
