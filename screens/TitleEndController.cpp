/*
 * Turns the shepherd's entry into the trigger volume into a flag on TitleManager, which the
 * title's state machine polls every frame.
 */
#include "screens/TitleEndController.h"

#include "platform/scene/ComponentRegistry.h"
#include "screens/TitleManager.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(TitleEndController);

void TitleEndController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.layer != kShephardLayer) return;
  if (TitleManager* title = TitleManager::Instance) title->endToWalk = true;
}

}  // namespace pasture
