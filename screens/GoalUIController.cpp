/*
 * Runs the results screen as a small state machine: the window comes in, the sheep are counted up,
 * then the buttons appear. Update acts on status, and updateOnce marks the first frame of a state,
 * when its animation and sound are started. CountUp steps finalTotalAmount towards the flock's
 * final number, judges the result once when it gets there, stores clears and records through
 * UpdateHighScore, and moves on to the buttons after a pause. Window, marks and buttons play on
 * separate animation layers, so one does not cut another short.
 */
#include "screens/GoalUIController.h"

#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "herding/AreaManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/scene/RunReport.h"
#include "screens/IngameUIController.h"
#include "screens/NumberController.h"
#include "screens/StageNumberController.h"
#include "screens/UIManager.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(GoalUIController);

namespace {
void SetActive(const ObjectRef& _object, bool _on) {
  if (Object* o = _object.Get()) o->SetActive(_on);
}
void PlaySE(SEName _name) {
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(_name, 1.0f, 1.0f);
}
}  // namespace

void GoalUIController::Fields(FieldVisitor& v) {
  v("plate", plate);
  v("stageClear", stageClear);
  v("stageNumber", stageNumber);
  v("score", score);
  v("buttonResetart", buttonResetart);
  v("buttonReturnToMenu", buttonReturnToMenu);
  v("numberController", numberController);
  v("newRecord", newRecord);
  v("perfect", perfect);
  v("waitingForEachCountupTime", waitingForEachCountupTime);
  v("waitingForEachCountupTimeLimit", waitingForEachCountupTimeLimit);
  v("status", status);
  v("updateOnce", updateOnce);
  v("hasCheckHighScore", hasCheckHighScore);
  v("elapsedTime", elapsedTime);
  v("finalTotalAmount", finalTotalAmount);
  v("anim", anim);
  v("shortfall", shortfall);
  v("shortfallNumber", shortfallNumber);
}

void GoalUIController::Methods(MethodVisitor& m) {
  m("ShowStageNumber", &GoalUIController::ShowStageNumber);
  m("CloseUI", &GoalUIController::CloseUI);
  m("CompleteAnimation", &GoalUIController::CompleteAnimation);
  m("StartCountUp", &GoalUIController::StartCountUp);
}

void GoalUIController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

// The pieces are hidden and the status set before the object itself goes off, so the screen starts
// from ShowClear with nothing left showing when it is switched on.
void GoalUIController::Start() {
  SetActive(plate, false);
  SetActive(stageClear, false);
  SetActive(score, false);
  SetActive(buttonResetart, false);
  SetActive(buttonReturnToMenu, false);
  SetActive(newRecord, false);
  SetActive(perfect, false);
  SetActive(shortfall, false);
  status = GoalUIStatus::ShowClear;
  // The in-stage flow switches the screen on when the results are due.
  GetObject().SetActive(false);
}

// Raising updateOnce along with the status is what makes the new state's opening part run; setting
// status alone would skip its animation.
void GoalUIController::ChangeStatus(GoalUIStatus _status) {
  status = _status;
  updateOnce = true;
}

void GoalUIController::Play(const char* _state, int _layer) {
  if (Animator* a = anim.Get()) a->Play(_state, _layer);
}

// This and the two getters below give 0 when their manager is absent.
int GoalUIController::FinalSheepAmount() {
  return IngameUIController::Instance != nullptr ? IngameUIController::Instance->finalSheepAmount : 0;
}
int GoalUIController::SheepAmountForClear() {
  return AreaManager::Instance != nullptr ? AreaManager::Instance->sheepAmountForClear : 0;
}
int GoalUIController::SheepAmountForPerfect() {
  return AreaManager::Instance != nullptr ? AreaManager::Instance->sheepAmountForPerfect : 0;
}

void GoalUIController::Update() {
  switch (status) {
    case GoalUIStatus::None:
      break;
    // Plays the entrance once and then waits: nothing in this branch leaves the state, so the move
    // to the count has to come from outside Update.
    case GoalUIStatus::ShowClear:
      if (updateOnce) {
        updateOnce = false;
        Play("In", kScreenLayer);
        if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Window, 0.7f, 0.75f);
      }
      break;
    case GoalUIStatus::CountUp:
      CountUp();
      break;
    case GoalUIStatus::ShowButton:
      if (updateOnce) {
        updateOnce = false;
        Play("ShowButton", kButtonLayer);
        // The count is over and the choice is the player's: for a run
        // without a player the stage ends here.
        run::SignalResultsDue();
      }
      break;
  }
}

