// A pulse for markers: its child grows from nothing to full size once per
// loop, and keeps pulsing during a pause.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class MarkingController : public Component {
  PASTURE_COMPONENT(MarkingController)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Smallest scale of the pulse, so that the child never vanishes wholly.
  static constexpr float kMinScale = 0.001f;

  /// Seconds of one pulse. [Units: s] [Limit: > 0; otherwise the child stays full size]
  float animationLoopTime = 1.0f;
  /// The object that pulses.
  ObjectRef effect0;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  /// The pulse's scale at `_elapsed` seconds.
  float ScaleAt(float _elapsed) const;
};

}  // namespace pasture
