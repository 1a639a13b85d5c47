// Keeps an actor on uneven ground. Actors walk on the ground plane only and
// keep whatever height their object has; this carries the rise and fall of
// the ground under the actor into that height after each frame's moves. It
// adds the change of the ground's height, so a height of the actor's own (a
// sheep rising when it dies, one thrown through the air) is kept.
#pragma once

#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"

namespace pasture {

class GroundFollower : public Component {
  PASTURE_COMPONENT(GroundFollower)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Layer of the walkable ground the height is read from.
  static constexpr int kGroundLayer = ActorLayer::kGround;
  /// The ground is looked for this far above the actor, and as far below. [Units: wu]
  static constexpr float kProbeHeight = 3.0f;

  /// Put the actor on the ground on its first frame.
  bool snapOnStart = true;
  /// Ground height under the actor after the last frame. [Units: wu]
  float groundHeight = 0.0f;
  /// groundHeight holds a reading.
  bool hasGround = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  /// Height of the ground under `_position`, when there is ground in reach.
  static bool GroundHeightAt(Vec3 _position, float& _height);
};

}  // namespace pasture
