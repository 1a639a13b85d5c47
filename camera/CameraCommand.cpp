// The commands' shared hold count and the base command's copy.
#include "camera/CameraCommand.h"

#include "camera/CameraControllObject.h"
#include "platform/scene/Engine.h"

namespace pasture {

std::unique_ptr<ICommand> CameraCommand::Clone() const { return std::make_unique<CameraCommand>(*this); }

CameraControllObject* CameraCommand::GetCameraControllObject() const { return cameraControllObject.Get(); }

void CameraCommand::CountHold(float _limitTime, float& _elapsedTime) {
  if (_limitTime <= _elapsedTime) hasFinish = true;
  _elapsedTime += Engine::Current().DeltaTime();
}

}  // namespace pasture
