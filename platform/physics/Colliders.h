// Colliders and rigid bodies as components, on the physics world.
//
// A collider without a Rigidbody on its object is static (it still moves when
// its object is moved); with one it is kinematic or dynamic as the Rigidbody
// says. Kinematic and static bodies follow their objects; dynamic bodies move
// their objects. A collider's size takes its object's scale when its body is
// made. Trigger colliders report OnTriggerEnter/Stay/Exit to every component of
// both objects, once per physics step.
#pragma once

#include "platform/scene/Component.h"
#include "platform/physics/Physics.h"

#include <optional>

namespace pasture {

class Rigidbody;

class Collider : public Component {
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  bool isTrigger = false;
  /// Offset of the shape from the object, in its local space.
  Vec3 center{0.0f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  physics::BodyHandle Body() const { return body_; }
  /// Makes the body again (after a Rigidbody was added or its kind changed).
  void Rebuild();

 protected:
  /// The shape in object space, scale not yet applied.
  virtual bool MakeShape(physics::Shape& shape, Vec3 scale) const = 0;

 private:
  friend class PhysicsSystem;
  void CreateBody();
  physics::BodyHandle body_;
  std::uint64_t syncedVersion_ = 0;
};

class BoxCollider : public Collider {
  PASTURE_COMPONENT(BoxCollider)
 public:
  Vec3 size{1.0f, 1.0f, 1.0f};
  void Fields(FieldVisitor& v) override;

 protected:
  bool MakeShape(physics::Shape& shape, Vec3 scale) const override;
};

class SphereCollider : public Collider {
  PASTURE_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  void Fields(FieldVisitor& v) override;

 protected:
  bool MakeShape(physics::Shape& shape, Vec3 scale) const override;
};

class CapsuleCollider : public Collider {
  PASTURE_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  ///< tip to tip, along the object's y axis
  void Fields(FieldVisitor& v) override;

 protected:
  bool MakeShape(physics::Shape& shape, Vec3 scale) const override;
};

/// The triangles of the Geometry component on the same object, as a static
/// collider (never a trigger).
class MeshCollider : public Collider {
  PASTURE_COMPONENT(MeshCollider)

 protected:
  bool MakeShape(physics::Shape& shape, Vec3 scale) const override;
};

class Rigidbody : public Component {
  PASTURE_COMPONENT(Rigidbody)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;

  /// Switches between kinematic and dynamic at run time.
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool gravity);
  /// Force in newtons over the next physics step.
  void AddForce(Vec3 force);
  /// Force in newtons on every physics step until changed.
  void SetConstantForce(Vec3 force);
  void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.0f);
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);

 private:
  Collider* BodyOwner() const;
};

/// A ray-cast hit with the scene object that was hit.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Object* object = nullptr;
  Collider* collider = nullptr;
};

/// Nearest non-trigger collider on a layer of `layerMask` along the ray.
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                  std::uint32_t layerMask = physics::kAllLayers);

}  // namespace pasture
