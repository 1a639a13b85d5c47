// The sun: the scene's one directional light, and the shadow settings it casts
// with. The RenderSystem reads it every frame; without a GPU it keeps its state.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace pasture {

enum class ShadowMode : std::int32_t { None = 0, Hard = 1, Soft = 2 };
/// Shadow map sizes: Low 512, Medium 1024, High 2048, VeryHigh 4096 texels.
enum class ShadowResolution : std::int32_t { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

int ShadowMapSize(ShadowResolution resolution);

/// The sun: a directional light shining along the object's forward axis (+z).
/// The first active Light of the scene (or RenderSettings::sun) lights it.
class Light : public Component {
  PASTURE_COMPONENT(Light)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  Rgba color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  ShadowMode shadows = ShadowMode::Soft;
  ShadowResolution shadowResolution = ShadowResolution::High;
  /// How dark a full shadow is: 0 none, 1 only ambient light remains.
  float shadowStrength = 0.75f;
  /// Depth bias in world units, against shadow acne.
  float shadowBias = 0.05f;
  /// Offset along the receiving surface's normal, in shadow-map texels.
  float shadowNormalBias = 1.5f;
  /// Width of a soft shadow's edge, in shadow-map texels (1..8).
  float shadowSoftness = 2.5f;

  void Fields(FieldVisitor& v) override;

  /// World direction the light travels in (unit length).
  Vec3 Direction() const;
};

}  // namespace pasture
