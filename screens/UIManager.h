// The screen side of a stage (and of the title): the fade-in at the start,
// the stage controls hidden while a camera shot forbids play, the pause
// screen and the return from it, the wait after the goal before the results,
// the fade-out before a restart or the way back to the main menu, and a small
// effect at every touch of the screen.
#pragma once

#include "herding/GoalScreenFlow.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "screens/IngameUIStatus.h"

namespace pasture {

class IngameUIController;
class PauseUIController;

class UIManager : public Component, public GoalScreenFlow {
  PASTURE_COMPONENT(UIManager)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The stage's screen manager; set when it starts.
  static inline UIManager* Instance = nullptr;

  /// The image showing the 3D render target, sized to the interface's
  /// reference size when the stage starts (optional).
  ObjectRef image3D;
  /// The sheep counter and dog buttons (none on the title).
  Ref<IngameUIController> ingameUI;
  /// The pause screen, carrying a PauseUIController (none on the title).
  ObjectRef pauseUI;
  /// The results screen (none on the title).
  ObjectRef goalUI;
  /// The title screen, switched on only on the title.
  ObjectRef titleUI;
  /// Lies over the stage controls and takes touches while play is forbidden.
  ObjectRef unplayablePanel;
  IngameUIStatus ingameUIStatus = IngameUIStatus::Ingame;
  /// The current camera shot lets the player act; refreshed each frame.
  bool isPlayable = false;
  /// The value of isPlayable last acted upon.
  bool preIsPlayable = false;
  /// The current state's entry actions are still to run.
  bool updateOnce = true;
  /// Real time between the goal and the darkening before the results. [Units: s]
  float waitTimeAfterGoal = 3.0f;
  /// Real time counted since the goal. [Units: s]
  float timeCountAfterGoal = 0.0f;
  /// Set by the pause or results screen when their closing lets the
  /// fade-out begin.
  bool readyToTransition = false;
  /// The fade back from a pause is running.
  bool returnFromPause = false;
  /// The pause screen has been opened in the current pause.
  bool openPauseMenu = false;
  /// The results screen has been switched on.
  bool showGoalUI = false;
  /// This scene is the title.
  bool isTitleScene = false;

  bool ReadyToTransition() const { return readyToTransition; }
  void SetReadyToTransition(bool _value) { readyToTransition = _value; }

  /// Sets the state and marks its entry actions as due.
  void ChangeStatus(IngameUIStatus _status);
  /// The goal's call: ChangeStatus(Goaled).
  void ChangeStatusGoaled() override { ChangeStatus(IngameUIStatus::Goaled); }
  /// The pause button: freezes the stage and asks for the pause screen.
  /// Only while playing: a pause after the goal or on the way out would
  /// lose the results or the scene change.
  void ShowPauseUI();
  /// The pause screen has closed: back to playing, fading back from half dark.
  void ClosePauseUI();
  /// Restart buttons.
  void Restart();
  /// Main-menu buttons.
  void ReturnToMenu();

  UIManager() = default;
  ~UIManager() override;
  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdatePlayability();
  void UpdateStatus();
  void UpdateBackKey();
  void UpdateNextDogKey();
  void PlayTouchEffect();
  PauseUIController* Pause() const;
  /// The fade has finished (or the scene has none, so nothing is awaited).
  static bool FadeDone();
  // Set once the scene change has been asked for, so that it is asked for
  // once even in a scene without a fade whose flag would be cleared.
  bool leaving_ = false;
};

}  // namespace pasture
