// The start of a blend and the command's length, which is the new shot's.
#include "camera/CameraTransitionCommand.h"

#include "camera/CameraControllObject.h"
#include "camera/CameraManager.h"

namespace pasture {

std::unique_ptr<ICommand> CameraTransitionCommand::Clone() const {
  return std::make_unique<CameraTransitionCommand>(*this);
}

void CameraTransitionCommand::Execute() {
  CameraControllObject* shot = cameraControllObject.Get();
  if (!hasSet) {
    // The sequencer's blend clock is left as it is: it restarts only when a
    // blend ends.
    if (CameraManager* sequencer = manager.Get(); sequencer != nullptr && shot != nullptr) {
      sequencer->TransitionToNewCamera(shot);
    }
    hasSet = true;
  }
  if (shot == nullptr) {
    hasFinish = true;
    return;
  }
  // Read at each call: scene code may retime the shot while it plays.
  if (shot->limitTime > 0.0f) {
    CountHold(shot->limitTime, elapsedTime);
    return;
  }
  hasFinish = shot->limitTime <= shot->CurrentTime();
}

}  // namespace pasture
