// What both kinds of water surface hand their material each frame besides
// their own settings: the distance the ripples have scrolled and the inverse
// projection that turns the depth copy back into distances.
#pragma once

#include "common/Vec.h"
#include "core/SystemManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "rendering/WaterPropertyIds.h"
#include "platform/scene/Engine.h"

#include <glm/glm.hpp>

namespace pasture::water_surface {

/// Moves `_offset` on by `_scroll` for this frame's duration and hands it over
/// as "_ScrollOffset".
inline void Scroll(Material& _material, Vec4& _offset, Vec4 _scroll) {
  _offset += _scroll * Engine::Current().DeltaTime();
  // Kept small so the shader's precision holds over a long stage.
  _offset = glm::mod(_offset, Vec4(64.0f));
  _material.SetVector(water_ids::ScrollOffset(), _offset);
}

/// "_InvProjection": the main camera's projection as drawn into a render target, inverted.
inline void InvProjection(Material& _material) {
  if (SystemManager::Instance == nullptr) return;
  if (const Camera* main = SystemManager::Instance->MainCamera3D()) {
    _material.SetMatrix(water_ids::InvProjection(), glm::inverse(main->GpuProjectionMatrix(true)));
  }
}

}  // namespace pasture::water_surface