// Frame times as the engine gives them, not scaled by the game speed.
void GoalUIController::CountUp() {
  const float dt = Engine::Current().DeltaTime();
  const int final = FinalSheepAmount();
  const int clear = SheepAmountForClear();
  NumberController* figure = numberController.Get();
  if (updateOnce) {
    updateOnce = false;
    // One step each 1/15 s up to 150 sheep; a larger flock takes 10 s in all.
    waitingForEachCountupTimeLimit = kLongestCount / static_cast<float>(std::max(final, kEvenPaceSheep));
    if (figure != nullptr) figure->GetObject().SetActive(true);
  }
  // Written before the step further down, so a sheep counted in this frame shows in the next one.
  if (figure != nullptr) figure->SetNumber(finalTotalAmount);

  if (finalTotalAmount == final) {
    // This branch is entered on every frame of the closing pause. Without the flag the marks would
    // replay and the pause would be put back each time.
    if (!hasCheckHighScore) {
      // Holds back only the second mark. UpdateHighScore stands first in the test below, so a
      // perfect run still has its clear and record stored.
      bool marked = false;
      if (finalTotalAmount >= SheepAmountForPerfect()) {
        Play("Perfect", kMarkLayer);
        // Taking the time below zero lengthens the pause: the buttons then wait kWaitAfterMark on
        // top of kWaitAfterCount.
        elapsedTime -= kWaitAfterMark;
        PlaySE(SEName::GoodResult);
        marked = true;
      }
      // A perfect run that also beats the best shows only the perfect mark.
      if (UpdateHighScore(finalTotalAmount) && !marked) {
        Play("NewRecord", kMarkLayer);
        elapsedTime -= kWaitAfterMark;
        PlaySE(SEName::GoodResult);
      }
      // The number shown is the target, not the difference: with 30 sheep in and 50 needed it
      // reads 50.
      if (finalTotalAmount < clear) {
        SetActive(shortfall, true);
        if (NumberController* needed = shortfallNumber.Get()) needed->SetNumber(clear);
      }
      hasCheckHighScore = true;
    }
    elapsedTime += dt;
    if (elapsedTime >= kWaitAfterCount) {
      elapsedTime = 0.0f;
      ChangeStatus(GoalUIStatus::ShowButton);
    }
  }

  // A press jumps to the end of the count. The judging above has already been passed in this
  // frame, so it follows in the next, and the step below is skipped because nothing is left to
  // count. The clear step may be jumped over, so the state played here depends on whether the
  // target was met.
  if (input::PointerDown()) {
    PlaySE(SEName::Count);
    finalTotalAmount = final;
    Play(final < clear ? "Skip" : "Skip_Clear", kScreenLayer);
  }

  if (waitingForEachCountupTime >= waitingForEachCountupTimeLimit && finalTotalAmount < final) {
    ++finalTotalAmount;
    if (finalTotalAmount == clear) {
      PlaySE(SEName::Clear);
      Play("Clear", kScreenLayer);
    }
    // Subtracting the limit instead of zeroing the timer keeps the leftover time: at a limit of
    // 1/15 s, a timer at 0.075 carries about 0.008 into the next step.
    waitingForEachCountupTime -= waitingForEachCountupTimeLimit;
    PlaySE(SEName::Count);
  }
  waitingForEachCountupTime += dt;
}

// Stores a first clear and a new best for the current stage, and returns true only for a new best.
// A tie is not a record.
bool GoalUIController::UpdateHighScore(int _score) {
  if (GameStatusManager::Instance == nullptr) return false;
  SaveDataManager* save = SaveDataManager::Instance;
  // Counted from Stage01, which gives index 0.
  const int index = static_cast<int>(GameStatusManager::Instance->GameStatus()) - static_cast<int>(GameStatus::Stage01);
  // Outside a stage there is no stage to record.
  if (save == nullptr || index < 0 || index >= SaveData::kStageCount) return false;
  const auto i = static_cast<std::size_t>(index);
  SaveData& data = save->savedata;
  bool firstClear = false;
  if (finalTotalAmount >= SheepAmountForClear() && !data.clearStage[i]) {
    data.clearStage[i] = true;
    firstClear = true;
  }
  if (data.highScoreStage[i] < _score) {
    data.highScoreStage[i] = std::min(_score, SaveData::kHighScoreMax);
    save->Save();
    return true;
  }
  // With a new best, the save above has already written the clear flag too; this one covers a
  // first clear without a record.
  if (firstClear) save->Save();
  return false;
}

void GoalUIController::ShowStageNumber() {
  if (StageNumberController* number = stageNumber.Get()) number->Show();
}

void GoalUIController::CloseUI() {
  Play("HideMark", kMarkLayer);
  Play("HideButton", kButtonLayer);
  Play("Out", kScreenLayer);
  if (NumberController* figure = numberController.Get()) figure->Hide();
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Window, 0.7f, 0.5f);
}

// CloseUI only starts the closing animations; this separate call is what tells the UIManager that
// the transition may go ahead.
void GoalUIController::CompleteAnimation() {
  if (UIManager* manager = UIManager::Instance) manager->SetReadyToTransition(true);
}

}  // namespace pasture
