/*
 * Picks the ground point a dog should press to open the bridge that holds up the shepherd.
 * PointToPress gathers the bridges on its first call and reuses them until NewStage, which
 * therefore has to be called whenever the stage changes.
 */
#include "app/lab/SwitchTactic.h"

#include "herding/BridgeController.h"
#include "herding/DogController.h"
#include "herding/GroundFollower.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace pasture::lab {

void SwitchTactic::NewStage() {
  found_ = false;
  bridges_.clear();
}

void SwitchTactic::FindBridges() {
  found_ = true;
  for (Object* obj : Engine::Current().AllObjects()) {
    if (BridgeController* bridge = obj->GetComponent<BridgeController>()) bridges_.emplace_back(bridge);
  }
}

std::optional<Vec3> SwitchTactic::PointToPress(const DogController& _dog) {
  if (!found_) FindBridges();
  if (bridges_.empty()) return std::nullopt;
  const SheepManager* flock = SheepManager::Instance;
  const auto* shepherd = flock != nullptr ? dynamic_cast<const ShephardController*>(flock->Shephard()) : nullptr;
  // He waits only while part of his way is held behind a cut.
  if (shepherd == nullptr || shepherd->HeldRoute().empty()) return std::nullopt;
  // The first bridge to pass all the tests wins, in the order the objects were found.
  for (const Ref<BridgeController>& entry : bridges_) {
    const BridgeController* bridge = entry.Get();
    if (bridge == nullptr || bridge->Walkable() || bridge->existCount > 0) continue;
    if (bridge->status == BridgeStatus::Finished) continue;
    const Object* deck = bridge->bridgeGraphicObject.Get();
    // The shepherd's distance is measured from the deck, while the tap goes to the bridge object's
    // own position.
    const Vec3 near = deck != nullptr ? deck->Position() : bridge->Position();
    if (vec::FlatDistance(near, shepherd->Position()) > kWaitReach) continue;
    Vec3 plate = bridge->Position();
    // The dog is on this one already; another bridge may still need it.
    if (vec::FlatDistance(plate, _dog.Position()) < kOnSwitch) continue;
    float groundHeight = 0.0f;
    if (GroundFollower::GroundHeightAt(plate, groundHeight)) plate.y = groundHeight;
    return plate;
  }
  return std::nullopt;
}

}  // namespace pasture::lab
