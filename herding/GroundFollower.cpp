/*
 * Carries an object up and down with the ground while keeping its height above it. Start takes the
 * first reading and may snap the object down; LateUpdate then adds only the change between two
 * successive readings, after the frame's Update calls have moved things.
 */
#include "herding/GroundFollower.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(GroundFollower);

void GroundFollower::Fields(FieldVisitor& v) {
  v("snapOnStart", snapOnStart);
  v("groundHeight", groundHeight);
  v("hasGround", hasGround);
}

bool GroundFollower::GroundHeightAt(Vec3 _position, float& _height) {
  const Vec3 from = _position + Vec3{0.0f, kProbeHeight, 0.0f};
  // Starting kProbeHeight above and reaching twice that far, the ray finds ground up to
  // kProbeHeight over or under the position. On a miss _height is left untouched.
  const std::optional<RaycastHit> hit = Raycast(from, {0.0f, -1.0f, 0.0f}, 2.0f * kProbeHeight, 1u << kGroundLayer);
  if (!hit) return false;
  _height = hit->point.y;
  return true;
}

void GroundFollower::Start() {
  Object& self = GetObject();
  Vec3 p = self.Position();
  hasGround = GroundHeightAt(p, groundHeight);
  if (hasGround && snapOnStart) {
    p.y = groundHeight;
    self.SetPosition(p);
  }
}

void GroundFollower::LateUpdate() {
  Object& self = GetObject();
  Vec3 p = self.Position();
  float height = 0.0f;
  // Off the ground (over the river, past the edge) the height is left alone
  // and the next reading starts afresh.
  if (!GroundHeightAt(p, height)) {
    hasGround = false;
    return;
  }
  // Ground rising from 2.0 to 2.5 lifts an object at 3.0 to 3.5. Without an earlier reading there
  // is no difference to apply, so regaining ground doesn't make it jump.
  if (hasGround && height != groundHeight) {
    p.y += height - groundHeight;
    self.SetPosition(p);
  }
  groundHeight = height;
  hasGround = true;
}

}  // namespace pasture
