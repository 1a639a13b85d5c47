// One point of a path queue: a requested point or a navigation corner in
// front of one. Every record belongs to the pool of one PathManager.
#pragma once

#include "common/Vec.h"
#include "herding/PathController.h"
#include "platform/scene/Ref.h"

namespace pasture {

class PathObject {
 public:
  /// The visible marker of this point; none for corners and hidden points.
  Ref<PathController> pathControllerObject;
  Vec3 position{0.0f, 0.0f, 0.0f};
  /// Arrival radius: reached within this distance. [Units: wu]
  float range = 0.0f;
  /// Route points: walking speed once passed; below 0 keeps the speed. [Units: wu/s]
  float speed = 0.0f;
  /// Bark strength a dog releases on passing; 0 for none.
  float barkingPower = 0.0f;
  /// Route points: turn limit once passed. [Units: degrees/s]
  float rotationLimit = 0.0f;
  /// A requested point (kept by re-planning), not a corner.
  bool isImportant = false;
  /// Held by a queued requested point: the pool must not hand it out.
  bool notDeleted = false;
};

}  // namespace pasture
