/*
 * Lets the shown sheep count trail the true one and catch up in single steps. Each Update first
 * compares the flock with the shown figure, then writes the still figures that are due, then draws
 * the pending gain or loss and the main figure, so the drawing uses this frame's values. After
 * that comparison totalSheepAmount plus addtionalSheepAmount is the true count, and Goal relies on
 * this sum to fix the result. In and Out move the counter and the dog buttons on and off the
 * screen.
 */
#include "screens/IngameUIController.h"

#include "core/SEName.h"
#include "core/SoundManager.h"
#include "herding/AreaManager.h"
#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "screens/DogIconController.h"
#include "screens/NumberController.h"

#include <cstdlib>

namespace pasture {

PASTURE_REGISTER_COMPONENT(IngameUIController);

void IngameUIController::Fields(FieldVisitor& v) {
  v("totalAmount", totalAmount);
  v("clearAmount", clearAmount);
  v("additionalAmount", additionalAmount);
  v("subtractalAmount", subtractalAmount);
  v("firstDogButton", firstDogButton);
  v("secondDogButton", secondDogButton);
  v("finalSheepAmount", finalSheepAmount);
  v("totalSheepAmount", totalSheepAmount);
  v("preTotalSheepAmount", preTotalSheepAmount);
  v("addtionalSheepAmount", addtionalSheepAmount);
  v("preAddtionalSheepAmount", preAddtionalSheepAmount);
  v("waitingForStartCountupTime", waitingForStartCountupTime);
  v("waitingForStartCountupTimeLimit", waitingForStartCountupTimeLimit);
  v("waitingForEachCountupTime", waitingForEachCountupTime);
  v("waitingForEachCountupTimeLimit", waitingForEachCountupTimeLimit);
  v("anim", anim);
  v("isDoneSetTotalAmount", isDoneSetTotalAmount);
  v("isDoneSetClearAmount", isDoneSetClearAmount);
}

void IngameUIController::Methods(MethodVisitor& m) {
  m("In", &IngameUIController::In);
  m("Out", &IngameUIController::Out);
  m("Goal", &IngameUIController::Goal);
}

void IngameUIController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

// True for exactly two dogs. Start switches the second button off for any other number, and In and
// Out then leave it alone.
bool IngameUIController::TwoDogs() const {
  return DogManager::Instance != nullptr && DogManager::Instance->DogCount() == 2;
}

// Registers the counter under its own type and as the SheepCounterSource, so code that knows just
// the interface can still call FixFinalSheepAmount.
void IngameUIController::Start() {
  Instance = this;
  SheepCounterSource::Instance = this;
  const int dogs = DogManager::Instance != nullptr ? DogManager::Instance->DogCount() : 0;
  if (dogs != 2) {
    if (DogIconController* second = secondDogButton.Get()) second->GetObject().SetActive(false);
  }
  // A stage without dogs (bad data) shows no button for a dog it lacks.
  if (dogs == 0) {
    if (DogIconController* first = firstDogButton.Get()) first->GetObject().SetActive(false);
  }
  preTotalSheepAmount = totalSheepAmount;
}

void IngameUIController::In() {
  // Makes ShowAmount write the main figure again, as a still number, once the display is ready.
  isDoneSetTotalAmount = false;
  if (Animator* a = anim.Get()) a->Play("In", 0);
  if (DogIconController* first = firstDogButton.Get()) first->Show();
  if (TwoDogs()) {
    if (DogIconController* second = secondDogButton.Get()) second->Show();
  }
}

void IngameUIController::Out() {
  if (Animator* a = anim.Get()) a->Play("Out", 0);
  if (DogIconController* first = firstDogButton.Get()) first->Hide();
  if (TwoDogs()) {
    if (DogIconController* second = secondDogButton.Get()) second->Hide();
  }
}

void IngameUIController::Goal() {
  // With 40 shown and a gain of 5 pending the result is 45, although the figure has not caught up
  // yet. A later call gives the same result, because count steps only move sheep from one term to
  // the other.
  finalSheepAmount = totalSheepAmount + addtionalSheepAmount;
  goaled_ = true;
}

int IngameUIController::FixFinalSheepAmount() {
  Goal();
  return finalSheepAmount;
}

void IngameUIController::Update() {
  UpdateDisplaySheepAmount();
  ShowAmount();
  if (NumberController* gain = additionalAmount.Get()) {
    if (addtionalSheepAmount > 0) {
      gain->SetAnimationNumber(addtionalSheepAmount, 1);
    } else {
      gain->Hide();
    }
  }
  if (NumberController* loss = subtractalAmount.Get()) {
    // The loss is drawn without its sign: a difference of -3 shows as 3 on this separate figure.
    if (addtionalSheepAmount < 0) {
      loss->SetAnimationNumber(std::abs(addtionalSheepAmount), 1);
    } else {
      loss->Hide();
    }
  }
  // True only in a frame where a count step was taken, so the change animation is asked for once
  // per step.
  if (totalSheepAmount != preTotalSheepAmount) {
    if (NumberController* total = totalAmount.Get()) total->SetAnimationNumber(totalSheepAmount, 0);
  }
  preTotalSheepAmount = totalSheepAmount;
}

// Frame times as the engine gives them: the count runs on under the pause
// screen and at any game speed.
void IngameUIController::UpdateDisplaySheepAmount() {
  const float dt = Engine::Current().DeltaTime();
  // Starting from the shown count means that without a flock manager the difference is 0 and
  // nothing is counted.
  int count = totalSheepAmount;
  if (goaled_) {
    count = finalSheepAmount;
  } else if (const SheepManager* flock = SheepManager::Instance) {
    count = flock->GroupedSheepCount();
  }
  addtionalSheepAmount = count - totalSheepAmount;
  // A change of the flock alters the difference and restarts the calm; the counter's own steps do
  // not, because the difference is stored after the step. With 40 shown and 43 in the flock it is
  // 3; one step makes that 41 and 2, and the next frame computes 43 - 41 = 2 again.
  if (addtionalSheepAmount == preAddtionalSheepAmount) {
    if (waitingForStartCountupTime < waitingForStartCountupTimeLimit) {
      waitingForStartCountupTime += dt;
    } else if (count != totalSheepAmount) {
      if (waitingForEachCountupTime >= waitingForEachCountupTimeLimit) {
        SoundManager* sound = SoundManager::Instance;
        if (addtionalSheepAmount < 0) {
          --totalSheepAmount;
          ++addtionalSheepAmount;
          if (sound != nullptr) sound->PlaySE(SEName::Count, kLossTickVolume, 1.0f);
        } else {
          ++totalSheepAmount;
          --addtionalSheepAmount;
          if (sound != nullptr) sound->PlaySE(SEName::Count, kGainTickVolume, 1.0f);
        }
        // Taking off the limit instead of resetting to 0 keeps the overshoot: a step at 0.11 s
        // leaves 0.01 s towards the next one. At most one step is taken per frame, however long
        // the frame was.
        waitingForEachCountupTime -= waitingForEachCountupTimeLimit;
      }
      waitingForEachCountupTime += dt;
    }
  } else {
    waitingForStartCountupTime = 0.0f;
  }
  preAddtionalSheepAmount = addtionalSheepAmount;
}

// A display's own first frame switches its slots off, so a figure written
// before that would be lost: they count as shown once started.
void IngameUIController::ShowAmount() {
  const auto ready = [](const NumberController* _number) {
    return _number != nullptr && _number->IsActiveAndEnabled() && _number->Started();
  };
  if (NumberController* total = totalAmount.Get(); !isDoneSetTotalAmount && ready(total)) {
    total->SetNumber(totalSheepAmount);
    isDoneSetTotalAmount = true;
  }
  if (NumberController* clear = clearAmount.Get(); !isDoneSetClearAmount && ready(clear)) {
    clear->SetNumber(AreaManager::Instance != nullptr ? AreaManager::Instance->sheepAmountForClear : 0);
    isDoneSetClearAmount = true;
  }
}

void IngameUIController::Report(Json& summary) const {
  // Left out before the goal, so that the initial 0 is not read as a result.
  if (goaled_) summary["finalSheepAmount"] = finalSheepAmount;
}

IngameUIController::~IngameUIController() {
  // Cleared only while it still points here, so a counter that has since taken over stays
  // registered.
  if (Instance == this) Instance = nullptr;
  if (SheepCounterSource::Instance == this) SheepCounterSource::Instance = nullptr;
}

void IngameUIController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (SheepCounterSource::Instance == this) SheepCounterSource::Instance = nullptr;
}

}  // namespace pasture
