// Cuts to a shot and holds it: for a set time, or, when the time is 0 or
// less, until the shot's own clock is done.
#pragma once

#include "camera/CameraCommand.h"

namespace pasture {

class CameraSetCommand : public CameraCommand {
 public:
  CameraSetCommand() = default;
  CameraSetCommand(Ref<CameraManager> _manager, Ref<CameraControllObject> _cameraControllObject, float _limitTime)
      : CameraCommand(_manager, _cameraControllObject), limitTime(_limitTime) {}

  std::unique_ptr<ICommand> Clone() const override;
  void Execute() override;

  /// How long the shot is held. [Units: s]
  float limitTime = 0.0f;
  /// Time added over the calls so far. [Units: s]
  float elapsedTime = 0.0f;
  /// The cut has been made (first call done).
  bool hasSet = false;
};

}  // namespace pasture
