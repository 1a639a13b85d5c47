// A water surface without interactive waves: hands its renderer's own
// material the surface settings each frame, and stills the water (no
// scrolling) while the stage is paused.
#pragma once

#include "rendering/WaterSurfaceLook.h"

namespace pasture {

class PassiveWaterSurfaceController : public WaterSurfaceLook {
  PASTURE_COMPONENT(PassiveWaterSurfaceController)

 public:
  // The look's settings are WaterSurfaceLook's.

  void Fields(FieldVisitor& v) override;
  void Update() override;
};

}  // namespace pasture
