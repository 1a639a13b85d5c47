// PhysicsWorld on Bullet: body slots behind generation handles, fixed stepping,
// trigger reports read from the contact manifolds, and layer-filtered ray casts.
#include "platform/physics/Physics.h"
#include "platform/scene/FrameProfile.h"

#include "platform/files/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/ShapeBuilder.h"
#include "platform/physics/internal/TriggerPairs.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pasture::physics {
namespace {

// What the broadphase filter and ray filter need to know about a body, kept in
// its collision object's user index 2 so that they need no lookup.
constexpr int kRoleKindMask = 0x3;
// Sits just above the two kind bits, so kind and trigger flag can be read separately from one
// integer.
constexpr int kRoleTrigger = 0x4;
// Trigger overlaps kept from a step to the next without growing the lists
// mid-stage (a stage's flock, dogs and enemies in its volumes); more only
// when a scene exceeds it.
constexpr std::size_t kReservedTriggerPairs = 1024;

// SetKinematic must store a new value whenever the kind changes, or the filters below go on
// judging the body by its old kind.
int Role(BodyKind kind, bool trigger) { return static_cast<int>(kind) | (trigger ? kRoleTrigger : 0); }
BodyKind RoleKind(const btCollisionObject* o) {
  return static_cast<BodyKind>(o->getUserIndex2() & kRoleKindMask);
}
bool RoleTrigger(const btCollisionObject* o) { return (o->getUserIndex2() & kRoleTrigger) != 0; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet multiplies motion by this factor per axis: locking only y gives (1, 0, 1).
btVector3 Unlocked(const AxisLocks& locks) {
  return {locks.x ? 0.0f : 1.0f, locks.y ? 0.0f : 1.0f, locks.z ? 0.0f : 1.0f};
}

// Only pairs that can matter reach the narrow phase: a dynamic body against
// anything, or a trigger against anything that is not static like itself. The
// many kinematic actors never test against each other or the terrain.
struct PairFilter final : btOverlapFilterCallback {
  // With this callback set, Bullet's pair cache no longer compares groups and masks, so layers do
  // not decide which bodies collide. Two static bodies are rejected even if both are triggers,
  // while a kinematic trigger is paired with static and kinematic bodies alike.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodyKind ka = RoleKind(a);
    const BodyKind kb = RoleKind(b);
    if (ka == BodyKind::Static && kb == BodyKind::Static) return false;
    if (ka == BodyKind::Dynamic || kb == BodyKind::Dynamic) return true;
    return RoleTrigger(a) || RoleTrigger(b);
  }
};

// Wakes sleeping dynamic bodies in a box, for when what held them up goes away.
struct WakeInBox final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // activate(true) overrides Bullet's own check for static and kinematic objects, so the kind
    // has to be tested here.
    if (RoleKind(o) == BodyKind::Dynamic) o->activate(true);
    return true;
  }
};

// Finds the nearest hit that is on a wanted layer and is not a trigger. The proxy's filter group
// holds the layer bit that AddToWorld passed in; the cast to unsigned keeps the test right when
// that bit is the sign bit.
struct LayerRay final : btCollisionWorld::ClosestRayResultCallback {
  LayerRay(const btVector3& from, const btVector3& to, std::uint32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) return false;
    return !RoleTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  std::uint32_t layerMask;
};

