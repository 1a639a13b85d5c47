#include "screens/DogIconController.h"

#include "herding/DogManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(DogIconController);

void DogIconController::Fields(FieldVisitor& v) {
  v("index", index);
  v("anim", anim);
  v("preActiveIndex", preActiveIndex);
}

void DogIconController::Methods(MethodVisitor& m) {
  m("Show", &DogIconController::Show);
  m("Hide", &DogIconController::Hide);
  m("Select", &DogIconController::Select);
  m("NotSelect", &DogIconController::NotSelect);
  m("SelectDog", &DogIconController::SelectDog);
}

void DogIconController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

bool DogIconController::IsActiveDog() const {
  return DogManager::Instance != nullptr && DogManager::Instance->ActiveIndex() == index;
}

void DogIconController::Play(const char* _state) {
  if (Animator* a = anim.Get()) a->Play(_state, 0);
}

void DogIconController::Show() { Play(IsActiveDog() ? "InSelected" : "InNotSelected"); }
void DogIconController::Hide() { Play(IsActiveDog() ? "OutSelected" : "OutNotSelected"); }

// A pick that lands while the button is still sliding in (a stage playable
// from its first frame brings the buttons in and picks a dog together) keeps
// the slide, in the look of the new pick: the nods do not switch the button
// on, so a slide cut short would leave it off the screen.
bool DogIconController::RestyleSlideIn(bool _selected) {
  Animator* a = anim.Get();
  if (a == nullptr || !(a->IsInState("InSelected") || a->IsInState("InNotSelected"))) return false;
  const float played = a->NormalizedTime(0);
  if (played >= 1.0f) return false;
  a->Play(_selected ? "InSelected" : "InNotSelected", 0, played);
  return true;
}

// From the start: a press on the dog already chosen replays the whole nod.
void DogIconController::Select() {
  if (RestyleSlideIn(true)) return;
  if (Animator* a = anim.Get()) a->Play("Select", 0, 0.0f);
}

void DogIconController::NotSelect() {
  if (RestyleSlideIn(false)) return;
  Play("NotSelect");
}

void DogIconController::SelectDog() {
  if (IsActiveDog()) Select();
  if (DogManager* dogs = DogManager::Instance) dogs->SelectDog(index);
}

void DogIconController::Update() {
  const DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr) return;
  if (dogs->ActiveIndex() != preActiveIndex) {
    if (dogs->ActiveIndex() == index) {
      Select();
    } else {
      NotSelect();
    }
    preActiveIndex = dogs->ActiveIndex();
  }
  if (dogs->callUIAnimation && dogs->ActiveIndex() == index) Select();
}

}  // namespace pasture
