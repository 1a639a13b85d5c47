// A water surface without interactive waves: hands its renderer's own
// material the surface settings each frame, and stills the water (no
// scrolling) while the stage is paused.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace pasture {

class PassiveWaterSurfaceController : public Component {
  PASTURE_COMPONENT(PassiveWaterSurfaceController)

 public:
  float hightDisplacement = 0.5f;
  float normalDisplacement = 0.12f;
  /// Two scroll velocities of the surface's ripple pattern (x, y and z, w). [Units: uv/s]
  Vec4 surfaceScrollVector{-0.5f, 0.0f, 0.0f, -0.5f};
  float metalic = 0.3f;
  float roughness = 3.0f;
  float fresnelReflectionRate = 0.68f;
  /// Water depth over which the colour goes from shallow to deep. [Units: wu]
  float transparentLength = 0.4f;
  float reflectionBlendRate = 0.8f;
  Rgba deepWaterColor{0.117f, 0.188f, 0.329f, 1.0f};
  Rgba shallowWaterColor{0.184f, 0.796f, 0.839f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void Update() override;

 private:
  /// How far the ripples have scrolled: it only moves while the stage runs,
  /// so a pause stills the water where it stands rather than snapping back.
  Vec4 scrollOffset{0.0f};
};

}  // namespace pasture
