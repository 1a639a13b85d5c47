// An engine with the game's standard systems (physics, navigation, audio),
// as the programs assemble it, for tests whose objects collide, walk the
// navigation mesh or make sounds. Tests of the engine alone make a bare Engine.
#pragma once

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"

namespace pasture::testsupport {

class StandardEngine : public Engine {
 public:
  StandardEngine() { AddStandardSystems(*this); }
};

}  // namespace pasture::testsupport
