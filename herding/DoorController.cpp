/*
 * Turns actors entering and leaving a trigger volume into a sliding graphic and a wall that is
 * switched on or off. The trigger callbacks change status and existCount; Update advances the
 * slide from them, places the graphic and derives the blocking state, while Start sets the resting
 * state beforehand. When the blocking state flips, replanFrame carries the pending replan into a
 * later Update. Phases, timing and easing come from GimmickMotion.
 */
#include "herding/DoorController.h"

#include "core/SystemManager.h"
#include "herding/ActorLayer.h"
#include "herding/GimmickMotion.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(DoorController);

void DoorController::Fields(FieldVisitor& v) {
  // A component entry's "type" names the component, so the kind goes by another key.
  v("doorType", type);
  v("doorGraphicObject", doorGraphicObject);
  v("doorCollision", doorCollision);
  v("movingVector", movingVector);
  v("animationLength", animationLength);
  v("animationTime", animationTime);
  v("status", status);
  v("originalDoorPos", originalDoorPos);
  v("preCollisionEnabled", preCollisionEnabled);
  v("existCount", existCount);
}

bool DoorController::Presses(int _layer) {
  return _layer == ActorLayer::kDog || _layer == ActorLayer::kShephard || _layer == ActorLayer::kSheep ||
         _layer == ActorLayer::kEnemy;
}

// The same switched flag has opposite meanings: an Open door blocks until it is switched, a Close
// door from then on.
bool DoorController::Blocked() const {
  const bool switched = GimmickMotion::Switched(status, animationTime, animationLength);
  return ClosesWhenSwitched() ? switched : !switched;
}

void DoorController::SetBlocked(bool _blocked) {
  const Object* wall = doorCollision.Get();
  if (wall == nullptr) return;
  if (Collider* shape = wall->GetComponent<Collider>()) shape->SetEnabled(_blocked);
  if (NavMeshObstacle* obstacle = wall->GetComponent<NavMeshObstacle>()) obstacle->SetEnabled(_blocked);
}

void DoorController::Start() {
  if (Object* graphic = doorGraphicObject.Get()) {
    originalDoorPos = graphic->Position();
    if (type == DoorType::Close) graphic->SetPosition(originalDoorPos + movingVector);
  }
  SetBlocked(type == DoorType::Open || type == DoorType::AutoOpen);
  // Plans made before the mesh took in this first cut may run through a
  // closed door: plan again once it has.
  GimmickMotion::ScheduleReplan(replanFrame);
}

void DoorController::Update() {
  // Runs ahead of the pause check, so a replan already scheduled is still looked after while the
  // game is paused.
  GimmickMotion::ReplanIfDue(replanFrame);
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;

  const float dt = Engine::Current().DeltaTime();
  GimmickMotion::Advance(status, animationTime, animationLength, dt, !IsAutomatic());

  if (Object* graphic = doorGraphicObject.Get()) {
    const float e = GimmickMotion::Eased(status, animationTime, animationLength, ClosesWhenSwitched());
    // Computed from the stored closed position, not from the current one, so the slide does not
    // add up rounding over frames.
    graphic->SetPosition(originalDoorPos + movingVector * e);
  }

  const bool blocked = Blocked();
  SetBlocked(blocked);
  if (blocked != preCollisionEnabled) GimmickMotion::ScheduleReplan(replanFrame);
  preCollisionEnabled = blocked;
}

void DoorController::OnTriggerEnter(const TriggerContact& _contact) {
  // Enter and exit must apply the same filter, or existCount would no longer match the bodies
  // inside.
  if (!Presses(_contact.layer)) return;
  GimmickMotion::PressSwitch(status, existCount);
}

void DoorController::OnTriggerExit(const TriggerContact& _contact) {
  if (!Presses(_contact.layer)) return;
  GimmickMotion::ReleaseSwitch(status, existCount, IsAutomatic());
}

}  // namespace pasture