// One reusable place for a body. The generation goes up when its body is destroyed, which makes
// old handles to the slot stale; it starts at 1 because 0 marks a handle to nothing.
struct BodySlot {
  std::uint32_t generation = 1;
  bool alive = false;
  bool enabled = false;
  bool trigger = false;
  bool useGravity = true;
  bool inForceList = false;
  // Stays as it was at creation, while `kind` follows SetKinematic. A body created static can
  // therefore be told apart and is refused a switch.
  BodyKind createdKind = BodyKind::Static;
  BodyKind kind = BodyKind::Static;
  int layer = 0;
  std::uint64_t user = 0;
  // Mass and inertia are kept here while the body is kinematic and Bullet holds zero for both, so
  // that SetKinematic can restore them.
  float mass = 0.0f;
  Vec3 centre{0.0f};
  btVector3 localInertia{0.0f, 0.0f, 0.0f};
  btVector3 linearFactor{1.0f, 1.0f, 1.0f};
  // Sum of AddForce calls since the last step, used up by the next one; constantForce stays until
  // it is replaced.
  Vec3 pendingForce{0.0f};
  Vec3 constantForce{0.0f};
  ShapeStorage shape;
  std::unique_ptr<btRigidBody> body;  // after `shape`, which it points into
};

// Returns the reason for refusal, or an empty string when the description can be used. Create runs
// it before touching a slot, so a refused body leaves the world unchanged.
std::string CheckDesc(const BodyDesc& d) {
  if (std::string why = CheckShape(d.shape, d.kind); !why.empty()) return why;
  if (!Finite(d.position)) return "position is not finite";
  // Any length but a vanishing one will do, because Create normalizes the rotation.
  const float rotLength = glm::length(glm::vec4(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w));
  if (!std::isfinite(rotLength) || rotLength < 1e-6f) return "rotation is not a usable quaternion";
  if (d.layer < 0 || d.layer >= kLayerCount) return "layer " + std::to_string(d.layer) + " outside 0..31";
  // Kinematic bodies need a real mass as well, since SetKinematic may later turn them dynamic with
  // it.
  if (d.kind != BodyKind::Static && (!std::isfinite(d.mass) || !(d.mass > 0.0f))) {
    return "mass must be > 0";
  }
  // NaN fails both comparisons and is refused along with values out of range.
  const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
  if (!unit(d.linearDamping) || !unit(d.angularDamping)) return "damping must be within 0..1";
  return {};
}

// All or nothing: a fixedStep of 0.2 exceeds the 0.1 limit, and then gravity and the step limit
// fall back to their defaults too.
WorldSettings CheckedSettings(const WorldSettings& s) {
  const bool ok = std::isfinite(s.fixedStep) && s.fixedStep > 0.0f && s.fixedStep <= 0.1f &&
                  s.maxStepsPerCall >= 1 && s.maxStepsPerCall <= 64 && Finite(s.gravity);
  if (ok) return s;
  log::Errorf("physics: world settings out of range (fixedStep %g, maxStepsPerCall %d); using defaults",
              static_cast<double>(s.fixedStep), s.maxStepsPerCall);
  return WorldSettings{};
}

}  // namespace

