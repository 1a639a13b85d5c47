#include "herding/AreaController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(AreaController);

void AreaController::Fields(FieldVisitor& v) {
  v("pathes", pathes);
  v("respawnPoint", respawnPoint);
  v("respawnPosition", respawnPosition);
}

void AreaController::Start() {
  if (Object* point = respawnPoint.Get()) {
    respawnPosition = point->Position();
    point->Destroy();
  }
}

Vec3 AreaController::RespawnPosition() const {
  // A point still present has not been copied yet, or only this frame.
  if (const Object* point = respawnPoint.Get()) return point->Position();
  return respawnPosition;
}

}  // namespace pasture
