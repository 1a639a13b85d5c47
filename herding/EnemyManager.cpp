/*
 * Keeps the stage's enemies in one list and hands dog barks, the per-frame dog check and the
 * goal's removal on to them. Awake starts the list afresh, RegisterObject fills it, and the other
 * methods walk it and skip empty entries. Since entries are only emptied, the list's length stays
 * equal to indexCount, on which the indices and the gone count rest.
 */
#include "herding/EnemyManager.h"

#include "platform/files/Json.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(EnemyManager);

// Clears Instance even if the engine never called OnDestroy; a second call does nothing.
EnemyManager::~EnemyManager() { OnDestroy(); }

void EnemyManager::Fields(FieldVisitor& v) {
  v("enemyList", enemyList);
  v("indexCount", indexCount);
  v("indexDivisionCount", indexDivisionCount);
}

void EnemyManager::Awake() {
  // Before any enemy's first frame: they register on theirs.
  Instance = this;
  // The list and count read from scene data are dropped, so the first enemy to register gets index
  // 0.
  enemyList.clear();
  enemyList.reserve(kReservedEnemies);
  indexCount = 0;
  indexDivisionCount = std::max(indexDivisionCount, 1);
}

void EnemyManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void EnemyManager::Update() {
  // Also while paused: a dog may still come near.
  for (const Ref<EnemyController>& entry : enemyList) {
    if (EnemyController* enemy = entry.Get()) enemy->AvoidDog();
  }
}

void EnemyManager::RegisterObject(EnemyController& _enemy) {
  enemyList.emplace_back(&_enemy);
  _enemy.index = indexCount;
  ++indexCount;
}

void EnemyManager::AlertByDog(Vec3 _postion, float _range, bool /*_barked*/) {
  for (const Ref<EnemyController>& entry : enemyList) {
    EnemyController* enemy = entry.Get();
    // Barked may lead to Forget, which only nulls an entry and leaves this loop valid; registering
    // an enemy from here could reallocate the list under it.
    if (enemy != nullptr && vec::Distance(enemy->Position(), _postion) < _range) enemy->Barked(_postion, _range);
  }
}

void EnemyManager::Goal() {
  for (Ref<EnemyController>& entry : enemyList) {
    if (EnemyController* enemy = entry.Get()) enemy->DestroyObject();
    entry = nullptr;
  }
}

void EnemyManager::Forget(const EnemyController& _enemy) {
  for (Ref<EnemyController>& entry : enemyList) {
    if (entry.Get() == &_enemy) entry = nullptr;
  }
}

int EnemyManager::GoneCount() const {
  const auto present = std::count_if(enemyList.begin(), enemyList.end(),
                                     [](const Ref<EnemyController>& _entry) { return static_cast<bool>(_entry); });
  // Entries that read as none are the gone ones: 5 registered with 3 still present gives 2.
  return indexCount - static_cast<int>(present);
}

void EnemyManager::Report(Json& summary) const {
  summary["enemies"] = PlacedCount();
  summary["enemiesGone"] = GoneCount();
}

}  // namespace pasture
