// Turns its object steadily about one of its own axes: a blower's fan, a
// wheel. Stands still while the stage is paused, as the stage's machines do.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

namespace pasture {

class Spinner : public Component {
  PASTURE_COMPONENT(Spinner)

 public:
  /// The axis in the object's own space (need not be unit length).
  Vec3 axis{0.0f, 0.0f, 1.0f};
  /// [Units: degrees/s]
  float speed = 360.0f;

  void Fields(FieldVisitor& v) override;
  void Update() override;
};

}  // namespace pasture
