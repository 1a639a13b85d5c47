/*
 * Draws a number from 0 to three digits by playing one animation state per digit. There are
 * separate slots for one-, two- and three-digit numbers, and Show fills the set that fits and
 * switches the others off. SetNumber and SetAnimationNumber differ only in the group of states
 * they pick, as an offset into the shared table of state names. The object must be active in the
 * scene, or the request is dropped.
 */
#include "screens/NumberController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(NumberController);

void NumberController::Fields(FieldVisitor& v) {
  v("ScoreNumber000_3", ScoreNumber000_3);
  v("ScoreNumber000_2", ScoreNumber000_2);
  v("ScoreNumber000_1", ScoreNumber000_1);
  v("ScoreNumber00_2", ScoreNumber00_2);
  v("ScoreNumber00_1", ScoreNumber00_1);
  v("ScoreNumber0_1", ScoreNumber0_1);
  v("A_ScoreNumber000_3", A_ScoreNumber000_3);
  v("A_ScoreNumber000_2", A_ScoreNumber000_2);
  v("A_ScoreNumber000_1", A_ScoreNumber000_1);
  v("A_ScoreNumber00_2", A_ScoreNumber00_2);
  v("A_ScoreNumber00_1", A_ScoreNumber00_1);
  v("A_ScoreNumber0_1", A_ScoreNumber0_1);
}

void NumberController::Methods(MethodVisitor& m) {
  m("SetNumber", &NumberController::SetNumber);
  m("Hide", &NumberController::Hide);
}

// Builds three names per digit; for 7 they are "Score7", "A1_Score7" and "A2_Score7". A group's
// offset plus the digit is the index, which Show relies on. A filled first entry means that the
// table is done, so repeated calls cost little.
void NumberController::BuildMotionNames() {
  if (!motionName[0].empty()) return;
  for (int d = 0; d < kDigits; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    motionName[static_cast<std::size_t>(kStill + d)] = "Score" + digit;
    motionName[static_cast<std::size_t>(kFirstChange + d)] = "A1_Score" + digit;
    motionName[static_cast<std::size_t>(kSecondChange + d)] = "A2_Score" + digit;
  }
}

void NumberController::OnLoaded() { BuildMotionNames(); }

void NumberController::FindAnimators() {
  const auto find = [](const ObjectRef& slot, Ref<Animator>& anim) {
    // An animator that is already set is kept; only empty ones are looked up on their slot.
    if (anim.Get() != nullptr) return;
    if (Object* o = slot.Get()) anim = o->GetComponent<Animator>();
  };
  find(ScoreNumber000_3, A_ScoreNumber000_3);
  find(ScoreNumber000_2, A_ScoreNumber000_2);
  find(ScoreNumber000_1, A_ScoreNumber000_1);
  find(ScoreNumber00_2, A_ScoreNumber00_2);
  find(ScoreNumber00_1, A_ScoreNumber00_1);
  find(ScoreNumber0_1, A_ScoreNumber0_1);
}

void NumberController::Start() {
  BuildMotionNames();
  FindAnimators();
  // Blank until asked for a number; one asked for before this first frame
  // (a screen switched on and filled in the same call) stays.
  if (!shown_) Hide();
}

void NumberController::SetNumber(int _number) { Show(_number, kStill); }

void NumberController::SetAnimationNumber(int _number, int _animationType) {
  // Type 0 picks the "A1_" states, any other value the "A2_" ones. The stage counter uses 0 for
  // its main figure and 1 for the gain and loss.
  Show(_number, _animationType == 0 ? kFirstChange : kSecondChange);
}

namespace {
void SetSlot(const ObjectRef& slot, bool on) {
  if (Object* o = slot.Get()) o->SetActive(on);
}
}  // namespace

void NumberController::Hide() {
  SetSlot(ScoreNumber000_3, false);
  SetSlot(ScoreNumber000_2, false);
  SetSlot(ScoreNumber000_1, false);
  SetSlot(ScoreNumber00_2, false);
  SetSlot(ScoreNumber00_1, false);
  SetSlot(ScoreNumber0_1, false);
}

void NumberController::PlayDigit(const ObjectRef& _slot, Ref<Animator>& _anim, int _state) {
  SetSlot(_slot, true);
  // Show can run before Start has looked up the animators, so a missing one is found here and kept
  // for later calls.
  if (_anim.Get() == nullptr) {
    if (Object* o = _slot.Get()) _anim = o->GetComponent<Animator>();
  }
  // Play continues a state that is already playing, so a figure asked for
  // every frame keeps its animation running instead of restarting it.
  if (Animator* a = _anim.Get()) a->Play(motionName[static_cast<std::size_t>(_state)], 0);
}

void NumberController::Show(int _number, int _offset) {
  // Returns before shown_ is set, so a number asked for while the object is off is not remembered
  // and Start still blanks the display. Switch the object on first.
  if (!GetObject().ActiveInHierarchy()) return;
  shown_ = true;
  BuildMotionNames();
  // Callers pass no negative numbers; a stray one shows 0 rather than a
  // garbage digit, and more than three digits show the largest there is.
  const int n = std::clamp(_number, 0, kMaxNumber);
  // The other two sets are switched off in each branch, because the last number may have had
  // another length: going from 100 to 99 would otherwise leave the three old digits under the two
  // new ones.
  if (n < 10) {
    PlayDigit(ScoreNumber0_1, A_ScoreNumber0_1, _offset + n);
    SetSlot(ScoreNumber00_2, false);
    SetSlot(ScoreNumber00_1, false);
    SetSlot(ScoreNumber000_3, false);
    SetSlot(ScoreNumber000_2, false);
    SetSlot(ScoreNumber000_1, false);
  } else if (n < 100) {
    PlayDigit(ScoreNumber00_2, A_ScoreNumber00_2, _offset + n / 10);
    PlayDigit(ScoreNumber00_1, A_ScoreNumber00_1, _offset + n % 10);
    SetSlot(ScoreNumber0_1, false);
    SetSlot(ScoreNumber000_3, false);
    SetSlot(ScoreNumber000_2, false);
    SetSlot(ScoreNumber000_1, false);
  } else {
    // For 305 the digits are 305 / 100 = 3, 30 % 10 = 0 and 305 % 10 = 5. The slot suffix counts
    // from the right, so _3 holds the hundreds and _1 the units.
    PlayDigit(ScoreNumber000_3, A_ScoreNumber000_3, _offset + n / 100);
    PlayDigit(ScoreNumber000_2, A_ScoreNumber000_2, _offset + (n / 10) % 10);
    PlayDigit(ScoreNumber000_1, A_ScoreNumber000_1, _offset + n % 10);
    SetSlot(ScoreNumber0_1, false);
    SetSlot(ScoreNumber00_2, false);
    SetSlot(ScoreNumber00_1, false);
  }
}

}  // namespace pasture
