#include "herding/TutorialCollisionController.h"

#include "core/SaveDataManager.h"
#include "herding/TutorialManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(TutorialCollisionController);

void TutorialCollisionController::Fields(FieldVisitor& v) { v("tutorialNumber", tutorialNumber); }

void TutorialCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  // A stage started on its own has no save, so nobody could ever finish the
  // tutorial there: it stays out of the way.
  const SaveDataManager* save = SaveDataManager::Instance;
  if (save == nullptr || save->savedata.completeTutorial) return;
  if (_contact.layer != kShephardLayer) return;
  TutorialManager* tutorial = TutorialManager::Instance;
  if (tutorial == nullptr || tutorialNumber < 0) return;
  tutorial->StartTutorial(tutorialNumber);
}

}  // namespace pasture
