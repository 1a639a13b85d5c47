/*
 * Turns the current game status into a stage index and plays the matching number animation. The
 * event at the end of that animation comes back through ChangeStatus and starts the count on the
 * results screen, so the count waits for the number.
 */
#include "screens/StageNumberController.h"

#include "core/GameStatusManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "screens/GoalUIController.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(StageNumberController);

void StageNumberController::Fields(FieldVisitor& v) {
  v("goalUI", goalUI);
  v("anim", anim);
}

void StageNumberController::Methods(MethodVisitor& m) {
  m("Show", &StageNumberController::Show);
  m("ChangeStatus", &StageNumberController::ChangeStatus);
}

// A filled first entry means that all are built, so OnLoaded, Awake and Show can each call this in
// any order.
void StageNumberController::BuildNames() {
  if (!strStagenumberAnimation[0].empty()) return;
  for (int i = 0; i < kStageCount; ++i) {
    const int n = i + 1;
    std::string name = "ShowStageNumber";
    // Always two digits: stage 7 gives '0' and '7', stage 12 gives '1' and '2'.
    name += static_cast<char>('0' + n / 10);
    name += static_cast<char>('0' + n % 10);
    strStagenumberAnimation[static_cast<std::size_t>(i)] = std::move(name);
  }
}

void StageNumberController::OnLoaded() { BuildNames(); }

void StageNumberController::Awake() {
  BuildNames();
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

int StageNumberController::StageIndex() {
  const GameStatusManager* status = GameStatusManager::Instance;
  if (status == nullptr) return 0;
  // Relies on the stage values of GameStatus following one another from Stage01 in stage order.
  const int index = static_cast<int>(status->GameStatus()) - static_cast<int>(GameStatus::Stage01);
  // Outside a stage (a results screen tried out on its own) the first one.
  return index >= 0 && index < kStageCount ? index : 0;
}

void StageNumberController::Show() {
  BuildNames();
  if (Animator* a = anim.Get()) a->Play(strStagenumberAnimation[static_cast<std::size_t>(StageIndex())], 0, 0.0f);
}

void StageNumberController::ChangeStatus() {
  if (GoalUIController* goal = goalUI.Get()) goal->StartCountUp();
}

}  // namespace pasture