// Owns the Bullet world and the slots. A slot's index is also its body's Bullet user index, which
// is how manifolds and ray hits lead back to the slot. Members are built in order of declaration,
// so whatever `world` is given must be declared before it.
struct PhysicsWorld::Impl {
  explicit Impl(const WorldSettings& s)
      : settings(CheckedSettings(s)),
        dispatcher(&config),
        world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(ToBt(settings.gravity));
    // Static bodies refresh their bounds when moved; everything else that moves is active.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    pairs.Reserve(kReservedTriggerPairs);
    // Each pair reports to both sides when both are triggers.
    events.reserve(2 * kReservedTriggerPairs);
  }

  // `slots` is declared after `world` and so destroyed before it; without this loop the world
  // would still point at freed bodies.
  ~Impl() {
    for (BodySlot& slot : slots) {
      if (slot.alive && slot.enabled) world.removeRigidBody(slot.body.get());
    }
  }

  // Resolves a handle, or gives null when it is empty, out of range or stale: after the body at
  // index 7, generation 2 is destroyed the slot is at generation 3 and the old handle fails. Do
  // not keep the pointer across Create, which may grow `slots` and move its elements.
  BodySlot* Find(BodyHandle h) {
    if (h.generation == 0 || h.index >= slots.size()) return nullptr;
    BodySlot& slot = slots[h.index];
    return slot.alive && slot.generation == h.generation ? &slot : nullptr;
  }
  const BodySlot* Find(BodyHandle h) const { return const_cast<Impl*>(this)->Find(h); }

  // Gate for forces and velocities, which static and kinematic bodies refuse.
  BodySlot* FindDynamic(BodyHandle h) {
    BodySlot* slot = Find(h);
    return slot != nullptr && slot->kind == BodyKind::Dynamic ? slot : nullptr;
  }

  BodyHandle HandleOf(std::uint32_t index) const { return {index, slots[index].generation}; }

  void AddToWorld(BodySlot& slot) {
    btRigidBody* rb = slot.body.get();
    // The layer goes in as the filter group for LayerRay to read. The mask of -1 excludes nothing,
    // as PairFilter decides about pairs.
    world.addRigidBody(rb, static_cast<int>(LayerBit(slot.layer)), -1);
    switch (slot.kind) {
      case BodyKind::Kinematic:
        // Bullet only derives a kinematic body's velocity while it is awake.
        rb->forceActivationState(DISABLE_DEACTIVATION);
        // Both poses start equal, so entering the world does not itself produce a velocity.
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        break;
      case BodyKind::Dynamic:
        // Has to be forced: a body that was kinematic still has DISABLE_DEACTIVATION, which a
        // plain activate leaves in place, and it would never fall asleep again.
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
        break;
      case BodyKind::Static:
        break;
    }
  }

  // Wakes the neighbours while the bounds are still those of the body being removed, then drops
  // its trigger overlaps. SetKinematic does not come through here because it wants those overlaps
  // kept.
  void RemoveFromWorld(std::uint32_t index) {
    BodySlot& slot = slots[index];
    WakeAround(*slot.body);
    world.removeRigidBody(slot.body.get());
    pairs.Forget(index);
  }

  // Uses the bounds at the body's current pose, so a move that should disturb both places needs a
  // call before and one after.
  void WakeAround(const btRigidBody& rb) {
    btVector3 lo;
    btVector3 hi;
    rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
    WakeInBox wake;
    broadphase.aabbTest(lo, hi, wake);
  }

  // Bullet turns the acceleration into a force using the mass the body has at that moment, so a
  // change of mass must come before this call.
  void ApplyGravity(BodySlot& slot) {
    slot.body->setGravity(slot.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  }

  // The flag keeps a slot in the list at most once however many forces are added; a second entry
  // would outlive the flag's bookkeeping in ApplyForces.
  void QueueForce(std::uint32_t index) {
    BodySlot& slot = slots[index];
    if (!slot.inForceList) {
      slot.inForceList = true;
      forced.push_back(index);
    }
  }

  // Runs before each fixed step, because Bullet clears applied forces once a step is done. A
  // pending force is cleared even if the body is disabled or no longer dynamic, so it is dropped
  // rather than saved up; a constant force waits in the list until it can act again.
  void ApplyForces() {
    for (std::size_t i = 0; i < forced.size();) {
      BodySlot& slot = slots[forced[i]];
      const Vec3 total = slot.pendingForce + slot.constantForce;
      slot.pendingForce = Vec3{0.0f};
      if (slot.enabled && slot.kind == BodyKind::Dynamic && total != Vec3{0.0f}) {
        slot.body->applyCentralForce(ToBt(total));
        // A sleeping body is not integrated and would ignore the force.
        slot.body->activate(true);
      }
      if (slot.constantForce == Vec3{0.0f}) {
        slot.inForceList = false;
        // Swap with the last and do not advance: from {4, 7, 9}, removing 4 leaves {9, 7}, and 9
        // must still get its turn at this index.
        forced[i] = forced.back();
        forced.pop_back();
      } else {
        ++i;
      }
    }
  }

  // Reads the overlaps of the step just taken and lets `pairs` compare them with the step before,
  // which yields the Enter, Stay and Leave phases.
  void CollectTriggerEvents() {
    events.clear();
    pairs.BeginStep();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (!RoleTrigger(a) && !RoleTrigger(b)) continue;
      if (RoleKind(a) == BodyKind::Static && RoleKind(b) == BodyKind::Static) continue;
      // Manifolds keep points a little apart too; only penetration counts as overlap.
      bool touching = false;
      for (int j = 0; j < m->getNumContacts() && !touching; ++j) {
        touching = m->getContactPoint(j).getDistance() <= 0.0f;
      }
      if (touching) {
        pairs.Add(static_cast<std::uint32_t>(a->getUserIndex()), static_cast<std::uint32_t>(b->getUserIndex()));
      }
    }
    pairs.EndStep([this](TriggerPhase phase, std::uint32_t x, std::uint32_t y) {
      // One event per trigger side. Trigger 2 touching trigger 5 gives events for (2, 5) and (5,
      // 2); with a plain body 5 only the first is made.
      if (slots[x].trigger) events.push_back(MakeEvent(phase, x, y));
      if (slots[y].trigger) events.push_back(MakeEvent(phase, y, x));
    });
  }

  // Copies the values out of the slots, since a callback may create or destroy bodies before the
  // event's turn comes. The handles let DeliverEvents find out.
  TriggerEvent MakeEvent(TriggerPhase phase, std::uint32_t trigger, std::uint32_t other) const {
    TriggerEvent e;
    e.phase = phase;
    e.trigger = HandleOf(trigger);
    e.other = HandleOf(other);
    e.triggerUser = slots[trigger].user;
    e.otherUser = slots[other].user;
    e.otherLayer = slots[other].layer;
    return e;
  }

  void DeliverEvents(const TriggerCallback& onTrigger) {
    if (!onTrigger) return;
    // Callbacks cannot change `events` during this loop: it is refilled only from within Simulate,
    // which turns down nested calls.
    for (const TriggerEvent& e : events) {
      // The callback may already have destroyed or disabled either side.
      const BodySlot* t = Find(e.trigger);
      const BodySlot* o = Find(e.other);
      if (t == nullptr || o == nullptr || !t->enabled || !o->enabled) continue;
      onTrigger(e);
    }
  }

  WorldSettings settings;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // before `world`, whose pair cache points at it
  btDiscreteDynamicsWorld world;

  // Grows but never shrinks, so indices stay good. Slots may move in memory, yet each btRigidBody
  // has its own allocation and Bullet's pointers to it hold.
  std::vector<BodySlot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t liveCount = 0;
  std::vector<std::uint32_t> forced;  // slots with a force to apply next step
  TriggerPairs pairs;
  std::vector<TriggerEvent> events;
  // Time handed to Simulate that has not been stepped yet.
  float accumulator = 0.0f;
  std::uint64_t stepCount = 0;
  bool simulating = false;
};

