/*
 * Each update looks up the Renderer on the same object, takes its material and either stills the
 * water or applies the inherited look to it, never both. Nothing is kept between updates, so a
 * renderer or material that appears later is picked up then.
 */
#include "rendering/PassiveWaterSurfaceController.h"

#include "core/SystemManager.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(PassiveWaterSurfaceController);

void PassiveWaterSurfaceController::Fields(FieldVisitor& v) {
  v("hightDisplacement", hightDisplacement);
  v("normalDisplacement", normalDisplacement);
  v("surfaceScrollVector", surfaceScrollVector);
  v("metalic", metalic);
  v("roughness", roughness);
  v("fresnelReflectionRate", fresnelReflectionRate);
  v("transparentLength", transparentLength);
  v("reflectionBlendRate", reflectionBlendRate);
  v("deepWaterColor", deepWaterColor);
  v("shallowWaterColor", shallowWaterColor);
}

void PassiveWaterSurfaceController::Update() {
  Renderer* renderer = GetObject().GetComponent<Renderer>();
  if (renderer == nullptr) return;
  const MaterialPtr own = renderer->material();
  if (!own) return;
  Material& m = *own;
  // Without a SystemManager the scene counts as running and gets the full look.
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) {
    Still(m);
    return;
  }
  ApplyLook(m);
}

}  // namespace pasture
