// The sequencer's frame: commands, shots, the camera's pose and the shake.
#include "camera/CameraManager.h"

#include "core/SystemManager.h"
#include "core/MathHelper.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace pasture {

// Plays queued camera shots on the scene's camera and adds a shake on top. Requests either enter a
// queue of commands or set the shown and incoming shots directly. Each late update runs the
// current command, advances both shots, writes the shown pose or a blend of the two, then adds the
// shake. That order lets a shot set by a command be posed in the same frame, and nothing moves
// until Start has run or while the game is paused.
PASTURE_REGISTER_COMPONENT(CameraManager);

namespace {

// A shake direction shorter than this has none.
constexpr float kMinShakeDirection = 1e-5f;

float Clamp01(float _value) { return std::clamp(_value, 0.0f, 1.0f); }

}  // namespace

// The clocks are visited along with the settings, but the queue, the running command and the
// applied shake are not.
void CameraManager::Fields(FieldVisitor& v) {
  v("hasStart", hasStart);
  v("mainCamera", mainCamera);
  v("currentCamera", currentCamera);
  v("nextCamera", nextCamera);
  v("currentTime", currentTime);
  v("startCamera", startCamera);
  v("shakeRange", shakeRange);
  v("elapsedTimeForShake", elapsedTimeForShake);
  v("timeLimitForShake", timeLimitForShake);
  v("attenuationMode", attenuationMode);
}

void CameraManager::Awake() {
  // Set this early, so that components starting beside it (the title) can
  // already cut to a shot.
  Instance = this;
  CameraTransitionSource::Instance = this;
  // Replaces whatever camera the scene data named with the one on this object; Start looks again
  // only if none was found.
  mainCamera = GetObject().GetComponent<Camera>();
}

void CameraManager::Start() {
  Instance = this;
  CameraTransitionSource::Instance = this;
  if (!mainCamera) mainCamera = GetObject().GetComponent<Camera>();
  if (!mainCamera) {
    const Scene* scene = GetObject().GetScene();
    log::Errorf("scene '%s', object '%s': CameraManager needs a Camera on its own object; no shot will move one",
                scene != nullptr ? scene->Name().c_str() : "?", GetObject().Name().c_str());
  }
  hasStart = true;
  // Shots queued before this point stay ahead of the start list, since the queue is first in,
  // first out.
  SetCameraObjectArrayToQueue(startCamera);
}

void CameraManager::LateUpdate() {
  const SystemManager* clock = SystemManager::Instance;
  // Pausing freezes the shake's clock too, and the camera keeps its last offset. Without a
  // SystemManager the game counts as running.
  if (!hasStart || (clock != nullptr && clock->pauseIngame)) return;
  UpdateCommands();
  UpdateShots();
  Camera* camera = mainCamera.Get();
  if (camera == nullptr) {
    UpdateShake();  // the shake's clock runs all the same
    return;
  }
  Object& body = camera->GetObject();
  const bool posed = UpdateCameraPose(*camera);
  // Without a new pose the camera still carries last frame's shake: take it
  // off before adding this frame's.
  const Vec3 base = posed ? body.Position() : body.Position() - appliedShake;
  appliedShake = UpdateShake();
  // The last test catches the frame after a shake ends: with x at 10.6 and 0.6 of it shake, base
  // is 10 and must be written back although the new offset is zero.
  if (posed || appliedShake != vec::Zero || base != body.Position()) body.SetPosition(base + appliedShake);
}

void CameraManager::UpdateCommands() {
  if (currentCommand) {
    CameraCommand& command = AsCameraCommand(*currentCommand);
    command.Execute();
    if (!command.HasFinish()) return;
    currentCommand.reset();
  }
  // A command taken here first acts in the next frame.
  CameraCommandSlot next;
  if (listCameraCommand.Dequeue(next)) currentCommand = next;
}

void CameraManager::UpdateShots() {
  // During a blend both shots run, so the incoming one is already moving when it takes over.
  if (CameraControllObject* shot = currentCamera.Get()) shot->UpdateAnimation();
  if (CameraControllObject* shot = nextCamera.Get()) shot->UpdateAnimation();
}

bool CameraManager::UpdateCameraPose(Camera& _camera) {
  CameraControllObject* from = currentCamera.Get();
  CameraControllObject* to = nextCamera.Get();
  // An Immediate shot with no transition time also comes here and is swapped in below, before the
  // division by that time.
  if (to != nullptr && (to->transitionTime > 0.0f || to->transitionMode == LerpMode::Immediate)) {
    if (currentTime >= to->transitionTime) {
      // The blend ends; the new shot is written from the next frame on.
      currentTime = 0.0f;
      currentCamera = to;
      nextCamera = nullptr;
      return false;
    }
    // Immediate gives 0 throughout: the shown shot holds, then the cut comes.
    const float w = MathHelper::ModifyInterpolation(to->transitionMode, currentTime / to->transitionTime);
    // Advanced before the check for a shown shot, so a blend from nothing still reaches its end.
    currentTime += Engine::Current().DeltaTime();
    if (from == nullptr) return false;
    // Easing curves can exceed 1, so the weight is capped. At 0.25, a view going from 60 to 40
    // degrees stands at 55.
    const float t = Clamp01(w);
    WritePose(_camera, vec::Lerp(from->currentPosition, to->currentPosition, t),
              quat::Slerp(from->currentRotation, to->currentRotation, t),
              from->currentFov + (to->currentFov - from->currentFov) * t);
    return true;
  }
  if (to != nullptr) {
    // A blend of no length is a cut.
    currentCamera = to;
    nextCamera = nullptr;
    WritePose(_camera, to->currentPosition, to->currentRotation, to->currentFov);
    return true;
  }
  if (from == nullptr) return false;
  WritePose(_camera, from->currentPosition, from->currentRotation, from->currentFov);
  return true;
}

