#include "herding/CameraFocusController.h"

#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(CameraFocusController);

void CameraFocusController::Fields(FieldVisitor& v) {
  v("shephard", shephard);
  v("strayRange", strayRange);
  v("flockRange", flockRange);
  v("lookAhead", lookAhead);
  v("frameWidth", frameWidth);
  v("frameDepth", frameDepth);
  v("maxLead", maxLead);
  v("followRate", followRate);
}

Vec3 CameraFocusController::Aim() const {
  const Object* leader = shephard.Get();
  if (leader == nullptr) return GetObject().Position();
  const Vec3 home = leader->Position();
  // The flat box round everything to be seen, its middle the aim: first
  // what must be seen (the shepherd, the way ahead, the flock to its tail,
  // the active dog), then the strays that still fit in the picture.
  float minX = home.x, maxX = home.x, minZ = home.z, maxZ = home.z;
  auto near = [&](Vec3 _p, float _range) { return std::hypot(_p.x - home.x, _p.z - home.z) <= _range; };
  auto include = [&](Vec3 _p) {
    minX = std::min(minX, _p.x);
    maxX = std::max(maxX, _p.x);
    minZ = std::min(minZ, _p.z);
    maxZ = std::max(maxZ, _p.z);
  };
  const Vec3 facing = leader->Forward();
  const float flat = std::hypot(facing.x, facing.z);
  if (flat > 0.0f) include(home + Vec3{facing.x, 0.0f, facing.z} * (lookAhead / flat));
  const SheepManager* flock = SheepManager::Instance;
  auto counts = [](const SheepController& _sheep) {
    const SheepStatus s = _sheep.sheepStatus;
    return _sheep.priority != 0 && s != SheepStatus::Dead && s != SheepStatus::Goaled && s != SheepStatus::BlowedUp;
  };
  if (flock != nullptr) {
    for (const Ref<SheepController>& entry : flock->sheepList) {
      const SheepController* sheep = entry.Get();
      if (sheep != nullptr && counts(*sheep) && sheep->IsGrouped() && near(sheep->Position(), flockRange)) {
        include(sheep->Position());
      }
    }
  }
  if (const DogManager* dogs = DogManager::Instance) {
    const int active = dogs->ActiveIndex();
    if (active >= 0 && active < dogs->DogCount()) {
      if (const DogController* dog = dogs->dogList[static_cast<std::size_t>(active)].Get()) {
        if (near(dog->Position(), flockRange)) include(dog->Position());
      }
    }
  }
  if (flock != nullptr) {
    for (const Ref<SheepController>& entry : flock->sheepList) {
      const SheepController* sheep = entry.Get();
      if (sheep == nullptr || !counts(*sheep) || sheep->IsGrouped()) continue;
      const Vec3 p = sheep->Position();
      if (!near(p, strayRange)) continue;
      const float width = std::max(maxX, p.x) - std::min(minX, p.x);
      const float depth = std::max(maxZ, p.z) - std::min(minZ, p.z);
      if (width <= frameWidth && depth <= frameDepth) include(p);
    }
  }
  Vec3 aim{(minX + maxX) * 0.5f, home.y, (minZ + maxZ) * 0.5f};
  const float dx = aim.x - home.x;
  const float dz = aim.z - home.z;
  const float lead = std::hypot(dx, dz);
  const float most = std::max(maxLead, 0.0f);
  if (lead > most) {
    aim.x = home.x + dx / lead * most;
    aim.z = home.z + dz / lead * most;
  }
  return aim;
}

void CameraFocusController::Start() {
  GetObject().SetPosition(Aim());
  placed_ = true;
}

void CameraFocusController::Update() {
  const SystemManager* clock = SystemManager::Instance;
  if (clock != nullptr && clock->pauseIngame) return;
  const Vec3 aim = Aim();
  if (!placed_) {
    GetObject().SetPosition(aim);
    placed_ = true;
    return;
  }
  const float dt = Engine::Current().DeltaTime();
  const float keep = std::exp(-std::max(followRate, 0.0f) * dt);
  const Vec3 at = GetObject().Position();
  GetObject().SetPosition(aim + (at - aim) * keep);
}

}  // namespace pasture
