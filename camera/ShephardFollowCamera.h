// A plain stage camera: it follows the shepherd from behind and above at a
// fixed world offset, easing after him so that his steps do not shake the
// view, and looks a little ahead of him along the route. Stages use it where
// no camera shot is placed.
#pragma once

#include "common/Vec.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace pasture {

class ShephardFollowCamera : public Component {
  PASTURE_COMPONENT(ShephardFollowCamera)

 public:
  /// The followed object (the shepherd).
  ObjectRef target;
  /// Camera position relative to the target, in world axes. [Units: wu]
  Vec3 offset{0.0f, 14.0f, -12.0f};
  /// Point looked at, relative to the target. [Units: wu]
  Vec3 lookOffset{0.0f, 0.0f, 4.0f};
  /// Time the camera takes to close most of the gap to its place. [Units: s] [Limit: >= 0]
  float followTime = 0.6f;
  /// Where the camera looks now (eased like its position). [Units: wu]
  Vec3 lookPosition{0.0f, 0.0f, 0.0f};
  bool placed = false;

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
  /// Jumps to its place at once.
  void Snap();
};

}  // namespace pasture
