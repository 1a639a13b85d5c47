// The physics world's place in the frame: before Update it moves static and
// kinematic bodies to their objects, steps the world at its fixed rate (trigger
// call-backs come from inside those steps) and moves objects of dynamic bodies.
#pragma once

#include "platform/scene/Engine.h"
#include "platform/physics/Physics.h"

#include <vector>

namespace pasture {

class Collider;

class PhysicsSystem final : public EngineSystem {
 public:
  PASTURE_PROFILE_FAMILY("physics")
  PhysicsSystem();
  physics::PhysicsWorld& World() { return world_; }

  void BeforeUpdate(float dt) override;

  void Add(Collider* collider);
  void Remove(Collider* collider);

  /// The physics system of the live engine.
  static PhysicsSystem& Current();

 private:
  void Dispatch(const physics::TriggerEvent& e);
  void Notify(Collider& self, Collider& other, physics::TriggerPhase phase);
  physics::PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<Component*> scratch_;
};

}  // namespace pasture
