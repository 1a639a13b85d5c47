// A water surface that shows ripples where actors wade. The interactive water
// derives from it; actors find it on the water volume they walk through.
// Nothing implements it yet: the water comes with its own change, which
// decides whether the actors call that water directly instead.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

namespace pasture {

class WaveSurface : public Component {
 public:
  /// Starts a ripple at `_position`. [Units: `_velocity` wu/s, `_size` wu]
  virtual void PutinWater(Vec3 _position, float _velocity, float _size) = 0;
};

}  // namespace pasture