PhysicsWorld::PhysicsWorld(const WorldSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const WorldSettings& PhysicsWorld::Settings() const { return impl_->settings; }

BodyHandle PhysicsWorld::Create(const BodyDesc& desc) {
  if (const std::string why = CheckDesc(desc); !why.empty()) {
    log::Errorf("physics: body refused (user %llu): %s", static_cast<unsigned long long>(desc.user),
                why.c_str());
    return {};
  }
  Impl& w = *impl_;
  std::uint32_t index;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.slots.size());
    w.slots.emplace_back();
    // Room for every slot on the free list, so that destroying a body never allocates.
    if (w.freeSlots.capacity() < w.slots.capacity()) w.freeSlots.reserve(w.slots.capacity());
  }
  BodySlot& slot = w.slots[index];
  slot.alive = true;
  // A body described as disabled is built in full but stays out of the world until SetEnabled.
  slot.enabled = desc.enabled;
  slot.trigger = desc.isTrigger;
  slot.useGravity = desc.useGravity;
  slot.createdKind = desc.kind;
  slot.kind = desc.kind;
  slot.layer = desc.layer;
  slot.user = desc.user;
  slot.mass = desc.kind == BodyKind::Static ? 0.0f : desc.mass;
  slot.centre = desc.shape.centre;
  slot.pendingForce = Vec3{0.0f};
  slot.constantForce = Vec3{0.0f};
  slot.shape = BuildShape(desc.shape);
  slot.localInertia = btVector3(0, 0, 0);
  // Worked out for kinematic bodies too, although Bullet gets zero below, so that the values are
  // ready if SetKinematic makes them dynamic.
  if (desc.kind != BodyKind::Static) slot.shape.shape->calculateLocalInertia(slot.mass, slot.localInertia);

  const bool dynamic = desc.kind == BodyKind::Dynamic;
  // Zero mass is how Bullet marks a body that forces do not move. There is no motion state, so
  // poses are read from and written to the body directly.
  btRigidBody::btRigidBodyConstructionInfo info(dynamic ? slot.mass : 0.0f, nullptr, slot.shape.shape.get(),
                                                dynamic ? slot.localInertia : btVector3(0, 0, 0));
  info.m_startWorldTransform =
      CentreTransform(desc.position, glm::normalize(desc.rotation), desc.shape.centre);
  info.m_linearDamping = desc.linearDamping;
  info.m_angularDamping = desc.angularDamping;
  slot.body = std::make_unique<btRigidBody>(info);

  btRigidBody& rb = *slot.body;
  int flags = rb.getCollisionFlags();
  if (desc.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.setUserIndex(static_cast<int>(index));
  rb.setUserIndex2(Role(desc.kind, desc.isTrigger));
  // Without this flag addRigidBody would give a dynamic body the world's gravity each time it
  // enters, undoing useGravity = false.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  slot.linearFactor = Unlocked(desc.freezePosition);
  rb.setLinearFactor(slot.linearFactor);
  rb.setAngularFactor(Unlocked(desc.freezeRotation));
  w.ApplyGravity(slot);

  if (slot.enabled) w.AddToWorld(slot);
  ++w.liveCount;
  return {index, slot.generation};
}

