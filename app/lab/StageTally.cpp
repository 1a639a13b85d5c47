/*
 * Keeps a last-known record of each sheep, so that a run can be summed up after the sheep objects
 * are gone. Update takes in new sheep and refreshes the living ones; Report only counts the
 * records, so its figures are as fresh as the last Update.
 */
#include "app/lab/StageTally.h"

#include "herding/AreaManager.h"
#include "herding/EnemyRoster.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"

namespace pasture::lab {

StageTally::StageTally() { seen_.reserve(SheepManager::kReservedActors); }

void StageTally::Update() {
  const SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr) return;
  // A sheep's index is its place in the list; the list only grows.
  for (std::size_t i = seen_.size(); i < flock->sheepList.size(); ++i) {
    Seen entry;
    entry.sheep = flock->sheepList[i];
    if (const SheepController* sheep = entry.sheep.Get()) {
      entry.shepherd = dynamic_cast<const ShephardController*>(sheep) != nullptr;
    }
    seen_.push_back(entry);
  }
  for (Seen& entry : seen_) {
    // A sheep that is gone keeps the status last seen here, which is how it still counts as dead
    // or goaled.
    if (const SheepController* sheep = entry.sheep.Get()) {
      entry.status = sheep->sheepStatus;
      entry.grouped = sheep->priority <= SheepController::kLastGrouped;
    }
  }
}

void StageTally::Report(Json& summary) const {
  if (SheepManager::Instance == nullptr) return;
  int total = 0;
  int grouped = 0;
  int dead = 0;
  int goaled = 0;
  for (const Seen& entry : seen_) {
    if (entry.shepherd) continue;
    ++total;
    if (entry.status == SheepStatus::Dead) {
      ++dead;
    } else if (entry.status == SheepStatus::Goaled) {
      ++goaled;
    } else if (entry.grouped && entry.sheep.Get() != nullptr) {
      // A sheep that vanished without either status stays in the total but is not counted as
      // grouped.
      ++grouped;
    }
  }
  summary["sheep"] = Json{{"total", total}, {"grouped", grouped}, {"dead", dead}, {"goaled", goaled}};
  if (const EnemyRoster* enemies = EnemyRoster::Instance) {
    int live = 0;
    // Empty slots are passed over.
    for (int i = 0; i < enemies->EnemyCount(); ++i) live += enemies->EnemyAt(i) != nullptr ? 1 : 0;
    summary["enemies"] = live;
  } else if (AreaManager::Instance != nullptr) {
    summary["enemies"] = 0;  // a stage without enemies
  }
}

}  // namespace pasture::lab
