#include "core/LoadingMarker.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(LoadingMarker);

void LoadingMarker::Fields(FieldVisitor& v) {
  v("turnSpeed", turnSpeed);
  v("angle", angle);
}

// Real frame time: a stage's pause does not reach the loading screen, and a
// load must look alive however long it takes.
void LoadingMarker::Update() {
  angle = std::fmod(angle + turnSpeed * Engine::Current().DeltaTime(), 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  GetObject().SetLocalEuler(Vec3(0.0f, angle, 0.0f));
}

}  // namespace pasture
