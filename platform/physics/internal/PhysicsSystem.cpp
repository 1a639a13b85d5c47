#include "platform/physics/PhysicsSystem.h"

#include "platform/physics/Colliders.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/internal/EngineInternals.h"

#include <algorithm>
#include <cstdlib>

namespace pasture {

PhysicsSystem::PhysicsSystem() { colliders_.reserve(1024); }

PhysicsSystem& PhysicsSystem::Current() {
  PhysicsSystem* system = Engine::Current().GetSystem<PhysicsSystem>();
  // Colliders cannot work without a world; an engine made without one is a
  // mistake of whoever assembled it, so say so instead of crashing blind.
  if (system == nullptr) {
    log::Error("a collider needs the physics system, which this engine was made without (AddStandardSystems)");
    std::abort();
  }
  return *system;
}

void PhysicsSystem::Add(Collider* collider) {
  if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) {
    colliders_.push_back(collider);
  }
}

void PhysicsSystem::Remove(Collider* collider) { std::erase(colliders_, collider); }

void PhysicsSystem::BeforeUpdate(float dt) {
  // Bodies that follow their objects: only those whose objects moved.
  for (Collider* c : colliders_) {
    if (world_.Kind(c->body_) == physics::BodyKind::Dynamic) continue;
    const std::uint64_t v = c->GetObject().TransformVersion();
    if (v == c->syncedVersion_) continue;
    world_.SetTransform(c->body_, c->GetObject().Position(), c->GetObject().Rotation());
    c->syncedVersion_ = v;
  }
  world_.Simulate(dt, [this](const physics::TriggerEvent& e) { Dispatch(e); });
  for (Collider* c : colliders_) {
    if (world_.Kind(c->body_) != physics::BodyKind::Dynamic) continue;
    Vec3 p;
    Quat r;
    if (!world_.GetTransform(c->body_, &p, &r)) continue;
    c->GetObject().SetPositionAndRotation(p, r);
    c->syncedVersion_ = c->GetObject().TransformVersion();
  }
}

namespace {

Collider* ColliderOf(std::uint64_t user) {
  Component* c = EngineInternals::ResolveComponent(Engine::Current(), static_cast<std::uint32_t>(user >> 32),
                                                    static_cast<std::uint32_t>(user));
  return dynamic_cast<Collider*>(c);
}

}  // namespace

void PhysicsSystem::Notify(Collider& self, Collider& other, physics::TriggerPhase phase) {
  TriggerContact contact;
  contact.object = other.ObjectPtr();
  contact.collider = &other;
  contact.layer = other.GetObject().Layer();
  contact.tag = other.GetObject().Tag();
  contact.ownCollider = &self;
  // Every component of the object hears it; copy, since a call-back may add more.
  std::vector<Component*>& comps = scratch_;
  comps.clear();
  for (const auto& c : self.GetObject().Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    switch (phase) {
      case physics::TriggerPhase::Enter: c->OnTriggerEnter(contact); break;
      case physics::TriggerPhase::Stay: c->OnTriggerStay(contact); break;
      case physics::TriggerPhase::Leave: c->OnTriggerExit(contact); break;
    }
  }
}

void PhysicsSystem::Dispatch(const physics::TriggerEvent& e) {
  Collider* trigger = ColliderOf(e.triggerUser);
  Collider* other = ColliderOf(e.otherUser);
  if (trigger == nullptr || other == nullptr) return;
  const ComponentRef otherRef(other);
  Notify(*trigger, *other, e.phase);
  // Two triggers get an event each; a plain body hears it from this one. The
  // first call-backs may have destroyed the other side's collider: look again.
  if (!other->isTrigger && otherRef.Get() != nullptr && ComponentRef(trigger).Get() != nullptr) {
    Notify(*other, *trigger, e.phase);
  }
}

}  // namespace pasture
