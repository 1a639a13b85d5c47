/*
 * Waits out `startTime`, then queues the commands on the active dog as paths. `given` and
 * `calledOff` each end the waiting for good, so at most one of them is ever set.
 */
#include "app/lab/sandbox/SandboxDemo.h"

#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/TouchManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(SandboxDemo);

void SandboxDemo::Fields(FieldVisitor& v) {
  v("startTime", startTime);
  v("commands", commands);
}

void SandboxDemo::Start() { startedAt = Engine::Current().Time(); }

void SandboxDemo::Update() {
  if (given || calledOff) return;
  const TouchManager* touch = TouchManager::Instance;
  // Tested before the clock, so a touch on the very frame the round falls due still wins.
  if (touch != nullptr && touch->TouchOn()) {
    calledOff = true;
    return;
  }
  if (Engine::Current().Time() - startedAt >= static_cast<double>(startTime)) Give();
}

void SandboxDemo::Give() {
  // Set before the checks below, so a round that finds no usable dog is spent, not tried again
  // each frame.
  given = true;
  DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr || commands.empty()) return;
  const int index = dogs->ActiveIndex();
  if (index < 0 || index >= dogs->DogCount()) return;
  DogController* dog = dogs->dogList[static_cast<std::size_t>(index)].Get();
  if (dog == nullptr) return;
  for (const Command& c : commands) {
    dog->AddPath(c.position, DogManager::kCommandRange, dogs->BarkingPowerFor(c.pressTime), false);
  }
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::SetPath);
}

}  // namespace pasture
