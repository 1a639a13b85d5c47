/*
 * Turns steps on a switch into a swing, and the swing into whether actors can cross. The trigger
 * handlers change only status and count; each unpaused update then advances the swing, poses the
 * graphic and derives walkability from the result. Start must run first, since it stores the
 * rotation that later poses build on.
 */
#include "herding/BridgeController.h"

#include "core/SystemManager.h"
#include "herding/ActorLayer.h"
#include "herding/GimmickMotion.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(BridgeController);

void BridgeController::Fields(FieldVisitor& v) {
  // A component entry's "type" names the component, so the kind goes by another key.
  v("bridgeType", type);
  v("bridgeGraphicObject", bridgeGraphicObject);
  v("bridgeCollision", bridgeCollision);
  v("navDeleteCollision", navDeleteCollision);
  v("movingAngle", movingAngle);
  v("animationLength", animationLength);
  v("animationTime", animationTime);
  v("status", status);
  v("originalQuatDoor", originalQuatDoor);
  v("preCollisionEnabled", preCollisionEnabled);
  v("existCount", existCount);
}

bool BridgeController::Presses(int _layer) { return _layer == ActorLayer::kDog || _layer == ActorLayer::kShephard; }

bool BridgeController::Walkable() const {
  const bool switched = GimmickMotion::Switched(status, animationTime, animationLength);
  // For Disable and AutoDisable the switched pose is the raised one, so the answer is inverted.
  return LowersWhenSwitched() ? switched : !switched;
}

// Deck collider and navigation cut get opposite states, so a solid deck goes with an open mesh. A
// missing object or component is skipped.
void BridgeController::SetWalkable(bool _walkable) {
  if (const Object* deck = bridgeCollision.Get()) {
    if (Collider* shape = deck->GetComponent<Collider>()) shape->SetEnabled(_walkable);
  }
  if (const Object* cut = navDeleteCollision.Get()) {
    if (NavMeshObstacle* obstacle = cut->GetComponent<NavMeshObstacle>()) obstacle->SetEnabled(!_walkable);
  }
}

void BridgeController::Start() {
  if (Object* graphic = bridgeGraphicObject.Get()) {
    // Read before the tilt below; taken after it, the raised pose would count as the lowered one.
    originalQuatDoor = graphic->Rotation();
    if (type == BridgeType::Enable) {
      graphic->SetLocalEuler(quat::ToEuler(graphic->LocalRotation()) + movingAngle);
    }
  }
  if (bridgeCollision) {
    const bool startsWalkable = type == BridgeType::Disable || type == BridgeType::AutoDisable;
    SetWalkable(startsWalkable);
  }
  // Whatever was planned before the mesh took in this first cut (the
  // shepherd's first stretch is queued on the first frame) may run over a
  // raised deck: plan again once it has.
  GimmickMotion::ScheduleReplan(replanFrame);
}

void BridgeController::Update() {
  // Comes before the pause check, so a pause does not hold back a replan already scheduled.
  GimmickMotion::ReplanIfDue(replanFrame);
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;

  const float dt = Engine::Current().DeltaTime();
  GimmickMotion::Advance(status, animationTime, animationLength, dt, !IsAutomatic());

  if (Object* graphic = bridgeGraphicObject.Get()) {
    const float e = GimmickMotion::Eased(status, animationTime, animationLength, LowersWhenSwitched());
    // The swing is multiplied on the right to turn about the graphic's own axes. With movingAngle
    // (90, 0, 0), e = 0 keeps the stored rotation and e = 0.5 turns it 45 degrees.
    graphic->SetRotation(originalQuatDoor * quat::Slerp(quat::Identity(), quat::Euler(movingAngle), e));
  }

  const bool walkable = Walkable();
  SetWalkable(walkable);
  if (walkable != preCollisionEnabled) GimmickMotion::ScheduleReplan(replanFrame);
  preCollisionEnabled = walkable;
}

void BridgeController::OnTriggerEnter(const TriggerContact& _contact) {
  if (!Presses(_contact.layer)) return;
  GimmickMotion::PressSwitch(status, existCount);
}

void BridgeController::OnTriggerExit(const TriggerContact& _contact) {
  // The same filter as on entry keeps the count balanced: a sheep leaving releases nothing.
  if (!Presses(_contact.layer)) return;
  GimmickMotion::ReleaseSwitch(status, existCount, IsAutomatic());
}

}  // namespace pasture
