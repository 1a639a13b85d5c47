/*
 * Copies the zone's vector onto sheep for as long as they touch its trigger.
 */
#include "herding/WindController.h"

#include "herding/ActorLayer.h"
#include "herding/ObjectController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(WindController);

void WindController::Fields(FieldVisitor& v) { v("windVector", windVector); }

void WindController::OnTriggerStay(const TriggerContact& _contact) {
  if (_contact.layer != ActorLayer::kSheep || _contact.object == nullptr) return;
  // Assigned, not added: repeated contacts don't build up the push, and in overlapping zones the
  // last contact handled wins.
  if (ObjectController* sheep = _contact.object->GetComponent<ObjectController>()) sheep->forcedVector = windVector;
}

}  // namespace pasture