// Stale or empty handles are ignored, so destroying twice does no harm. The body leaves the world
// and the force list before its slot is emptied and can be handed out again.
void PhysicsWorld::Destroy(BodyHandle body) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(body);
  if (slot == nullptr) return;
  if (slot->enabled) w.RemoveFromWorld(body.index);
  if (slot->inForceList) std::erase(w.forced, body.index);
  // The body goes first because it points into the shape.
  slot->body.reset();
  slot->shape = ShapeStorage{};
  slot->alive = false;
  slot->enabled = false;
  slot->inForceList = false;
  // On wrap-around 0 is skipped, as Find treats it as no body.
  if (++slot->generation == 0) slot->generation = 1;
  w.freeSlots.push_back(body.index);
  --w.liveCount;
}

bool PhysicsWorld::IsValid(BodyHandle body) const { return impl_->Find(body) != nullptr; }

std::size_t PhysicsWorld::BodyCount() const { return impl_->liveCount; }

// False means there is no such body; asking for the state it already has counts as success. A
// disabled body keeps its pose, mass and constant force.
bool PhysicsWorld::SetEnabled(BodyHandle body, bool enabled) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(body);
  if (slot == nullptr) return false;
  if (slot->enabled == enabled) return true;
  slot->enabled = enabled;
  if (enabled) {
    w.AddToWorld(*slot);
  } else {
    w.RemoveFromWorld(body.index);
  }
  return true;
}

bool PhysicsWorld::IsEnabled(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr && slot->enabled;
}

// An unknown handle also reads as Static, so use IsValid where the difference matters.
BodyKind PhysicsWorld::Kind(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr ? slot->kind : BodyKind::Static;
}

std::uint64_t PhysicsWorld::User(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr ? slot->user : 0;
}

int PhysicsWorld::Layer(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr ? slot->layer : 0;
}

