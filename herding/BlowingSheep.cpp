/*
 * Keeps a fixed table of walking sheep, each with the speed it has gained so far. A stay call
 * finds the sheep's slot or claims a free one, adds one step of acceleration and moves the sheep;
 * the exit call frees the slot. Sheep with a non-kinematic body bypass the table.
 */
#include "herding/BlowingSheep.h"

#include "herding/ActorLayer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(BlowingSheep);

BlowingSheep::Carried* BlowingSheep::Find(const Object& _sheep) {
  for (Carried& c : carried) {
    if (c.sheep.Get() == &_sheep) return &c;
  }
  return nullptr;
}

Vec3 BlowingSheep::CarriedVelocity(const Object& _sheep) const {
  for (const Carried& c : carried) {
    if (c.sheep.Get() == &_sheep) return c.velocity;
  }
  return vec::Zero;
}

void BlowingSheep::OnTriggerStay(const TriggerContact& _contact) {
  if (_contact.layer != ActorLayer::kSheep || _contact.object == nullptr) return;
  Object& sheep = *_contact.object;
  Rigidbody* body = sheep.GetComponent<Rigidbody>();
  if (body == nullptr) return;
  const Vec3 force = GetObject().Forward() * kForce;
  if (!body->isKinematic) {
    body->AddForce(force);
    return;
  }
  // A walking sheep: this call comes once per physics step.
  Carried* c = Find(sheep);
  if (c == nullptr) {
    for (Carried& free : carried) {
      if (!free.sheep) {
        free.sheep = &sheep;
        free.velocity = vec::Zero;
        c = &free;
        break;
      }
    }
    // With every slot taken the sheep is not moved, but its next stay call tries again.
    if (c == nullptr) return;
  }
  const float step = PhysicsSystem::Current().World().Settings().fixedStep;
  // The floor avoids dividing by a zero mass. With mass 2 and a step of 0.02 s, the first call
  // adds 8 / 2 * 0.02 = 0.08 wu/s and moves the sheep 0.0016 wu.
  const float mass = std::max(body->mass, 1.0e-3f);
  c->velocity += force / mass * step;
  sheep.SetPosition(sheep.Position() + c->velocity * step);
}

void BlowingSheep::OnTriggerExit(const TriggerContact& _contact) {
  if (_contact.object == nullptr) return;
  if (Carried* c = Find(*_contact.object)) {
    c->sheep = nullptr;
    c->velocity = vec::Zero;
  }
}

}  // namespace pasture
