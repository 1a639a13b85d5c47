// Sets an actor's model on the ground under it. The actors of the Sandbox
// walk on the flat navigation plane while the terrain rolls; the model is
// lifted or lowered to the ground each frame so that feet meet grass, and the
// actor itself (what the walking and the tests see) is left where it is.
// Without a model, scenery (a fence, a tree) is set on the ground once, when
// it starts.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace pasture {

class GroundFollower : public Component {
  PASTURE_COMPONENT(GroundFollower)

 public:
  /// Layer of the ground that the ray looks for.
  static constexpr int kGroundLayer = 15;
  /// The ray starts this far above the actor and looks this far down twice. [Units: wu]
  static constexpr float kProbeHeight = 5.0f;

  /// The model to move: a child of this object whose rest height is 0.
  ObjectRef model;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  /// How far the ground under `_position` lies above it; 0 where there is none.
  static float LiftAt(Vec3 _position);
};

}  // namespace pasture
