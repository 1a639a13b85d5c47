/*
 * Ties scene components to bodies in the physics world. A collider turns its object's scale and
 * its own fields into a shape and holds the handle of one body. A Rigidbody holds no body:
 * CreateBody reads its settings, and its methods forward to the first non-trigger collider on the
 * object. Enabling a collider creates or revives the body and registers the collider with
 * PhysicsSystem, whose BeforeUpdate carries poses between object and body; syncedVersion_
 * remembers the transform version last exchanged. Each body's user value is the packed collider
 * handle, which Raycast unpacks to find the component again.
 */
#include "platform/physics/Colliders.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/internal/EngineInternals.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(BoxCollider);
PASTURE_REGISTER_COMPONENT(SphereCollider);
PASTURE_REGISTER_COMPONENT(CapsuleCollider);
PASTURE_REGISTER_COMPONENT(MeshCollider);
PASTURE_REGISTER_COMPONENT(Rigidbody);

namespace {

// Index in the upper 32 bits, generation in the lower: index 5, generation 3 gives 0x500000003.
// Raycast and PhysicsSystem's ColliderOf split it the same way, so the layouts must change
// together.
std::uint64_t PackUser(const Component* c) {
  const ComponentRef ref(c);
  // The handle's slot and generation, so that events for a destroyed collider
  // resolve to nothing.
  return (static_cast<std::uint64_t>(ref.Index()) << 32) | ref.Generation();
}

// Scale for a shape that cannot be stretched: (1, -3, 2) gives 3.
float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// --- Collider -------------------------------------------------------------------

void Collider::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("center", center);
}

// When MakeShape fails or the world refuses the description, no usable handle results, so callers
// test IsValid afterwards.
void Collider::CreateBody() {
  physics::PhysicsWorld& world = PhysicsSystem::Current().World();
  physics::BodyDesc d;
  const Object& o = GetObject();
  // Scale is baked into the shape here. BeforeUpdate passes on position and rotation alone, so a
  // later change of scale needs Rebuild.
  const Vec3 scale = o.LossyScale();
  if (!MakeShape(d.shape, scale)) return;
  d.shape.centre = scale * center;
  d.isTrigger = isTrigger;
  d.position = o.Position();
  d.rotation = o.Rotation();
  d.layer = o.Layer();
  d.user = PackUser(this);
  if (const auto* rb = o.GetComponent<Rigidbody>(); rb != nullptr && !isTrigger) {
    d.kind = rb->isKinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
    d.mass = rb->mass;
    d.useGravity = rb->useGravity;
    d.linearDamping = rb->drag;
    d.angularDamping = rb->angularDrag;
    d.freezePosition = {rb->freezePositionX, rb->freezePositionY, rb->freezePositionZ};
    d.freezeRotation = {rb->freezeRotationX, rb->freezeRotationY, rb->freezeRotationZ};
  } else if (o.GetComponent<Rigidbody>() != nullptr) {
    // A trigger on a body that moves follows its object.
    d.kind = physics::BodyKind::Kinematic;
  }
  body_ = world.Create(d);
  if (!body_.valid()) {
    log::Errorf("object \"%s\": %s could not be made", o.Name().c_str(), TypeName());
    return;
  }
  // The body already has this pose; without the version BeforeUpdate could send it again.
  syncedVersion_ = o.TransformVersion();
}

void Collider::OnEnable() {
  physics::PhysicsWorld& world = PhysicsSystem::Current().World();
  if (!world.IsValid(body_)) {
    CreateBody();
  } else {
    world.SetEnabled(body_, true);
    // While disabled the collider was off PhysicsSystem's list, so its object may have moved
    // without the body following.
    world.SetTransform(body_, GetObject().Position(), GetObject().Rotation());
    syncedVersion_ = GetObject().TransformVersion();
  }
  if (world.IsValid(body_)) PhysicsSystem::Current().Add(this);
}

// The body is taken out of the simulation but kept, so that OnEnable can bring back the same
// handle.
void Collider::OnDisable() {
  PhysicsSystem::Current().World().SetEnabled(body_, false);
  PhysicsSystem::Current().Remove(this);
}

void Collider::OnDestroy() {
  PhysicsSystem::Current().World().Destroy(body_);
  PhysicsSystem::Current().Remove(this);
  body_ = {};
}

// Replaces the body to pick up what is fixed at creation, such as the shape or a static kind.
// Velocity and forces of the old body are lost. An inactive collider is left without a body until
// OnEnable makes one.
void Collider::Rebuild() {
  physics::PhysicsWorld& world = PhysicsSystem::Current().World();
  world.Destroy(body_);
  body_ = {};
  if (IsActiveAndEnabled()) {
    CreateBody();
    if (!world.IsValid(body_)) PhysicsSystem::Current().Remove(this);
  }
}

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size);
}

bool BoxCollider::MakeShape(physics::Shape& shape, Vec3 scale) const {
  // Shape::Box gets half extents, and abs keeps a mirrored scale positive: size (2, 4, 6) at scale
  // (1, -0.5, 1) gives (1, 1, 3).
  shape = physics::Shape::Box(glm::abs(size * scale) * 0.5f);
  return true;
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius);
}

