#include "herding/DeathCollisionController.h"

#include "herding/AreaController.h"
#include "herding/AreaManager.h"
#include "herding/DogController.h"
#include "herding/SheepController.h"
#include "herding/ShephardController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Object.h"

#include <optional>

namespace pasture {

PASTURE_REGISTER_COMPONENT(DeathCollisionController);

namespace {

// Where a fallen dog or shepherd comes back: the first switched-on area's
// point. With no area on there is nowhere safe, and the actor stays put.
std::optional<Vec3> RespawnPosition() {
  const AreaManager* areas = AreaManager::Instance;
  const AreaController* area = areas != nullptr ? areas->GetActiveLastArea() : nullptr;
  if (area == nullptr) return std::nullopt;
  return area->RespawnPosition();
}

void MoveTo(Object& _object, Vec3 _position) {
  // The agent is put down on the mesh there too, or it would pull the actor
  // back to where it fell.
  if (NavMeshAgent* agent = _object.GetComponent<NavMeshAgent>()) agent->Warp(_position);
  _object.SetPosition(_position);
}

}  // namespace

void DeathCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  Object* body = _contact.object;
  if (body == nullptr) return;
  switch (_contact.layer) {
    case kDogLayer: {
      DogController* dog = body->GetComponent<DogController>();
      const std::optional<Vec3> respawn = RespawnPosition();
      if (dog == nullptr || !respawn) return;
      MoveTo(*body, *respawn);
      dog->ResetPathes();
      return;
    }
    case kShephardLayer: {
      // His queue stays: he walks on along the route from there.
      if (const std::optional<Vec3> respawn = RespawnPosition()) MoveTo(*body, *respawn);
      return;
    }
    case kSheepLayer: {
      SheepController* sheep = body->GetComponent<SheepController>();
      // A sheep already on its way up is not killed twice.
      if (sheep != nullptr && sheep->sheepStatus != SheepStatus::Dead) {
        sheep->Died(SheepController::DeathCause::Fell);
      }
      return;
    }
    case kEnemyLayer:
      body->Destroy();
      return;
    default:
      return;
  }
}

}  // namespace pasture
