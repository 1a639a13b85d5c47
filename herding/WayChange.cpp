/*
 * Walks the dog, flock and enemy lists of whichever managers exist and marks each live actor's
 * path as stale; no path is computed here.
 */
#include "herding/WayChange.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/EnemyController.h"
#include "herding/EnemyManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"

namespace pasture {

void FlagEveryoneToReplan() {
  if (DogManager* dogs = DogManager::Instance) {
    for (const Ref<DogController>& dog : dogs->dogList) {
      // An entry whose actor is gone yields null from Get() and is skipped.
      if (DogController* d = dog.Get()) d->needRecalcPath = true;
    }
  }
  if (SheepManager* flock = SheepManager::Instance) {
    for (const Ref<SheepController>& sheep : flock->sheepList) {
      if (SheepController* s = sheep.Get()) s->needRecalcPath = true;
    }
  }
  // Each manager is tested on its own, so a missing one leaves the other groups flagged.
  if (EnemyManager* enemies = EnemyManager::Instance) {
    for (const Ref<EnemyController>& enemy : enemies->enemyList) {
      if (EnemyController* e = enemy.Get()) e->needRecalcPath = true;
    }
  }
}

}  // namespace pasture
