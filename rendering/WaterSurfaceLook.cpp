/*
 * Copies the look settings of a water surface into the material it is given, by property id, and
 * adds the reflection and depth textures held by the WaterSurfaceManager. ApplyLook writes the
 * full set; Still overwrites just the scroll velocity.
 */
#include "rendering/WaterSurfaceLook.h"

#include "rendering/WaterPropertyIds.h"
#include "rendering/WaterSurfaceManager.h"
#include "rendering/WaterSurfaceParams.h"

namespace pasture {

namespace {

Vec4 AsVector(Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void WaterSurfaceLook::ApplyLook(Material& m) {
  m.SetVector(water_ids::SurfaceScrollVector(), surfaceScrollVector);
  water_surface::Scroll(m, scrollOffset, surfaceScrollVector);
  m.SetFloat(water_ids::HightDisplacement(), hightDisplacement);
  m.SetFloat(water_ids::NormalDisplacement(), normalDisplacement);
  m.SetFloat(water_ids::Metalic(), metalic);
  m.SetFloat(water_ids::Roughness(), roughness);
  m.SetFloat(water_ids::FresnelReflectionRate(), fresnelReflectionRate);
  m.SetFloat(water_ids::TransparentLength(), transparentLength);
  m.SetFloat(water_ids::ReflectionBlendRate(), reflectionBlendRate);
  m.SetVector(water_ids::DeepWaterColor(), AsVector(deepWaterColor));
  m.SetVector(water_ids::ShallowWaterColor(), AsVector(shallowWaterColor));
  water_surface::InvProjection(m);
  // Fetched anew on each call, so textures the manager creates later are picked up; with no
  // manager these two properties are not written.
  if (const WaterSurfaceManager* water = WaterSurfaceManager::Instance) {
    m.SetTexture(water_ids::ReflTexture(), water->RT_Reflection);
    m.SetTexture(water_ids::DepthTexture(), water->preDepthTexture);
  }
}

// Leaves scrollOffset alone, so the next ApplyLook restores the velocity and carries on from the
// same place.
void WaterSurfaceLook::Still(Material& m) { m.SetVector(water_ids::SurfaceScrollVector(), Vec4(0.0f)); }

}  // namespace pasture