// Takes the pose of the body origin. Moving a static body wakes what rested on it at the old place
// and what it meets at the new one. A non-finite position or a rotation of almost no length is
// refused and the old pose stays.
bool PhysicsWorld::SetTransform(BodyHandle body, Vec3 position, Quat rotation) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(body);
  if (slot == nullptr) return false;
  const float rotLength = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
  if (!Finite(position) || !std::isfinite(rotLength) || rotLength < 1e-6f) {
    log::Warningf("physics: SetTransform refused a non-finite pose (user %llu)",
                  static_cast<unsigned long long>(slot->user));
    return false;
  }
  btRigidBody& rb = *slot->body;
  // The length is known to be usable here, so (0, 0, 0, 2) becomes (0, 0, 0, 1).
  const btTransform t = CentreTransform(position, rotation / rotLength, slot->centre);
  if (slot->enabled && slot->kind == BodyKind::Static) w.WakeAround(rb);
  rb.setWorldTransform(t);
  // A kinematic body keeps its last stepped pose here: Bullet derives its
  // velocity from the difference at the next step.
  if (slot->kind != BodyKind::Kinematic) rb.setInterpolationWorldTransform(t);
  if (slot->enabled) {
    // The world does not refresh the bounds of inactive bodies by itself, so without this a moved
    // static body would still be found at its old place.
    w.world.updateSingleAabb(&rb);
    if (slot->kind != BodyKind::Kinematic) w.WakeAround(rb);
    if (slot->kind == BodyKind::Dynamic) rb.activate(true);
  }
  return true;
}

// Gives the pose after the last full step, not blended with time left in the accumulator. Either
// output pointer may be null.
bool PhysicsWorld::GetTransform(BodyHandle body, Vec3* position, Quat* rotation) const {
  const BodySlot* slot = impl_->Find(body);
  if (slot == nullptr) return false;
  BodyPose(slot->body->getWorldTransform(), slot->centre, position, rotation);
  return true;
}

Vec3 PhysicsWorld::Velocity(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr ? FromBt(slot->body->getLinearVelocity()) : Vec3{0.0f};
}

Vec3 PhysicsWorld::AngularVelocity(BodyHandle body) const {
  const BodySlot* slot = impl_->Find(body);
  return slot != nullptr ? FromBt(slot->body->getAngularVelocity()) : Vec3{0.0f};
}

bool PhysicsWorld::SetVelocity(BodyHandle body, Vec3 velocity) {
  BodySlot* slot = impl_->FindDynamic(body);
  if (slot == nullptr || !Finite(velocity)) return false;
  // Bullet stores the velocity as given, so locked axes are zeroed here: (3, 5, 0) with y locked
  // becomes (3, 0, 0).
  slot->body->setLinearVelocity(ToBt(velocity) * slot->linearFactor);
  slot->body->activate(true);
  return true;
}

bool PhysicsWorld::SetAngularVelocity(BodyHandle body, Vec3 radiansPerSecond) {
  BodySlot* slot = impl_->FindDynamic(body);
  if (slot == nullptr || !Finite(radiansPerSecond)) return false;
  slot->body->setAngularVelocity(ToBt(radiansPerSecond) * slot->body->getAngularFactor());
  slot->body->activate(true);
  return true;
}

