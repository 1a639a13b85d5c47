// Conversions between the game's glm values and Bullet's, and the body pose
// rule: Bullet's transform sits at the shape centre, the game's at the body origin.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"

#include <LinearMath/btTransform.h>

namespace pasture::physics {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// Bullet transform of a body whose shape is offset by `centre` in body space.
inline btTransform CentreTransform(Vec3 position, const Quat& rotation, Vec3 centre) {
  return btTransform(ToBt(rotation), ToBt(position + rotation * centre));
}

inline void BodyPose(const btTransform& t, Vec3 centre, Vec3* position, Quat* rotation) {
  const Quat rot = FromBt(t.getRotation());
  if (position != nullptr) *position = FromBt(t.getOrigin()) - rot * centre;
  if (rotation != nullptr) *rotation = rot;
}

}  // namespace pasture::physics
