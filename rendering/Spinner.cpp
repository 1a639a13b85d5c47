/*
 * Each unpaused frame multiplies a small turn onto the right of the local rotation, which keeps
 * the axis in the object's own space and lets the angle build up there.
 */
#include "rendering/Spinner.h"

#include "common/Quat.h"
#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(Spinner);

void Spinner::Fields(FieldVisitor& v) {
  v("axis", axis);
  v("speed", speed);
}

void Spinner::Update() {
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;
  // A zero axis cannot be normalised.
  if (!(vec::Length(axis) > 0.0f)) return;
  Object& self = GetObject();
  const float turn = speed * Engine::Current().DeltaTime();
  self.SetLocalRotation(self.LocalRotation() * quat::AngleAxis(turn, vec::Normalized(axis)));
}

}  // namespace pasture
