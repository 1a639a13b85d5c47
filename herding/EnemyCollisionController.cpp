/*
 * Answers a trigger contact on the shepherd's layer with DestroyObject on the listed enemies; the
 * list is not emptied, so a later contact walks it again.
 */
#include "herding/EnemyCollisionController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(EnemyCollisionController);

void EnemyCollisionController::Fields(FieldVisitor& v) { v("enemies", enemies); }

void EnemyCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.layer != kShephardLayer) return;
  for (const Ref<EnemyController>& entry : enemies) {
    if (EnemyController* enemy = entry.Get()) enemy->DestroyObject();
  }
}

}  // namespace pasture
