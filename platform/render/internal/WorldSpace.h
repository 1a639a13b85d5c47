// An object's drawing transform, and a box carried into the world by it:
// what the culling pass and the scenery merge both measure with.
#pragma once

#include "common/Mat4.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Object.h"

namespace pasture::render {

inline Mat4 WorldMatrix(const Object& o) { return mat4::TRS(o.Position(), o.Rotation(), o.LossyScale()); }

inline void WorldBounds(const Bounds& local, const Mat4& m, Vec3& center, Vec3& extents) {
  center = mat4::MultiplyPoint3x4(m, local.center);
  extents = mat4::TransformExtents(m, local.extents);
}

}  // namespace pasture::render
