/*
 * Turns a list of scene markers into a queued walk and drives the model's motion from it. Starting
 * sets up the actor before queuing the markers. Each unpaused frame then re-plans if asked,
 * fetches the current point, and walks or stands by whether one is left.
 */
#include "herding/RouteWalker.h"

#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(RouteWalker);

void RouteWalker::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v("route", route);
  v("visible", visible);
  v("useNavMesh", useNavMesh);
  v("walkingMotion", walkingMotion);
  v("stayingMotion", stayingMotion);
}

void RouteWalker::Start() {
  SetUpObject();
  for (const Ref<PathController>& point : route) {
    if (point) pathManager->AddPath(*point, visible, useNavMesh);
  }
  if (Animator* a = anim.Get()) motionId = a->ParameterIdOf("CurrentMotion");
  // Differs from the default motions 20 and 10, so the first SetMotion reaches the Animator.
  currentMotionStatus = -1;
}

void RouteWalker::SetMotion(int _motion) {
  if (_motion == currentMotionStatus) return;
  currentMotionStatus = _motion;
  if (Animator* a = anim.Get()) a->SetInteger(motionId, _motion);
}

void RouteWalker::Update() {
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;
  movingVector = vec::Zero;
  if (needRecalcPath) {
    needRecalcPath = false;
    RecalcPath();
  }
  GetCurrentPath(false, true);
  if (currentPath != nullptr) {
    UpdateMoving();
    SetMotion(walkingMotion);
  } else {
    UpdateStaying();
    SetMotion(stayingMotion);
  }
}

}  // namespace pasture
