/*
 * Registers the scene's ambient, sky, sun and shadow settings as a component, and hands its sky
 * colours and rotation to the sky material when enabled.
 */
#include "platform/render/RenderSettings.h"

#include "platform/scene/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(RenderSettings);

void RenderSettings::Fields(FieldVisitor& v) {
  v("ambientSkyColor", ambientSkyColor);
  v("ambientGroundColor", ambientGroundColor);
  v("ambientIntensity", ambientIntensity);
  v("skyMaterial", skyMaterial);
  v("skyTopColor", skyTopColor);
  v("skyHorizonColor", skyHorizonColor);
  v("skyGroundColor", skyGroundColor);
  v("skyRotation", skyRotation);
  v("sun", sun);
  v("shadowDistance", shadowDistance);
}

MaterialPtr RenderSettings::SkyMaterial() {
  // The loaded material is kept until skyMaterial names another one. A null result is not kept:
  // the load is tried again on each call.
  if (!sky_ || skyName_ != skyMaterial) {
    skyName_ = skyMaterial;
    sky_ = skyMaterial.empty() ? nullptr : Material::Load(skyMaterial);
  }
  return sky_;
}

void RenderSettings::OnEnable() {
  if (const MaterialPtr sky = SkyMaterial()) {
    sky->SetColor("_TopColor", skyTopColor);
    sky->SetColor("_HorizonColor", skyHorizonColor);
    sky->SetColor("_GroundColor", skyGroundColor);
    sky->SetFloat("_Rotation", skyRotation);
  }
}

}  // namespace pasture
