#include "platform/EngineSystems.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/NavAgent.h"
#include "platform/PhysicsSystem.h"

#include <memory>

namespace pasture {

void AddStandardSystems(Engine& engine) {
  // Physics first: the trigger call-backs of its fixed steps come before any
  // other system's frame work, and navigation moves its obstacles after them.
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  engine.AddSystem(std::make_unique<NavigationSystem>());
  engine.AddSystem(std::make_unique<AudioSystem>());
}

}  // namespace pasture
