/*
 * Runs the title as a state machine that Update steps once a frame, with titleStatus as the state
 * and updateOnce marking an entry action still to be done. Update moves on from the waiting states
 * by itself, but leaves AnimationIn and AnimationOut alone: those end when an animation event
 * calls in with the next state's number. TitleManager supplies the measurement and the end of the
 * walk, and the screen fade holds back the first and last states.
 */
#include "screens/TitleUIController.h"

#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/SoundManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "screens/TitleManager.h"

namespace pasture {
namespace {

// "Touch the screen": a touch or a click, or Enter or Space for whoever plays
// with the keys.
bool ScreenTouched() {
  return input::PointerDown() || input::KeyDown(input::Key::Enter) || input::KeyDown(input::Key::Space);
}

}  // namespace

PASTURE_REGISTER_COMPONENT(TitleUIController);

namespace {

// A scene without a fade has nothing to wait for.
bool FadeCompleted() {
  const FadeScreenController* fade = FadeScreenController::Instance;
  return fade == nullptr || fade->fadeCompleted;
}

}  // namespace

void TitleUIController::Fields(FieldVisitor& v) {
  v("anim", anim);
  v("updateOnce", updateOnce);
  v("titleStatus", titleStatus);
}

void TitleUIController::Methods(MethodVisitor& m) {
  m("SetTitleUIStatus", &TitleUIController::SetStatusByNumber);
}

void TitleUIController::SetStatusByNumber(int _status) {
  // Numbers outside 0..6 are dropped and the current state stays; a 7 would match no case in
  // Update and leave the title stuck.
  if (_status < static_cast<int>(TitleStatus::FadeIn) || _status > static_cast<int>(TitleStatus::Out)) return;
  SetTitleUIStatus(static_cast<TitleStatus>(_status));
}

void TitleUIController::SetTitleUIStatus(TitleStatus _status) {
  titleStatus = _status;
  // Out starts its fade only while this is set, so changing titleStatus alone would not be enough
  // to enter it.
  updateOnce = true;
}

void TitleUIController::Start() {
  if (!anim) anim = GetObject().GetComponent<Animator>();
}

void TitleUIController::Play(const char* _state) {
  if (Animator* a = anim.Get()) a->Play(_state, 0, 0.0f);
}

void TitleUIController::Update() {
  TitleManager* title = TitleManager::Instance;
  switch (titleStatus) {
    case TitleStatus::FadeIn:
      if (!FadeCompleted() || title == nullptr) break;
      // A level stored by an earlier run skips the minimum measuring time and goes straight to the
      // prompt.
      if (title->measuredLevel) {
        titleStatus = TitleStatus::WaitInput;
      } else {
        titleStatus = TitleStatus::Measuring;
        title->measuring = true;
      }
      break;

    case TitleStatus::Measuring:
      // The measurement goes on counting after this state.
      if (title == nullptr || title->elapsedTime > title->elapseThreashold) titleStatus = TitleStatus::WaitInput;
      break;

    case TitleStatus::WaitInput:
      if (updateOnce) {
        updateOnce = false;
        Play("ShowTouchScreen");
      }
      // The walk's end counts as a touch here only; WaitTransition needs a real one.
      if (ScreenTouched() || (title != nullptr && title->endToWalk)) {
        if (title != nullptr) title->ForceToGoTitleEnd();
        titleStatus = TitleStatus::AnimationIn;
        Play("In");
        updateOnce = true;
      }
      break;

    case TitleStatus::AnimationIn:
      break;

    case TitleStatus::WaitTransition:
      if (!ScreenTouched()) break;
      if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Decide, 1.0f, 1.0f);
      Play("Out");
      titleStatus = TitleStatus::AnimationOut;
      if (title != nullptr) {
        // Counting stops before the rate is taken, so it covers the whole title: 600 frames in 20
        // seconds give 30 a second, level 1.
        title->measuring = false;
        if (!title->measuredLevel) title->SetGraphicLevel();
      }
      break;

    case TitleStatus::AnimationOut:
      break;

    case TitleStatus::Out:
      if (FadeScreenController* fade = FadeScreenController::Instance) {
        if (updateOnce) {
          updateOnce = false;
          fade->FadeOut(1.0f);
        }
        // Cleared once used, so that the move is asked for once.
        if (fade->fadeCompleted) {
          if (GameStatusManager* status = GameStatusManager::Instance) status->Transition(GameStatus::MainMenu);
          fade->fadeCompleted = false;
        }
      } else if (updateOnce) {
        // Nothing to darken: move on at once, once.
        updateOnce = false;
        if (GameStatusManager* status = GameStatusManager::Instance) status->Transition(GameStatus::MainMenu);
      }
      break;
  }
}

void TitleUIController::Report(Json& summary) const { summary["titleStatus"] = static_cast<int>(titleStatus); }

}  // namespace pasture
