// Scene lights, cameras and mesh renderers as components. They hold what the
// game sets on them (shadow settings, culling masks, shadow casting); the
// renderer reads them when it draws. Without a renderer (headless runs) they
// keep their state and draw nothing.
#pragma once

#include "common/Rgba.h"
#include "platform/Component.h"

#include <cstdint>

namespace pasture {

enum class ShadowMode : std::int32_t { None = 0, Hard = 1, Soft = 2 };
enum class ShadowResolution : std::int32_t { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

/// The sun: a directional light along the object's forward axis.
class Light : public Component {
  PASTURE_COMPONENT(Light)
 public:
  Rgba color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  ShadowMode shadows = ShadowMode::Soft;
  ShadowResolution shadowResolution = ShadowResolution::High;

  void Fields(FieldVisitor& v) override;
};

class Camera : public Component {
  PASTURE_COMPONENT(Camera)
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float orthographicSize = 5.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  std::uint32_t cullingMask = 0xFFFFFFFFu;  ///< layers drawn
  float depth = 0.0f;                         ///< drawing order, lower first
  Rgba backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};

  void Fields(FieldVisitor& v) override;
};

/// Draws its object's mesh; the shadow switch is what actors change by level.
class Renderer : public Component {
  PASTURE_COMPONENT(Renderer)
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  void Fields(FieldVisitor& v) override;
};

}  // namespace pasture
