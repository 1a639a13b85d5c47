// The shot kinds' poses over the shot's clock.
#include "camera/CameraControllObject.h"

#include "core/MathHelper.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(CameraControllObject);

namespace {

// Shorter aim vectors or axes than this give no usable direction.
constexpr float kMinDirection = 1e-5f;

float Clamp01(float _value) { return std::clamp(_value, 0.0f, 1.0f); }

}  // namespace

void CameraControllObject::Fields(FieldVisitor& v) {
  // Scene data keeps "type" for the component's own type name.
  v("controllType", type);
  v("targetObj", targetObj);
  v("cameraObj", cameraObj);
  v("cameraPos", cameraPos);
  v("rotation", rotation);
  v("startCameraPos", startCameraPos);
  v("endCameraPos", endCameraPos);
  v("cameraOffset", cameraOffset);
  v("targetPos", targetPos);
  v("startTargetPos", startTargetPos);
  v("endTargetPos", endTargetPos);
  v("targetOffset", targetOffset);
  v("rotateAxis", rotateAxis);
  v("fieldOfView", fieldOfView);
  v("startFov", startFov);
  v("endFov", endFov);
  v("limitTime", limitTime);
  v("rotateAngle", rotateAngle);
  v("currentPosition", currentPosition);
  v("currentRotation", currentRotation);
  v("currentFov", currentFov);
  v("lerpMode", lerpMode);
  v("transitionMode", transitionMode);
  v("transitionTime", transitionTime);
  v("playable", playable);
  v("currentTime", currentTime);
}

void CameraControllObject::Init() { currentTime = 0.0f; }

float CameraControllObject::Progress() const {
  // An untimed shot stands at its end, unless its easing never leaves the start.
  if (!(limitTime > 0.0f)) return lerpMode == LerpMode::Immediate ? 0.0f : 1.0f;
  // HalfCos overshoots to 1.5 at both ends; the shot caps every curve at 1.
  return std::min(MathHelper::ModifyInterpolation(lerpMode, currentTime / limitTime), 1.0f);
}

void CameraControllObject::UpdateAnimation() {
  const float p = Progress();
  switch (type) {
    case ControllType::FixedPosFixedTarget: UpdateFixedPosFixedTarget(); break;
    case ControllType::FixedPosFollowTarget: UpdateFixedPosFollowTarget(); break;
    case ControllType::FollowPosFixedTarget: UpdateFollowPosFixedTarget(); break;
    case ControllType::FollowPosFollowTarget: UpdateFollowPosFollowTarget(); break;
    case ControllType::RoundPosFixedTarget: UpdateRoundPosFixedTarget(p); break;
    case ControllType::RoundPosFollowTarget: UpdateRoundPosFollowTarget(p); break;
    case ControllType::MovePosFixedTarget: UpdateMovePosFixedTarget(p); break;
    case ControllType::MovePosFollowTarget: UpdateMovePosFollowTarget(p); break;
    case ControllType::MovePosMoveTarget: UpdateMovePosMoveTarget(p); break;
    case ControllType::FixedPosSetRotation: UpdateFixedPosSetRotation(); break;
    case ControllType::FollowPosMoveTarget: UpdateFollowPosMoveTarget(p); break;
  }
  // The clock runs for untimed kinds too: that is how the sequencer holds a
  // fixed shot for a set time. It is in real seconds, not frame steps.
  if (limitTime > 0.0f && currentTime < limitTime) {
    currentTime = std::min(currentTime + Engine::Current().DeltaTime(), limitTime);
  }
}

void CameraControllObject::UpdateFixedPosFixedTarget() {
  currentPosition = cameraPos;
  AimAt(targetPos);
  currentFov = fieldOfView;
}

void CameraControllObject::UpdateFixedPosFollowTarget() {
  currentPosition = cameraPos;
  Vec3 aim;
  if (FollowedTarget(aim)) AimAt(aim);
  currentFov = fieldOfView;
}

