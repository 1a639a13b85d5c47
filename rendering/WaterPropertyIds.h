// The water materials' property names as ids, looked up once: a name
// given as text is looked up (and copied, when long) on every call.
#pragma once

#include "platform/render/Material.h"

namespace pasture::water_ids {

// The id is looked up on the first call and kept in the local static, whose initialisation the
// language guards against two threads arriving together. Because the function is inline, all
// source files that include it share that one static. The functions below follow the same pattern.
inline int Attenuation() {
  static const int id = PropertyId("_Attenuation");
  return id;
}
inline int DeepWaterColor() {
  static const int id = PropertyId("_DeepWaterColor");
  return id;
}
// WaterSurfaceManager::Update sets this property by its text on the two shared materials, so a new
// name has to be changed there as well.
inline int DepthTexture() {
  static const int id = PropertyId("_DepthTexture");
  return id;
}
inline int DispTexture() {
  static const int id = PropertyId("_DispTexture");
  return id;
}
inline int FresnelReflectionRate() {
  static const int id = PropertyId("_FresnelReflectionRate");
  return id;
}
// The string is the lookup key: its spelling must match the materials' property exactly, odd as it
// looks.
inline int HightDisplacement() {
  static const int id = PropertyId("_HightDisplacement");
  return id;
}
inline int InputTexture() {
  static const int id = PropertyId("_InputTexture");
  return id;
}
inline int Metalic() {
  static const int id = PropertyId("_Metalic");
  return id;
}
inline int NormalDisplacement() {
  static const int id = PropertyId("_NormalDisplacement");
  return id;
}
inline int NormalMargeRate() {
  static const int id = PropertyId("_NormalMargeRate");
  return id;
}
inline int PrevTexture() {
  static const int id = PropertyId("_PrevTexture");
  return id;
}
// Also set by text in WaterSurfaceManager::Update; keep both spellings the same.
inline int ReflTexture() {
  static const int id = PropertyId("_ReflTexture");
  return id;
}
inline int ReflectionBlendRate() {
  static const int id = PropertyId("_ReflectionBlendRate");
  return id;
}
inline int Roughness() {
  static const int id = PropertyId("_Roughness");
  return id;
}
inline int ShallowWaterColor() {
  static const int id = PropertyId("_ShallowWaterColor");
  return id;
}
inline int SpreadSpeedLogic() {
  static const int id = PropertyId("_SpreadSpeedLogic");
  return id;
}
inline int Stride() {
  static const int id = PropertyId("_Stride");
  return id;
}
// ApplyLook writes the scroll velocities here and Still writes zero over them.
inline int SurfaceScrollVector() {
  static const int id = PropertyId("_SurfaceScrollVector");
  return id;
}
inline int TransparentLength() {
  static const int id = PropertyId("_TransparentLength");
  return id;
}
inline int InvProjection() {
  static const int id = PropertyId("_InvProjection");
  return id;
}
inline int ScrollOffset() {
  static const int id = PropertyId("_ScrollOffset");
  return id;
}

}  // namespace pasture::water_ids