// Switches between kinematic and dynamic; a body created static is refused. It starts again at
// rest in its current pose, with velocities and pending forces dropped. The constant force is
// kept, and ApplyForces passes over it while the body is kinematic.
bool PhysicsWorld::SetKinematic(BodyHandle body, bool kinematic) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(body);
  if (slot == nullptr) return false;
  if (slot->createdKind == BodyKind::Static) {
    log::Warningf("physics: SetKinematic on a static body (user %llu)",
                  static_cast<unsigned long long>(slot->user));
    return false;
  }
  const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  if (slot->kind == kind) return true;

  // Bullet settles a body's kind when it enters the world (and the broadphase
  // filter when pairs form), so the body goes out and comes back. Its trigger
  // overlaps are kept: they carry on as Stay if they still hold.
  btRigidBody& rb = *slot->body;
  if (slot->enabled) w.world.removeRigidBody(&rb);
  slot->kind = kind;
  int flags = rb.getCollisionFlags();
  if (kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // A body made kinematic was made with no mass, which Bullet also marks as
    // static: without clearing that too it would never move again.
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb.setMassProps(slot->mass, slot->localInertia);
  }
  // Must follow setMassProps, which sets or clears the static flag on its own according to the
  // mass.
  rb.setCollisionFlags(flags);
  rb.setUserIndex2(Role(kind, slot->trigger));
  rb.updateInertiaTensor();
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  slot->pendingForce = Vec3{0.0f};
  w.ApplyGravity(*slot);
  if (slot->enabled) w.AddToWorld(*slot);
  return true;
}

bool PhysicsWorld::SetUseGravity(BodyHandle body, bool useGravity) {
  BodySlot* slot = impl_->Find(body);
  // A kinematic body accepts the setting, which takes effect once it turns dynamic.
  if (slot == nullptr || slot->createdKind == BodyKind::Static) return false;
  slot->useGravity = useGravity;
  impl_->ApplyGravity(*slot);
  if (slot->kind == BodyKind::Dynamic) slot->body->activate(true);
  return true;
}

// Only collects the force. Calls of 10 and 5 along one axis act as 15 during the next fixed step,
// whether that comes in this frame or a later one, and not in further steps of the same Simulate.
bool PhysicsWorld::AddForce(BodyHandle body, Vec3 force) {
  BodySlot* slot = impl_->FindDynamic(body);
  if (slot == nullptr) return false;
  if (!Finite(force)) {
    log::Warningf("physics: AddForce refused a non-finite force (user %llu)",
                  static_cast<unsigned long long>(slot->user));
    return false;
  }
  slot->pendingForce += force;
  impl_->QueueForce(body.index);
  return true;
}

bool PhysicsWorld::SetConstantForce(BodyHandle body, Vec3 force) {
  BodySlot* slot = impl_->FindDynamic(body);
  if (slot == nullptr) return false;
  if (!Finite(force)) {
    log::Warningf("physics: SetConstantForce refused a non-finite force (user %llu)",
                  static_cast<unsigned long long>(slot->user));
    return false;
  }
  slot->constantForce = force;
  // Zero needs no entry; if the slot is already listed, ApplyForces takes it out at the next step.
  if (force != Vec3{0.0f}) impl_->QueueForce(body.index);
  return true;
}

// Pushes the body away from a point with a strength that falls linearly to zero at `radius`: force
// 500, radius 10 and distance 4 give 500 * 0.6 = 300. A radius of zero or less means no falloff
// and no limit. Returns false when the body is out of reach.
bool PhysicsWorld::AddExplosionForce(BodyHandle body, float force, Vec3 centre, float radius,
                                     float upwardsModifier) {
  BodySlot* slot = impl_->FindDynamic(body);
  if (slot == nullptr) return false;
  if (!std::isfinite(force) || !Finite(centre) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    log::Warningf("physics: AddExplosionForce refused non-finite input (user %llu)",
                  static_cast<unsigned long long>(slot->user));
    return false;
  }
  Vec3 position;
  BodyPose(slot->body->getWorldTransform(), slot->centre, &position, nullptr);
  const float distance = vec::Distance(centre, position);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (distance >= radius) return false;
    scale = 1.0f - distance / radius;
  }
  // Lowering the source tilts the push upwards: with the centre at the origin and a modifier of 2,
  // a body at (2, 0, 0) is pushed along (2, 2, 0). The falloff still uses the true centre.
  const Vec3 from = centre - Vec3{0.0f, upwardsModifier, 0.0f};
  const Vec3 away = FromBt(slot->body->getCenterOfMassPosition()) - from;
  const float length = vec::Length(away);
  // A body right at the source has no direction of its own, and dividing by its length would give
  // NaN.
  const Vec3 direction = length > 1e-5f ? away / length : vec::Up;
  return AddForce(body, direction * (force * scale));
}

