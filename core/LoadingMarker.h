// The turning marker of the "Loading" scene: shows that the game is busy
// while a scene loads in the background.
#pragma once

#include "platform/scene/Component.h"

namespace pasture {

class LoadingMarker : public Component {
  PASTURE_COMPONENT(LoadingMarker)

 public:
  /// Degrees per second about the object's vertical axis.
  float turnSpeed = 180.0f;
  /// Current turn in degrees, kept in 0..360.
  float angle = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Update() override;
};

}  // namespace pasture
