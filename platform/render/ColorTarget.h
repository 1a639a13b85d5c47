// Anything whose colour an animation may drive: mesh renderers, and later UI
// images and labels. Keyframe clips find it on an object and set it per frame.
#pragma once

#include "common/Rgba.h"

namespace pasture {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  /// Colour and alpha, each 0 to 1.
  virtual Rgba GetColor() const = 0;
  virtual void SetColor(Rgba color) = 0;
};

}  // namespace pasture
