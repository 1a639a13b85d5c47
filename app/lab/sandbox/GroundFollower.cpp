/*
 * Casts a ray straight down for the ground's height. Without a model, Start shifts the object
 * itself once; with one, LateUpdate rewrites only the model's local height.
 */
#include "app/lab/sandbox/GroundFollower.h"

#include "platform/Colliders.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(GroundFollower);

void GroundFollower::Fields(FieldVisitor& v) { v("model", model); }

float GroundFollower::LiftAt(Vec3 _position) {
  // Reaches from 5 above the position to 5 below it; ground beyond that counts as none.
  const auto hit = Raycast(_position + Vec3{0.0f, kProbeHeight, 0.0f}, Vec3{0.0f, -1.0f, 0.0f},
                           2.0f * kProbeHeight, 1u << kGroundLayer);
  // Off the ground (over a hole, beyond the edge) nothing moves.
  return hit ? hit->point.y - _position.y : 0.0f;
}

void GroundFollower::Start() {
  if (model) return;
  Object& self = GetObject();
  self.SetPosition(self.Position() + Vec3{0.0f, LiftAt(self.Position()), 0.0f});
}

void GroundFollower::LateUpdate() {
  Object* m = model.Get();
  if (m == nullptr) return;
  Vec3 local = m->LocalPosition();
  // Assigned, not added, so lifts never pile up over frames.
  local.y = LiftAt(GetObject().Position());
  m->SetLocalPosition(local);
}

}  // namespace pasture
