// The base of the camera sequencer's commands: the shot a command plays, the
// sequencer it plays it on, and whether it is done. The base itself does
// nothing when executed and is done only when a derived command says so.
#pragma once

#include "camera/ICommand.h"
#include "platform/scene/Ref.h"

namespace pasture {

class CameraControllObject;
class CameraManager;

class CameraCommand : public ICommand {
 public:
  CameraCommand() = default;
  CameraCommand(Ref<CameraManager> _manager, Ref<CameraControllObject> _cameraControllObject)
      : manager(_manager), cameraControllObject(_cameraControllObject) {}
  CameraCommand(const CameraCommand&) = default;
  CameraCommand& operator=(const CameraCommand&) = default;

  std::unique_ptr<ICommand> Clone() const override;
  void Execute() override {}

  /// Set by Execute once the command is done; the sequencer then moves on.
  bool HasFinish() const { return hasFinish; }
  /// The shot this command plays; null once the shot is gone.
  CameraControllObject* GetCameraControllObject() const;

 protected:
  /// The hold of a timed command: done on the first call at which at least
  /// `_limitTime` seconds have been added to `_elapsedTime`.
  void CountHold(float _limitTime, float& _elapsedTime);

  /// The sequencer that queued this command.
  Ref<CameraManager> manager;
  bool hasFinish = false;
  Ref<CameraControllObject> cameraControllObject;
};

}  // namespace pasture
