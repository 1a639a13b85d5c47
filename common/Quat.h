// Rotations: a unit quaternion and the game's rotation conventions.
//
// A positive turn about the vertical axis takes +z (forward) towards +x (right).
// Euler angles (x, y, z) in degrees turn about z first, then x, then y. A look
// rotation turns +z onto a direction with its up axis as near world up as it can.
#pragma once

#include "common/Vec.h"

#include <glm/gtc/quaternion.hpp>

namespace pasture {

using Quat = glm::quat;

namespace quat {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Rotation of `degrees` about `axis` (any length above zero).
inline Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

/// Turn about the vertical axis; +90 takes (0, 0, 1) to (1, 0, 0).
inline Quat Yaw(float degrees) { return AngleAxis(degrees, vec::Up); }

/// Euler angles in degrees, applied about z, then x, then y.
inline Quat Euler(Vec3 degrees) {
  return AngleAxis(degrees.y, vec::Up) * AngleAxis(degrees.x, vec::Right) *
         AngleAxis(degrees.z, vec::Forward);
}

inline Vec3 Rotate(const Quat& q, Vec3 v) { return q * v; }
inline Vec3 Forward(const Quat& q) { return q * vec::Forward; }
inline Vec3 Right(const Quat& q) { return q * vec::Right; }
inline Vec3 Up(const Quat& q) { return q * vec::Up; }

/// Euler angles in degrees (each in [0, 360)) that `Euler` turns back into `q`.
Vec3 ToEuler(const Quat& q);

/// Yaw in degrees [0, 360) of the rotation's forward axis on the ground plane.
float YawOf(const Quat& q);

/// Rotation that turns +z onto `forward` with its up axis as near `up` as it can.
/// A zero `forward` gives the identity; a `forward` along `up` keeps a valid
/// rotation by choosing the up axis from world forward instead.
Quat LookRotation(Vec3 forward, Vec3 up = vec::Up);

/// Spherical blend that takes the short way round.
inline Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, t); }

/// Component-wise blend of two rotations, renormalised (the short way round).
Quat Lerp(const Quat& a, const Quat& b, float t);

/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

}  // namespace quat
}  // namespace pasture
