// Starts a blend from the shown shot to a new one, and lasts as long as the
// new shot's own limitTime. The blend's length is the shot's transitionTime
// and runs on in the sequencer after the command has ended.
#pragma once

#include "camera/CameraCommand.h"

namespace pasture {

class CameraTransitionCommand : public CameraCommand {
 public:
  CameraTransitionCommand() = default;
  CameraTransitionCommand(Ref<CameraManager> _manager, Ref<CameraControllObject> _cameraControllObject)
      : CameraCommand(_manager, _cameraControllObject) {}

  std::unique_ptr<ICommand> Clone() const override;
  void Execute() override;

  /// Time added over the calls so far. [Units: s]
  float elapsedTime = 0.0f;
  /// The blend has been started (first call done).
  bool hasSet = false;
};

}  // namespace pasture
