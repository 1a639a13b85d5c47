// The shepherd entering a camera volume: new shots, dogs back to his side.
#include "herding/CameraCollisionController.h"

#include "camera/CameraManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(CameraCollisionController);

void CameraCollisionController::Fields(FieldVisitor& v) { v("cameraControllObjects", cameraControllObjects); }

void CameraCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.layer != kShephardLayer) return;
  CameraManager* sequencer = CameraManager::Instance;
  // An empty list leaves the camera program as it is.
  if (sequencer != nullptr && !cameraControllObjects.empty()) {
    sequencer->ClearCameraQueue();
    sequencer->SetCameraObjectArrayToQueue(cameraControllObjects);
    sequencer->ForcedTransitionToNext();
  }
  // A new stretch of route: the dogs come back beside the shepherd.
  if (const DogManager* dogs = DogManager::Instance) {
    for (const Ref<DogController>& entry : dogs->dogList) {
      if (DogController* dog = entry.Get()) dog->FollowShephard();
    }
  }
}

}  // namespace pasture