// Writes an absolute position, which also wipes out last frame's shake; LateUpdate relies on this
// when it takes the new base.
void CameraManager::WritePose(Camera& _camera, Vec3 _position, const Quat& _rotation, float _fov) {
  _camera.GetObject().SetPositionAndRotation(_position, _rotation);
  _camera.fieldOfView = _fov;
}

void CameraManager::SetCameraObjectToCommandQueue(CameraControllObject* _cameraControllObject) {
  if (_cameraControllObject == nullptr) return;
  // The command's kind is settled when the shot is queued; changing transitionMode later does not
  // alter it. Empty references in a list are skipped above.
  if (_cameraControllObject->transitionMode != LerpMode::Immediate) {
    listCameraCommand.Enqueue(CameraTransitionCommand(this, _cameraControllObject));
  } else {
    listCameraCommand.Enqueue(CameraSetCommand(this, _cameraControllObject, _cameraControllObject->limitTime));
  }
}

void CameraManager::SetCameraObjectArrayToQueue(const std::vector<Ref<CameraControllObject>>& _objects) {
  for (const Ref<CameraControllObject>& shot : _objects) SetCameraObjectToCommandQueue(shot.Get());
}

// Drops only the waiting commands; the one already running carries on.
void CameraManager::ClearCameraQueue() { listCameraCommand.Clear(); }

void CameraManager::ForcedTransitionToNext() {
  CameraCommandSlot next;
  // Replaces the running command even if it is unfinished. With an empty queue the running command
  // stays.
  if (listCameraCommand.Dequeue(next)) currentCommand = next;
}

void CameraManager::SetNewCamera(CameraControllObject* _cameraControllObject) {
  if (_cameraControllObject == nullptr) return;
  // The blend clock is left where it was; only a finished blend resets it.
  _cameraControllObject->Init();
  // Takes effect at once and abandons any blend under way, but leaves the command queue untouched.
  currentCamera = _cameraControllObject;
  nextCamera = nullptr;
}

void CameraManager::TransitionToNewCamera(CameraControllObject* _cameraControllObject) {
  if (_cameraControllObject == nullptr) return;
  _cameraControllObject->Init();
  // The shown shot stays until the blend ends. A call during a blend swaps the target and keeps
  // the time already run: 0.4 s in, a 1 s transition has 0.6 s left.
  nextCamera = _cameraControllObject;
}

bool CameraManager::IsPlayable() const {
  const CameraControllObject* shown = currentCamera.Get();
  const CameraControllObject* next = nextCamera.Get();
  // Both shots must allow play during a blend; a missing shot does not forbid it.
  return (shown == nullptr || shown->playable) && (next == nullptr || next->playable);
}

// A new shake replaces the one running rather than adding to it. A time of 0 or less gives no
// shake.
void CameraManager::Shake(Vec3 _shakeRange, float _time, LerpMode _attenuationMode) {
  shakeRange = _shakeRange;
  timeLimitForShake = _time;
  attenuationMode = _attenuationMode;
  elapsedTimeForShake = 0.0f;
}

Vec3 CameraManager::UpdateShake() {
  if (elapsedTimeForShake >= timeLimitForShake) return vec::Zero;
  const float x = random::Range(-shakeRange.x, shakeRange.x);
  const float y = random::Range(-shakeRange.y, shakeRange.y);
  const float z = random::Range(-shakeRange.z, shakeRange.z);
  // The range gives the direction's proportions; the offset is one unit long.
  Vec3 offset{x, y, z};
  // A range of (3, 0, 0) that draws x = 1.5 gives (1, 0, 0), so scaling the whole range up does
  // not strengthen the shake.
  const float length = vec::Length(offset);
  offset = length < kMinShakeDirection ? vec::Zero : offset / length;
  // Immediate keeps full strength to the end. Other modes fade: an eased value of 0.25 leaves 0.75
  // of the offset.
  if (attenuationMode != LerpMode::Immediate) {
    offset *= 1.0f - MathHelper::ModifyInterpolation(attenuationMode, elapsedTimeForShake / timeLimitForShake);
  }
  elapsedTimeForShake += Engine::Current().DeltaTime();
  return offset;
}

// Clears the shared pointers even if OnDestroy was not called before; running it twice does no
// harm.
CameraManager::~CameraManager() { OnDestroy(); }

void CameraManager::OnDestroy() {
  // Compared first, so that an old manager going away does not clear a newer one's registration.
  if (Instance == this) Instance = nullptr;
  if (CameraTransitionSource::Instance == this) CameraTransitionSource::Instance = nullptr;
}

}  // namespace pasture
