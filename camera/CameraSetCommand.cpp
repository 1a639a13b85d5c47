// The cut and the hold of a set command.
#include "camera/CameraSetCommand.h"

#include "camera/CameraControllObject.h"
#include "camera/CameraManager.h"

namespace pasture {

std::unique_ptr<ICommand> CameraSetCommand::Clone() const { return std::make_unique<CameraSetCommand>(*this); }

void CameraSetCommand::Execute() {
  CameraControllObject* shot = cameraControllObject.Get();
  if (!hasSet) {
    if (CameraManager* sequencer = manager.Get(); sequencer != nullptr && shot != nullptr) sequencer->SetNewCamera(shot);
    hasSet = true;
  }
  if (limitTime > 0.0f) {
    CountHold(limitTime, elapsedTime);
    return;
  }
  // Held for the shot's own length; a shot that is gone holds nothing.
  hasFinish = shot == nullptr || shot->CurrentTime() >= shot->limitTime;
}

}  // namespace pasture
