#include "rendering/PassiveWaterSurfaceController.h"

#include "core/SystemManager.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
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
    m.SetVector("_SurfaceScrollVector", Vec4(0.0f));
    return;
  }
  m.SetVector("_SurfaceScrollVector", surfaceScrollVector);
  water_surface::Scroll(m, scrollOffset, surfaceScrollVector);
  m.SetFloat("_HightDisplacement", hightDisplacement);
  m.SetFloat("_NormalDisplacement", normalDisplacement);
  m.SetFloat("_Metalic", metalic);
  m.SetFloat("_Roughness", roughness);
  m.SetFloat("_FresnelReflectionRate", fresnelReflectionRate);
  m.SetFloat("_TransparentLength", transparentLength);
  m.SetFloat("_ReflectionBlendRate", reflectionBlendRate);
  m.SetColor("_DeepWaterColor", deepWaterColor);
  m.SetColor("_ShallowWaterColor", shallowWaterColor);
  water_surface::InvProjection(m);
  if (const WaterSurfaceManager* water = WaterSurfaceManager::Instance) {
    m.SetTexture("_ReflTexture", water->RT_Reflection);
    m.SetTexture("_DepthTexture", water->preDepthTexture);
  }
}

}  // namespace pasture
