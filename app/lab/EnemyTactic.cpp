#include "app/lab/EnemyTactic.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"

#include <algorithm>

namespace pasture::lab {

namespace {

bool Seizing(const EnemyController& _enemy) {
  return _enemy.status == EnemyStatus::Attack || _enemy.status == EnemyStatus::Hold ||
         _enemy.status == EnemyStatus::Eating;
}

}  // namespace

bool EnemyTactic::Threatens(const EnemyController& _enemy) {
  return Seizing(_enemy) || _enemy.status == EnemyStatus::Chasing || _enemy.status == EnemyStatus::Running;
}

std::optional<EnemyTactic::Bark> EnemyTactic::Choose(const DogController& _dog, float _now) {
  const EnemyManager* enemies = EnemyManager::Instance;
  const SheepManager* flock = SheepManager::Instance;
  const DogManager* dogs = DogManager::Instance;
  if (enemies == nullptr || flock == nullptr || dogs == nullptr) return std::nullopt;
  const ObjectController* shepherd = flock->Shephard();
  if (shepherd == nullptr) return std::nullopt;
  const EnemyController* best = nullptr;
  Vec3 bestGoal{0.0f};
  float bestScore = 1.0e9f;
  for (const Ref<EnemyController>& entry : enemies->enemyList) {
    const EnemyController* enemy = entry.Get();
    if (enemy == nullptr || !Threatens(*enemy)) continue;
    if (vec::FlatDistance(enemy->Position(), shepherd->Position()) > kThreatReach) continue;
    const bool seizing = Seizing(*enemy);
    // The same enemy again only once the last bark has had time to work,
    // or when it has seized a sheep since.
    if (enemy->index == lastIndex_ && _now - lastPressTime_ < kRepeatWait && (!seizing || lastSeizing_)) continue;
    // Where it is going: its prey, or the flock on its first run.
    const SheepController* prey = enemy->targetSheep.Get();
    const Vec3 goal = prey != nullptr ? prey->Position() : flock->centerPos;
    const float gap = vec::FlatDistance(enemy->Position(), goal);
    if (!seizing && gap > kCloseIn) continue;
    // A sheep in the jaws first, then the one closest to its prey.
    const float score = gap - (seizing ? 100.0f : 0.0f);
    if (score < bestScore) {
      bestScore = score;
      best = enemy;
      bestGoal = goal;
    }
  }
  if (best == nullptr) return std::nullopt;
  // Where the enemy will be when the dog gets there: on its way to its prey,
  // unless it stands.
  Vec3 at = best->Position();
  if (!Seizing(*best)) {
    const Vec3 way = vec::Flat(bestGoal - at);
    at += vec::Normalized(way) * std::min(kChaseLead, vec::Length(way));
  }
  // From the flock's side, so that the flight points away from it.
  Vec3 toFlock = vec::Flat(flock->centerPos - at);
  if (vec::Length(toFlock) < 0.1f) toFlock = vec::Flat(_dog.Position() - at);
  const Vec3 side = vec::Length(toFlock) > 0.0f ? vec::Normalized(toFlock) : Vec3{0.0f, 0.0f, -1.0f};
  Bark bark;
  bark.point = at + side * kBarkOffset;
  bark.range = std::clamp(vec::FlatDistance(bark.point, best->Position()) + kReachMargin, kShortestBark,
                          dogs->barkingRange);
  chosenIndex_ = best->index;
  chosenSeizing_ = Seizing(*best);
  return bark;
}

}  // namespace pasture::lab
