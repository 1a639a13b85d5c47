/*
 * Registers the light component, exposes its settings to field visitors, and takes its direction
 * from the owning object's forward axis, so turning the object turns the light.
 */
#include "platform/render/Light.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(Light);

int ShadowMapSize(ShadowResolution resolution) {
  switch (resolution) {
    case ShadowResolution::Low: return 512;
    case ShadowResolution::Medium: return 1024;
    case ShadowResolution::High: return 2048;
    case ShadowResolution::VeryHigh: return 4096;
  }
  // Reached just for values outside the enum, which get the Medium size.
  return 1024;
}

void Light::Fields(FieldVisitor& v) {
  v("color", color);
  v("intensity", intensity);
  v("shadows", shadows);
  v("shadowResolution", shadowResolution);
  v("shadowStrength", shadowStrength);
  v("shadowBias", shadowBias);
  v("shadowNormalBias", shadowNormalBias);
  v("shadowSoftness", shadowSoftness);
}

Vec3 Light::Direction() const { return vec::Normalized(GetObject().Forward()); }

}  // namespace pasture
