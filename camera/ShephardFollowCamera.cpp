/*
 * Places the object outright on the first LateUpdate that finds a target, then eases its position
 * and look point by one shared fraction per frame.
 */
#include "camera/ShephardFollowCamera.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Object.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(ShephardFollowCamera);

void ShephardFollowCamera::Fields(FieldVisitor& v) {
  v("target", target);
  v("offset", offset);
  v("lookOffset", lookOffset);
  v("followTime", followTime);
  v("lookPosition", lookPosition);
  v("placed", placed);
}

// Without a target placed stays unchanged, so a first placement is retried next frame.
void ShephardFollowCamera::Snap() {
  const Object* followed = target.Get();
  if (followed == nullptr) return;
  lookPosition = followed->Position() + lookOffset;
  GetObject().SetPosition(followed->Position() + offset);
  GetObject().LookAt(lookPosition);
  placed = true;
}

void ShephardFollowCamera::LateUpdate() {
  const Object* followed = target.Get();
  if (followed == nullptr) return;
  if (!placed) {
    Snap();
    return;
  }
  // Exponential easing: the same path whatever the frame length.
  const float dt = Engine::Current().DeltaTime();
  // Over followTime seconds a still target's gap shrinks by 1 - exp(-3), about 95%; a followTime
  // of 0 gives k = 1, avoiding the division.
  const float k = followTime > 0.0f ? 1.0f - std::exp(-3.0f * dt / followTime) : 1.0f;
  const Vec3 aim = followed->Position();
  const Vec3 position = GetObject().Position();
  lookPosition = lookPosition + (aim + lookOffset - lookPosition) * k;
  GetObject().SetPosition(position + (aim + offset - position) * k);
  // Turned last, since the direction depends on the position just set.
  GetObject().LookAt(lookPosition);
}

}  // namespace pasture
