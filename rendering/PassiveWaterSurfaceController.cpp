#include "rendering/PassiveWaterSurfaceController.h"

#include "core/SystemManager.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "rendering/WaterPropertyIds.h"
#include "rendering/WaterSurfaceManager.h"
#include "rendering/WaterSurfaceParams.h"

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
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) {
    m.SetVector(water_ids::SurfaceScrollVector(), Vec4(0.0f));
    return;
  }
  m.SetVector(water_ids::SurfaceScrollVector(), surfaceScrollVector);
  water_surface::Scroll(m, scrollOffset, surfaceScrollVector);
  m.SetFloat(water_ids::HightDisplacement(), hightDisplacement);
  m.SetFloat(water_ids::NormalDisplacement(), normalDisplacement);
  m.SetFloat(water_ids::Metalic(), metalic);
  m.SetFloat(water_ids::Roughness(), roughness);
  m.SetFloat(water_ids::FresnelReflectionRate(), fresnelReflectionRate);
  m.SetFloat(water_ids::TransparentLength(), transparentLength);
  m.SetFloat(water_ids::ReflectionBlendRate(), reflectionBlendRate);
  m.SetVector(water_ids::DeepWaterColor(), Vec4(deepWaterColor.r, deepWaterColor.g, deepWaterColor.b, deepWaterColor.a));
  m.SetVector(water_ids::ShallowWaterColor(), Vec4(shallowWaterColor.r, shallowWaterColor.g, shallowWaterColor.b, shallowWaterColor.a));
  water_surface::InvProjection(m);
  if (const WaterSurfaceManager* water = WaterSurfaceManager::Instance) {
    m.SetTexture(water_ids::ReflTexture(), water->RT_Reflection);
    m.SetTexture(water_ids::DepthTexture(), water->preDepthTexture);
  }
}

}  // namespace pasture
