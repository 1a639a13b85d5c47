// The results screen: it comes in with the stage number, counts the sheep
// that reached the goal up from 0 with a tick each, marks the step that
// reaches the clear threshold, awards the perfect or new-record mark, stores
// the clear flag and the best count, and then offers restart and main menu.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "screens/GoalUIStatus.h"

namespace pasture {

class NumberController;
class StageNumberController;

class GoalUIController : public Component {
  PASTURE_COMPONENT(GoalUIController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// Layers of the screen's animation.
  static constexpr int kScreenLayer = 0;
  static constexpr int kButtonLayer = 1;
  static constexpr int kMarkLayer = 2;
  /// The longest count. [Units: s]
  static constexpr float kLongestCount = 10.0f;
  /// Up to this many sheep are counted at the same pace.
  static constexpr int kEvenPaceSheep = 150;
  /// The pause after the count, and the longer one after a mark. [Units: s]
  static constexpr float kWaitAfterCount = 0.3f;
  static constexpr float kWaitAfterMark = 1.0f;

  // The screen's parts; switched off when it starts, its animation states
  // switch them on.
  ObjectRef plate;
  ObjectRef stageClear;
  Ref<StageNumberController> stageNumber;
  ObjectRef score;
  ObjectRef buttonResetart;
  ObjectRef buttonReturnToMenu;
  /// The counted figure.
  Ref<NumberController> numberController;
  ObjectRef newRecord;
  ObjectRef perfect;
  /// Shown when the count ends short of the clear threshold, with the
  /// threshold on `shortfallNumber`, so that a failed stage says what it
  /// needed (may be none).
  ObjectRef shortfall;
  Ref<NumberController> shortfallNumber;
  /// Time towards the next count step. [Units: s]
  float waitingForEachCountupTime = 0.0f;
  /// The interval between count steps; set when the count starts. [Units: s]
  float waitingForEachCountupTimeLimit = 0.1f;
  GoalUIStatus status = GoalUIStatus::None;
  /// The current state's entry actions are due.
  bool updateOnce = true;
  /// The decision at the end of the count has been made.
  bool hasCheckHighScore = false;
  /// Time since the count ended. [Units: s]
  float elapsedTime = 0.0f;
  /// The value counted so far.
  int finalTotalAmount = 0;
  /// Layers 0 (the screen and the count: "In", "Out", "Clear", "Skip",
  /// "Skip_Clear"), 1 (the buttons: "ShowButton", "HideButton") and 2 (the
  /// marks: "Perfect", "NewRecord", "HideMark"); the one on this object when
  /// unset.
  Ref<Animator> anim;

  void ChangeStatus(GoalUIStatus _status);
  /// Sets the first clear and raises the stored best count; saves when
  /// either changed. True when the best count was raised.
  bool UpdateHighScore(int _score);
  /// Event of "In".
  void ShowStageNumber();
  /// For the results buttons, with UIManager's Restart or ReturnToMenu.
  void CloseUI();
  /// Event at the end of "Out": the chosen scene change may go ahead.
  void CompleteAnimation();
  /// The stage number's animation has ended: the count begins.
  void StartCountUp() { ChangeStatus(GoalUIStatus::CountUp); }

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void CountUp();
  void Play(const char* _state, int _layer);
  static int FinalSheepAmount();
  static int SheepAmountForClear();
  static int SheepAmountForPerfect();
};

}  // namespace pasture