bool SphereCollider::MakeShape(physics::Shape& shape, Vec3 scale) const {
  shape = physics::Shape::Sphere(radius * MaxAbs(scale));
  return true;
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius);
  v("height", height);
}

bool CapsuleCollider::MakeShape(physics::Shape& shape, Vec3 scale) const {
  const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
  // The height may not drop below the diameter. Radius 0.5 and height 2 at scale (2, 0.5, 1) give
  // r = 1 and a scaled height of 1, which is raised to 2.
  shape = physics::Shape::Capsule(r, std::max(height * std::abs(scale.y), 2.0f * r));
  return true;
}

bool MeshCollider::MakeShape(physics::Shape& shape, Vec3 scale) const {
  const auto* g = GetObject().GetComponent<Geometry>();
  if (g == nullptr) {
    log::Errorf("object \"%s\": MeshCollider needs a Geometry component", GetObject().Name().c_str());
    return false;
  }
  auto mesh = std::make_shared<physics::TriangleMesh>();
  std::string why;
  if (!g->BuildMesh(mesh->vertices, mesh->indices, &why)) {
    log::Errorf("object \"%s\": MeshCollider: %s", GetObject().Name().c_str(), why.c_str());
    return false;
  }
  for (Vec3& p : mesh->vertices) p *= scale;
  shape = physics::Shape::Mesh(std::move(mesh));
  return true;
}

// --- Rigidbody ------------------------------------------------------------------

void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass);
  v("isKinematic", isKinematic);
  v("useGravity", useGravity);
  v("drag", drag);
  v("angularDrag", angularDrag);
  v("freezePositionX", freezePositionX);
  v("freezePositionY", freezePositionY);
  v("freezePositionZ", freezePositionZ);
  v("freezeRotationX", freezeRotationX);
  v("freezeRotationY", freezeRotationY);
  v("freezeRotationZ", freezeRotationZ);
}

// Picks the first solid collider in component order; further ones are not driven by the Rigidbody.
// Returns null when the object has none, and the forwarding methods then do nothing.
Collider* Rigidbody::BodyOwner() const {
  for (const auto& c : GetObject().Components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (col != nullptr && !col->isTrigger) return col;
  }
  return nullptr;
}

void Rigidbody::OnEnable() {
  // A Rigidbody added after its collider made a static body turns it into a
  // moving one.
  Collider* c = BodyOwner();
  if (c == nullptr) return;
  const auto kind = PhysicsSystem::Current().World().Kind(c->Body());
  // Kind also answers Static for a handle without a body, hence the IsValid test. A collider with
  // no body yet needs no rebuild, since CreateBody looks for the Rigidbody itself.
  if (PhysicsSystem::Current().World().IsValid(c->Body()) && kind == physics::BodyKind::Static) c->Rebuild();
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Stored even when there is no body, so that one created later starts with this value.
  isKinematic = kinematic;
  if (Collider* c = BodyOwner()) PhysicsSystem::Current().World().SetKinematic(c->Body(), kinematic);
}

void Rigidbody::SetUseGravity(bool gravity) {
  useGravity = gravity;
  if (Collider* c = BodyOwner()) PhysicsSystem::Current().World().SetUseGravity(c->Body(), gravity);
}

void Rigidbody::AddForce(Vec3 force) {
  if (Collider* c = BodyOwner()) PhysicsSystem::Current().World().AddForce(c->Body(), force);
}

// Held by the body rather than by this component, so it does not survive a Rebuild.
void Rigidbody::SetConstantForce(Vec3 force) {
  if (Collider* c = BodyOwner()) PhysicsSystem::Current().World().SetConstantForce(c->Body(), force);
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier) {
  if (Collider* c = BodyOwner()) {
    PhysicsSystem::Current().World().AddExplosionForce(c->Body(), force, centre, radius, upwardsModifier);
  }
}

Vec3 Rigidbody::Velocity() const {
  Collider* c = BodyOwner();
  return c != nullptr ? PhysicsSystem::Current().World().Velocity(c->Body()) : Vec3{0.0f};
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (Collider* c = BodyOwner()) PhysicsSystem::Current().World().SetVelocity(c->Body(), velocity);
}

// --- queries ----------------------------------------------------------------------

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask) {
  const auto hit = PhysicsSystem::Current().World().Raycast(origin, direction, maxDistance, layerMask);
  if (!hit) return std::nullopt;
  Component* c = EngineInternals::ResolveComponent(Engine::Current(), static_cast<std::uint32_t>(hit->user >> 32),
                                                    static_cast<std::uint32_t>(hit->user));
  // A handle that no longer resolves ends up null here and counts as a miss; the ray is not
  // continued behind it.
  auto* col = dynamic_cast<Collider*>(c);
  if (col == nullptr) return std::nullopt;
  return RaycastHit{hit->point, hit->normal, hit->distance, col->ObjectPtr(), col};
}

}  // namespace pasture
