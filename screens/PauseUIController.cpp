/*
 * Runs the pause screen through two animations and a pair of flags that their events set. "In"
 * raises showSheepAmount, which makes Update show and refresh the figures each frame; the end of
 * "Out" raises closingCompleted, which Update uses up once. Both ways of closing play the same
 * "Out", and the manager's ready-to-transition flag tells Update whether to return to the stage.
 */
#include "screens/PauseUIController.h"

#include "core/SEName.h"
#include "core/SoundManager.h"
#include "herding/AreaManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "screens/IngameUIController.h"
#include "screens/NumberController.h"
#include "screens/UIManager.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(PauseUIController);

namespace {
constexpr const char* kIn = "In";
constexpr const char* kOut = "Out";
void PlaySE(SEName _name, float _volume, float _pitch) {
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(_name, _volume, _pitch);
}
void SetBGMVolume(float _volume) {
  if (SoundManager* sound = SoundManager::Instance) sound->SetBGMVolume(_volume);
}
}  // namespace

void PauseUIController::Fields(FieldVisitor& v) {
  v("anim", anim);
  v("scoreNumber", scoreNumber);
  v("clearNumber", clearNumber);
  v("closingCompleted", closingCompleted);
  v("showSheepAmount", showSheepAmount);
}

void PauseUIController::Methods(MethodVisitor& m) {
  m("Open", &PauseUIController::Open);
  m("Close", &PauseUIController::Close);
  m("CloseAndTransition", &PauseUIController::CloseAndTransition);
  m("CompleteClosing", &PauseUIController::CompleteClosing);
  m("ShowSheepAmount", &PauseUIController::ShowSheepAmount);
}

void PauseUIController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

void PauseUIController::Open() {
  if (Animator* a = anim.Get()) a->Play(kIn, 0);
  SetBGMVolume(kPausedBGMVolume);
  PlaySE(SEName::Window, 0.7f, 0.75f);
}

void PauseUIController::Close() {
  if (Animator* a = anim.Get()) a->Play(kOut, 0);
  // Update hides both figures the next time it runs, without waiting for "Out" to end.
  showSheepAmount = false;
  PlaySE(SEName::Cancel, 1.0f, 1.0f);
  PlaySE(SEName::Window, 0.7f, 0.5f);
}

void PauseUIController::CloseAndTransition() {
  if (Animator* a = anim.Get()) a->Play(kOut, 0);
  showSheepAmount = false;
  // Set before "Out" ends, so that Update finds it when closingCompleted arrives and does not call
  // ClosePauseUI while the stage is being left.
  if (UIManager* manager = UIManager::Instance) manager->SetReadyToTransition(true);
  PlaySE(SEName::Decide, 1.0f, 1.0f);
  PlaySE(SEName::Window, 0.7f, 0.5f);
}

// Restores the full music level and leaves the rest to Update.
void PauseUIController::CompleteClosing() {
  SetBGMVolume(1.0f);
  closingCompleted = true;
}

void PauseUIController::ShowSheepAmount() { showSheepAmount = true; }

bool PauseUIController::IsOpen() const {
  const Animator* a = anim.Get();
  // Without an animation controller there is no closing state to detect, so being active is enough
  // to count as open.
  return GetObject().ActiveInHierarchy() && (a == nullptr || !a->IsInState(kOut, 0));
}

void PauseUIController::SetShown(NumberController* _number, bool _on) {
  if (_number != nullptr) _number->GetObject().SetActive(_on);
}

void PauseUIController::Update() {
  NumberController* score = scoreNumber.Get();
  NumberController* clear = clearNumber.Get();
  // The displays are switched before their numbers are set, because SetNumber does nothing on an
  // inactive object.
  SetShown(score, showSheepAmount);
  SetShown(clear, showSheepAmount);
  if (showSheepAmount) {
    if (score != nullptr && IngameUIController::Instance != nullptr) {
      score->SetNumber(IngameUIController::Instance->CurrentSheepAmount());
    }
    if (clear != nullptr && AreaManager::Instance != nullptr) clear->SetNumber(AreaManager::Instance->sheepAmountForClear);
  }
  if (closingCompleted) {
    UIManager* manager = UIManager::Instance;
    if (manager != nullptr && !manager->ReadyToTransition()) manager->ClosePauseUI();
    // Cleared in either case, so one closing is handled once.
    closingCompleted = false;
  }
}

}  // namespace pasture