// Saves up frame time and spends it in fixed steps, returning how many were taken. With a step of
// 0.02, a dt of 0.05 runs two and keeps 0.01; another 0.05 then runs three. Negative or non-finite
// dt is ignored, since it would spoil the accumulator for later calls.
int PhysicsWorld::Simulate(float dt, const TriggerCallback& onTrigger) {
  Impl& w = *impl_;
  if (w.simulating) {
    log::Error("physics: Simulate called from a trigger callback; ignored");
    return 0;
  }
  if (!std::isfinite(dt) || dt < 0.0f) {
    log::Warningf("physics: Simulate ignored dt %g", static_cast<double>(dt));
    return 0;
  }
  const float step = w.settings.fixedStep;
  // A little slack so that frames of exactly one step never come up short by rounding.
  const float slack = step * 1e-4f;
  w.simulating = true;
  w.accumulator += dt;
  int steps = 0;
  while (w.accumulator + slack >= step) {
    if (steps == w.settings.maxStepsPerCall) {
      // At the limit the whole steps still owed are dropped and the fraction kept, so a long frame
      // slows the world instead of burdening later frames. Step 0.02, limit 5 and dt 0.25 leave
      // 0.15 after five steps, cut to about 0.01.
      w.accumulator = std::fmod(w.accumulator, step);
      break;
    }
    // The slack may start a step with slightly less than `step` saved, which would leave a
    // negative rest.
    w.accumulator = std::max(0.0f, w.accumulator - step);
    w.ApplyForces();
    // Zero substeps makes Bullet advance by exactly this time once, without keeping an accumulator
    // of its own beside ours.
    w.world.stepSimulation(step, 0, step);
    ++w.stepCount;
    ++steps;
    w.CollectTriggerEvents();
    // Delivered after each step rather than at the end, so what a callback changes already counts
    // in the next step of this call.
    w.DeliverEvents(onTrigger);
  }
  w.simulating = false;
  return steps;
}

std::uint64_t PhysicsWorld::StepCount() const { return impl_->stepCount; }

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            std::uint32_t layerMask) const {
  // Static, so the profile slot is registered once and not per ray.
  static const ProfileSlot querySlot = FrameProfile::Register("physics");
  const ProfileScope scope(querySlot);
  const float length = vec::Length(direction);
  if (!Finite(origin) || !std::isfinite(length) || length < 1e-6f || !std::isfinite(maxDistance)) {
    log::Warning("physics: Raycast needs a finite origin, a non-zero direction and a finite distance");
    return std::nullopt;
  }
  // Valid requests that cannot hit anything return quietly, unlike the malformed input above.
  if (maxDistance <= 0.0f || layerMask == 0) return std::nullopt;
  const btVector3 from = ToBt(origin);
  // The direction need not be a unit vector: (0, 0, 2) with maxDistance 10 is multiplied by 5 and
  // ends 10 units away.
  const btVector3 to = ToBt(origin + direction * (maxDistance / length));
  LayerRay ray(from, to, layerMask);
  impl_->world.rayTest(from, to, ray);
  if (!ray.hasHit()) return std::nullopt;
  RayHit hit;
  hit.point = FromBt(ray.m_hitPointWorld);
  hit.normal = vec::Normalized(FromBt(ray.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the ray, so 0.25 of a maxDistance of 10 is 2.5.
  hit.distance = ray.m_closestHitFraction * maxDistance;
  hit.body = impl_->HandleOf(static_cast<std::uint32_t>(ray.m_collisionObject->getUserIndex()));
  hit.user = impl_->slots[hit.body.index].user;
  return hit;
}

}  // namespace pasture::physics
