// The stage's camera sequencer. It owns the 3D camera on its own object and
// plays camera shots from a first-in, first-out queue of commands: a set
// command cuts to a shot and holds it, a transition command starts a timed
// blend from the shown shot to a new one. Each unpaused frame it lets the
// acting command work, advances the shown shot and the one being blended to,
// writes the resulting pose to the camera and adds the screen shake on top.
// Camera trigger volumes replace the queue; the title cuts to a shot
// directly; the stage's screens and enemies ask whether the player may act,
// and the touch input whether a blend runs.
#pragma once

#include "camera/CameraCommandQueue.h"
#include "camera/CameraControllObject.h"
#include "common/Quat.h"
#include "common/Vec.h"
#include "core/CameraTransitionSource.h"
#include "core/LerpMode.h"
#include "platform/scene/Component.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pasture {

class CameraManager : public Component, public CameraTransitionSource {
  PASTURE_COMPONENT(CameraManager)

 public:
  PASTURE_PROFILE_FAMILY("camera")
  /// Stages of a sequencer's life. Kept for the scene data that names it;
  /// the started state the game acts on is hasStart.
  enum class CameraManagerStatus : std::int32_t { BeforeStart = 0, HasStart = 1, Finished = 2 };

  /// The scene's sequencer; set when it is made, cleared when it goes.
  static inline CameraManager* Instance = nullptr;

  /// True once the sequencer has started; it does nothing before.
  bool hasStart = false;
  /// Commands waiting to run.
  CameraCommandQueue listCameraCommand;
  /// The camera on this object: the one that is moved.
  Ref<Camera> mainCamera;
  /// The shot on screen; may be none.
  Ref<CameraControllObject> currentCamera;
  /// The shot being blended to; none when no blend runs.
  Ref<CameraControllObject> nextCamera;
  /// Time elapsed in the running blend. [Units: s]
  float currentTime = 0.0f;
  /// Shots queued when the scene starts.
  std::vector<Ref<CameraControllObject>> startCamera;
  /// Per-axis range of the random shake direction (its proportions only:
  /// the offset itself is one unit long before fading).
  Vec3 shakeRange{0.0f};
  /// Time elapsed in the running shake. [Units: s]
  float elapsedTimeForShake = 0.0f;
  /// Length of the running shake. [Units: s]
  float timeLimitForShake = 0.0f;
  /// Easing of the shake's fading; Immediate keeps it at full strength.
  LerpMode attenuationMode = LerpMode::Linear;

  /// The command acting now, or null.
  CameraCommand* CurrentCommand() { return currentCommand ? &AsCameraCommand(*currentCommand) : nullptr; }

  /// Appends a command for the shot: a blend unless its transitionMode is
  /// Immediate, else a cut held for the shot's limitTime.
  void SetCameraObjectToCommandQueue(CameraControllObject* _cameraControllObject);
  /// Appends one command per shot, in order.
  void SetCameraObjectArrayToQueue(const std::vector<Ref<CameraControllObject>>& _objects);
  /// Empties the queue; the acting command goes on.
  void ClearCameraQueue();
  /// Makes the first waiting command the acting one at once, dropping the
  /// acting one unfinished; it first acts in the sequencer's next update.
  /// Nothing happens with an empty queue.
  void ForcedTransitionToNext();
  /// Cut: restarts the shot, shows it, ends any blend.
  void SetNewCamera(CameraControllObject* _cameraControllObject);
  /// Restarts the shot and starts blending to it.
  void TransitionToNewCamera(CameraControllObject* _cameraControllObject);

  /// The player may act: the shown shot (if any) and the one being blended
  /// to (if any) both allow it.
  bool IsPlayable() const;
  /// A blend runs.
  bool IsWhileCameraTransition() const override { return nextCamera.Get() != nullptr; }

  /// Starts a shake of `_time` seconds, replacing a running one.
  void Shake(Vec3 _shakeRange, float _time, LerpMode _attenuationMode);
  /// This frame's shake offset; advances the shake's clock.
  Vec3 UpdateShake();

  CameraManager() = default;
  ~CameraManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  /// Runs after every Update, so that the shots aim at where the actors
  /// stand in this frame.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void UpdateCommands();
  void UpdateShots();
  /// Step 3 of the frame; false when no pose was written.
  bool UpdateCameraPose(Camera& _camera);
  void WritePose(Camera& _camera, Vec3 _position, const Quat& _rotation, float _fov);

  std::optional<CameraCommandSlot> currentCommand;
  /// The shake offset added last frame, taken off again when no shot writes
  /// the camera's pose, so that shaking never drifts the camera.
  Vec3 appliedShake{0.0f};
};

}  // namespace pasture
