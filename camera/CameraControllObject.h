// One camera shot: where the stage camera stands, where it looks and how wide
// it sees, and how these change over the shot's own clock. A shot never moves
// a camera itself; the camera sequencer asks it for its pose each frame (the
// shown shot and the one being blended to) and writes that to the camera.
#pragma once

#include "camera/ControllType.h"
#include "common/Quat.h"
#include "common/Vec.h"
#include "core/LerpMode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class CameraControllObject : public Component {
  PASTURE_COMPONENT(CameraControllObject)

 public:
  PASTURE_PROFILE_FAMILY("camera")
  /// The kind of shot; "controllType" in scene data, where "type" names the
  /// component.
  ControllType type = ControllType::FixedPosFixedTarget;
  /// Aimed at by the kinds that follow their aim (with targetOffset).
  ObjectRef targetObj;
  /// Stood at by the kinds that follow their position (with cameraOffset).
  ObjectRef cameraObj;
  /// Camera position of the fixed-position kinds. [Units: wu]
  Vec3 cameraPos{0.0f};
  /// Euler angles of FixedPosSetRotation, about z, then x, then y. [Units: degrees]
  Vec3 rotation{0.0f};
  /// Start position of the moving kinds; for the circling kinds the radius
  /// vector (from the pivot, or from the followed aim point). [Units: wu]
  Vec3 startCameraPos{0.0f};
  /// End position of the moving kinds. [Units: wu]
  Vec3 endCameraPos{0.0f};
  /// Added to cameraObj's position. [Units: wu]
  Vec3 cameraOffset{0.0f};
  /// Aim point of the fixed-aim kinds; pivot of RoundPosFixedTarget. [Units: wu]
  Vec3 targetPos{0.0f};
  /// Aim points at progress 0 and 1 of the moving-aim kinds. [Units: wu]
  Vec3 startTargetPos{0.0f};
  Vec3 endTargetPos{0.0f};
  /// Added to targetObj's position. [Units: wu]
  Vec3 targetOffset{0.0f};
  /// Axis of the circling kinds (any length above zero).
  Vec3 rotateAxis{0.0f, 1.0f, 0.0f};
  /// Vertical field of view of the kinds whose view does not change. [Units: degrees]
  float fieldOfView = 60.0f;
  /// Vertical field of view at progress 0 and 1 of the timed kinds. [Units: degrees]
  float startFov = 60.0f;
  float endFov = 60.0f;
  /// Length of the shot's animation; 0 or less: untimed. [Units: s]
  float limitTime = 0.0f;
  /// Total turn of the circling kinds over the shot. [Units: degrees]
  float rotateAngle = 0.0f;

  /// Output pose, as of the last UpdateAnimation.
  Vec3 currentPosition{0.0f};
  Quat currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// [Units: degrees, vertical]
  float currentFov = 60.0f;

  /// Easing of the shot's progress.
  LerpMode lerpMode = LerpMode::Linear;
  /// Easing of the blend into this shot; Immediate makes the sequencer cut
  /// to it (after transitionTime) instead of blending.
  LerpMode transitionMode = LerpMode::Immediate;
  /// Length of the blend into this shot. [Units: s]
  float transitionTime = 0.0f;
  /// Whether the player may act while this shot is on screen.
  bool playable = true;

  /// Restarts the shot's clock.
  void Init();
  /// Computes the pose for the clock's time, then advances the clock by the
  /// last frame's duration (real seconds, up to limitTime).
  void UpdateAnimation();
  /// The clock has reached limitTime (at once for an untimed shot).
  bool Finish() const { return currentTime >= limitTime; }
  /// Seconds played, 0 to limitTime. [Units: s]
  float CurrentTime() const { return currentTime; }
  /// The eased progress the timed kinds are drawn at now, 0 to 1.
  float Progress() const;

  void UpdateFixedPosFixedTarget();
  void UpdateFixedPosFollowTarget();
  void UpdateFollowPosFixedTarget();
  void UpdateFollowPosFollowTarget();
  void UpdateFixedPosSetRotation();
  void UpdateRoundPosFixedTarget(float _lerpVal);
  void UpdateRoundPosFollowTarget(float _lerpVal);
  void UpdateMovePosFixedTarget(float _lerpVal);
  void UpdateMovePosFollowTarget(float _lerpVal);
  void UpdateMovePosMoveTarget(float _lerpVal);
  void UpdateFollowPosMoveTarget(float _lerpVal);

  void Fields(FieldVisitor& v) override;

 private:
  /// Turns the camera towards `_point`; a point on the camera keeps the
  /// last rotation rather than snapping to an arbitrary one.
  void AimAt(Vec3 _point);
  /// The followed aim point T; false (and nothing changes) without targetObj.
  bool FollowedTarget(Vec3& _point) const;
  /// The followed stand point C; false without cameraObj.
  bool FollowedPosition(Vec3& _point) const;
  /// The circling kinds' turn at progress `_lerpVal`.
  Quat RoundRotation(float _lerpVal) const;
  void LerpFov(float _lerpVal);

  float currentTime = 0.0f;
};

}  // namespace pasture