void CameraControllObject::UpdateFollowPosFixedTarget() {
  FollowedPosition(currentPosition);
  AimAt(targetPos);
  currentFov = fieldOfView;
}

void CameraControllObject::UpdateFollowPosFollowTarget() {
  FollowedPosition(currentPosition);
  Vec3 aim;
  if (FollowedTarget(aim)) AimAt(aim);
  currentFov = fieldOfView;
}

void CameraControllObject::UpdateFixedPosSetRotation() {
  currentPosition = cameraPos;
  currentRotation = quat::Euler(rotation);
  currentFov = fieldOfView;
}

void CameraControllObject::UpdateRoundPosFixedTarget(float _lerpVal) {
  currentPosition = quat::Rotate(RoundRotation(_lerpVal), startCameraPos - targetPos) + targetPos;
  AimAt(targetPos);
  LerpFov(_lerpVal);
}

void CameraControllObject::UpdateRoundPosFollowTarget(float _lerpVal) {
  // Here startCameraPos is the offset from the followed aim point.
  Vec3 aim;
  if (FollowedTarget(aim)) {
    currentPosition = quat::Rotate(RoundRotation(_lerpVal), startCameraPos) + aim;
    AimAt(aim);
  }
  LerpFov(_lerpVal);
}

void CameraControllObject::UpdateMovePosFixedTarget(float _lerpVal) {
  currentPosition = vec::Lerp(startCameraPos, endCameraPos, Clamp01(_lerpVal));
  AimAt(targetPos);
  LerpFov(_lerpVal);
}

void CameraControllObject::UpdateMovePosFollowTarget(float _lerpVal) {
  currentPosition = vec::Lerp(startCameraPos, endCameraPos, Clamp01(_lerpVal));
  Vec3 aim;
  if (FollowedTarget(aim)) AimAt(aim);
  LerpFov(_lerpVal);
}

void CameraControllObject::UpdateMovePosMoveTarget(float _lerpVal) {
  currentPosition = vec::Lerp(startCameraPos, endCameraPos, Clamp01(_lerpVal));
  // The view turns from the start view to the end view; it does not track a
  // point moving between the two aim points.
  const Quat from = quat::LookRotation(startTargetPos - startCameraPos, vec::Up);
  const Quat to = quat::LookRotation(endTargetPos - endCameraPos, vec::Up);
  currentRotation = quat::Slerp(from, to, Clamp01(_lerpVal));
  LerpFov(_lerpVal);
}

void CameraControllObject::UpdateFollowPosMoveTarget(float _lerpVal) {
  FollowedPosition(currentPosition);
  AimAt(vec::Lerp(startTargetPos, endTargetPos, Clamp01(_lerpVal)));
  LerpFov(_lerpVal);
}

void CameraControllObject::AimAt(Vec3 _point) {
  const Vec3 direction = _point - currentPosition;
  if (vec::Length(direction) < kMinDirection) return;
  currentRotation = quat::LookRotation(direction, vec::Up);
}

bool CameraControllObject::FollowedTarget(Vec3& _point) const {
  const Object* target = targetObj.Get();
  if (target == nullptr) return false;
  _point = target->Position() + targetOffset;
  return true;
}

bool CameraControllObject::FollowedPosition(Vec3& _point) const {
  const Object* stand = cameraObj.Get();
  if (stand == nullptr) return false;
  _point = stand->Position() + cameraOffset;
  return true;
}

Quat CameraControllObject::RoundRotation(float _lerpVal) const {
  // A zero axis names no turn; the shot then stays at its start point.
  if (vec::Length(rotateAxis) < kMinDirection) return quat::Identity();
  return quat::AngleAxis(rotateAngle * _lerpVal, rotateAxis);
}

void CameraControllObject::LerpFov(float _lerpVal) {
  currentFov = startFov + (endFov - startFov) * Clamp01(_lerpVal);
}

}  // namespace pasture
