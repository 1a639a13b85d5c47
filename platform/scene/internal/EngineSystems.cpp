#include "platform/scene/EngineSystems.h"

#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsSystem.h"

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
