#include "app/lab/TrollTactic.h"

#include "herding/DogManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "herding/TrollController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace pasture::lab {

namespace {

// A stray that a bark can still move: alone, and neither thrown, seized,
// dead nor gone home.
bool Movable(const SheepController& _sheep) {
  if (_sheep.IsGrouped()) return false;
  return _sheep.sheepStatus == SheepStatus::Staying || _sheep.sheepStatus == SheepStatus::MovingToPath;
}

// The warning shows, or has just run out, and the blow is still to come
// with time for the dog to run.
bool Warning(const TrollController& _troll) {
  using Status = TrollController::Status;
  return _troll.IsMarking() && _troll.status != Status::ATTACK_PHRASE;
}

}  // namespace

void TrollTactic::FindTrolls() {
  trolls_.clear();
  for (Object* obj : Engine::Current().AllObjects()) {
    if (TrollController* troll = obj->GetComponent<TrollController>()) trolls_.emplace_back(troll);
  }
}

std::optional<TrollDodge> TrollTactic::Choose(const std::function<bool(Vec3)>& _usable) {
  const Scene* scene = Engine::Current().Scenes().ActiveScene();
  const int handle = scene != nullptr ? scene->Handle() : -1;
  if (handle != scene_) {
    scene_ = handle;
    FindTrolls();
  }
  const SheepManager* flock = SheepManager::Instance;
  const DogManager* dogs = DogManager::Instance;
  if (trolls_.empty() || flock == nullptr || dogs == nullptr) return std::nullopt;
  std::optional<TrollDodge> best;
  float bestDepth = -1.0f;
  for (const Ref<TrollController>& entry : trolls_) {
    const TrollController* troll = entry.Get();
    if (troll == nullptr || !Warning(*troll)) continue;
    const Vec3 spot = troll->StrikePosition();
    const float reach = troll->attackPatterns[static_cast<std::size_t>(troll->currentPattern)].blastRadius;
    for (const Ref<SheepController>& other : flock->sheepList) {
      const SheepController* sheep = other.Get();
      if (sheep == nullptr || sheep->priority == 0 || !Movable(*sheep)) continue;
      const Vec3 at = sheep->Position();
      const float fromSpot = vec::FlatDistance(at, spot);
      // Deepest in the reach first: the one in most danger.
      const float depth = reach + kDangerMargin - fromSpot;
      if (depth <= 0.0f || depth <= bestDepth) continue;
      // Barked from the spot's side it flees outward, over the bark's reach
      // from the dog's point.
      const Vec3 outward = fromSpot > 1.0e-3f ? vec::Normalized(vec::Flat(at - spot)) : Vec3{1.0f, 0.0f, 0.0f};
      for (const float behind : kBehindDistances) {
        const Vec3 point = at - outward * behind;
        if (!_usable(point)) continue;
        const float range = std::clamp(reach + kClearance - fromSpot + behind, kShortestBark, dogs->barkingRange);
        best = TrollDodge{point, range};
        bestDepth = depth;
        break;
      }
    }
  }
  return best;
}

}  // namespace pasture::lab
