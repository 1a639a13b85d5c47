// The goal: the count is fixed first, then everything that would change it
// (the shepherd, the dogs, the enemies, the flock) is stopped or sent home.
#include "herding/GoalCollisionController.h"

#include "core/SoundManager.h"
#include "herding/AreaManager.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/GoalScreenFlow.h"
#include "herding/SheepCounterSource.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(GoalCollisionController);

void GoalCollisionController::Fields(FieldVisitor& v) {
  v("goalPath", goalPath);
  v("goalEffect", goalEffect);
  v("goalPosition", goalPosition);
  v("hasGoaled", hasGoaled);
  v("finalSheepAmount", finalSheepAmount);
}

void GoalCollisionController::Start() {
  if (Object* point = goalPath.Get()) {
    goalPosition = point->Position();
    point->Destroy();
  }
}

Vec3 GoalCollisionController::GoalPosition() const {
  if (const Object* point = goalPath.Get()) return point->Position();
  return goalPosition;
}

void GoalCollisionController::OnTriggerEnter(const TriggerContact& _contact) {
  if (_contact.layer != kShephardLayer || _contact.object == nullptr) return;
  // Once is enough: the flock has left the list by then, and a second count
  // would be lower than the first and play a second jingle.
  if (hasGoaled) return;
  Goal(*_contact.object);
}

void GoalCollisionController::Goal(Object& _shephard) {
  hasGoaled = true;
  if (SheepCounterSource* counter = SheepCounterSource::Instance) {
    finalSheepAmount = counter->FixFinalSheepAmount();
  } else if (const SheepManager* flock = SheepManager::Instance) {
    // No counter on screen: the sheep grouped with the shepherd right now.
    finalSheepAmount = flock->GroupedSheepCount();
    countedFlock_ = true;
  }
  ShephardController* walker = _shephard.GetComponent<ShephardController>();
  if (walker == nullptr && AreaManager::Instance != nullptr) walker = AreaManager::Instance->shephard.Get();
  if (walker != nullptr) walker->Goal();
  if (DogManager* dogs = DogManager::Instance) dogs->Goal();
  if (EnemyManager* enemies = EnemyManager::Instance) enemies->Goal();
  if (SheepManager* flock = SheepManager::Instance) flock->Goal(GoalPosition());
  // Without screens nothing follows the goal: the results and the end of a
  // headless run come from the results screen.
  if (GoalScreenFlow* screens = GoalScreenFlow::Instance) screens->ChangeStatusGoaled();
  const int clear = AreaManager::Instance != nullptr ? AreaManager::Instance->sheepAmountForClear : 0;
  if (SoundManager* sound = SoundManager::Instance) {
    sound->PlayJingle(finalSheepAmount >= clear);
    sound->SetBGMVolume(kGoalBGMVolume);
  }
  if (Object* effect = goalEffect.Get()) effect->SetActive(false);
}

void GoalCollisionController::Report(Json& summary) const {
  summary["goalReached"] = hasGoaled;
  if (hasGoaled && countedFlock_) summary["finalSheepAmount"] = finalSheepAmount;
}

}  // namespace pasture
