// What both kinds of water surface share: the settings of the water's look
// and their hand-over to the surface's own material each frame, together
// with the distance the ripples have scrolled and the inverse projection
// that turns the depth copy back into distances.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace pasture {

class WaterSurfaceLook : public Component {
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

 protected:
  /// The settings above, the ripples scrolled on by this frame, the inverse
  /// projection and the stage's reflection and depth copy, into `_material`.
  void ApplyLook(Material& _material);
  /// While paused the ripples stand still.
  static void Still(Material& _material);

 private:
  /// How far the ripples have scrolled: it only moves while the stage runs,
  /// so a pause stills the water where it stands rather than snapping back.
  Vec4 scrollOffset{0.0f};
};

}  // namespace pasture
