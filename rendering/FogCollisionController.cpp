/*
 * Counts the player bodies inside the volume and mirrors each counted entry to the GraphicManager,
 * which holds the fog in use. A counted entry is taken back once, either by the body's exit or by
 * the volume being disabled.
 */
#include "rendering/FogCollisionController.h"

#include "platform/scene/ComponentRegistry.h"
#include "rendering/GraphicManager.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(FogCollisionController);

void FogCollisionController::Fields(FieldVisitor& v) {
  v("apply_Fog", apply_Fog);
  v("fogType", fogType);
  v("Fog_DistanceStart", Fog_DistanceStart);
  v("Fog_DistanceEnd", Fog_DistanceEnd);
  v("Fog_HeightStart", Fog_HeightStart);
  v("Fog_HeightEnd", Fog_HeightEnd);
  v("Fog_NoiseMultiplyDistance", Fog_NoiseMultiplyDistance);
  v("Fog_NoiseMultiplyHeight", Fog_NoiseMultiplyHeight);
  v("Fog_Color", Fog_Color);
}

FogSettings FogCollisionController::Settings() const {
  // The order must follow the members of FogSettings: swapped floats would still compile.
  return {apply_Fog,     fogType,       Fog_DistanceStart,         Fog_DistanceEnd,         Fog_HeightStart,
          Fog_HeightEnd, Fog_NoiseMultiplyDistance, Fog_NoiseMultiplyHeight, Fog_Color};
}

void FogCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.tag != kPlayerTag) return;
  GraphicManager* graphics = GraphicManager::Instance;
  // Without a manager the entry is not counted, so the exit that follows finds zero and returns
  // early.
  if (graphics == nullptr) return;
  ++playersInside;
  graphics->EnterFogVolume(Settings());
}

void FogCollisionController::OnTriggerExit(const TriggerContact& _contact) {
  if (_contact.tag != kPlayerTag || playersInside == 0) return;
  --playersInside;
  if (GraphicManager* graphics = GraphicManager::Instance) graphics->LeaveFogVolume();
}

void FogCollisionController::OnDisable() {
  GraphicManager* graphics = GraphicManager::Instance;
  // Ends with the count at zero, so a later exit cannot leave twice.
  for (; playersInside > 0; --playersInside) {
    if (graphics != nullptr) graphics->LeaveFogVolume();
  }
}

}  // namespace pasture
