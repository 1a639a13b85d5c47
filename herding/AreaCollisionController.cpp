/*
 * Switches stage areas on and off as the shepherd walks into a trigger volume, and can hand him
 * the path markers of the area just opened. Contacts from other layers are ignored. Opening runs
 * before closing, so if both references name the same area it ends up inactive.
 */
#include "herding/AreaCollisionController.h"

#include "herding/AreaController.h"
#include "herding/AreaManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(AreaCollisionController);

void AreaCollisionController::Fields(FieldVisitor& v) {
  v("enable", enable);
  v("enableArea", enableArea);
  v("getNewPathes", getNewPathes);
  v("disable", disable);
  v("disableArea", disableArea);
}

void AreaCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.layer != kShephardLayer || _contact.object == nullptr) return;
  if (enable) {
    if (Object* area = enableArea.Get()) {
      area->SetActive(true);
      AreaController* controller = area->GetComponent<AreaController>();
      ShephardController* walker = _contact.object->GetComponent<ShephardController>();
      // The entering object may lack the walker component itself; the shepherd known to
      // AreaManager then receives the paths. With neither, the area still opens but no paths are
      // queued.
      if (walker == nullptr && AreaManager::Instance != nullptr) walker = AreaManager::Instance->shephard.Get();
      // The markers are consumed as they are queued, so a second entry adds nothing.
      if (getNewPathes && controller != nullptr && walker != nullptr) walker->AddPathes(controller->GetPathes());
    }
  }
  if (disable) {
    if (Object* area = disableArea.Get()) area->SetActive(false);
  }
}

}  // namespace pasture
