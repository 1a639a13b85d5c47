// The guided tutorial of the first stage. Until the player has finished it
// once it drives the dogs itself (the dog commands stand aside): volumes
// along the shepherd's route start numbered steps, each of which pauses the
// stage, dims the screen, shows a panel with an on-screen hint and waits for
// the player to tap the hint (a point for the first dog under it) or to hold
// it for a second (a point with a bark). Then the panel goes, the dimming
// fades out and the stage resumes. The last step stores the tutorial as done.
//
// Steps: 0 one tap; 1 to 3 three taps in a row, each queuing a point behind
// the previous one (only step 1 has a volume); 4 a long press; 5 a closing
// note with an OK button.
#pragma once

#include "common/Vec.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <cstdint>
#include <vector>

namespace pasture {

class TutorialManager : public Component, public RunReporter {
  PASTURE_COMPONENT(TutorialManager)

 public:
  /// Steps there are: 0 to 5.
  static constexpr int kStepCount = 6;
  /// The step with the long press, and the closing one.
  static constexpr int kLongPressStep = 4;
  static constexpr int kLastStep = 5;
  /// A press must be held this long to count. [Units: s]
  static constexpr float kLongPressTime = 1.0f;
  /// A press counts within this distance of the hint. [Units: canvas units]
  static constexpr float kLongTapRadius = 96.0f;
  /// Playback speed of the dimming. 1 is normal.
  static constexpr float kFadeSpeed = 1.0f;
  /// Finger hint states of the long-press step.
  static constexpr const char* kFingerHeldState = "FingerPress_None";
  static constexpr const char* kFingerIdleState = "FingerPress_UpDown";

  /// The scene's tutorial; set when the scene starts.
  static inline TutorialManager* Instance = nullptr;

  /// One panel per step number (0 to 5).
  std::vector<ObjectRef> tutorialUI;
  /// One on-screen hint per step number: an interface element whose position
  /// marks where to tap; its button calls Tap(number). The last one is the
  /// closing step's OK button.
  std::vector<ObjectRef> tap;
  /// The ground point each hint marks, by hint number: as its step shows,
  /// the hint is put where the stage camera sees that point, so that the
  /// tap lands on it. Hints past the list's end stay where they were laid.
  std::vector<Vec3> hintPoints;
  /// A placed hint keeps this far inside the screen's edge. [Units: canvas units]
  static constexpr float kHintMargin = 120.0f;
  /// The finger hint of the long-press step.
  Ref<Animator> animator;
  /// The step being shown; -1 for none.
  int activeNumber = -1;
  /// The hint of that number has been tapped.
  std::vector<bool> hasTap;
  /// The tap of that number has been carried out.
  std::vector<bool> hasExecuted;
  /// Seconds the long-press hint has been held. [Units: s]
  float pressingTime = 0.0f;
  /// A press began on the long-press hint and is still on it.
  bool pressed = false;
  /// `pressed` of the previous frame.
  bool prePressed = false;

  /// Pauses the stage and shows step `_number` once the screen has dimmed.
  /// Nothing while another step is under way, for a step already finished
  /// in this stage, or for a step whose panel or hints the scene lacks.
  void StartTutorial(int _number);
  /// Hides the step's panel, fades the dimming out, then resumes the stage.
  void EndTutorial();
  /// The hint `_number` was tapped (its button).
  void Tap(int _number);

  /// The tap on hint `_number`, once tapped: a point for the first dog under
  /// it. True once carried out.
  bool ExecuteTap(int _number);
  /// The long press on hint `_number`, in the frame it is released after a
  /// second or more: a point with a bark. True once queued.
  bool AddMovingPath(int _number);
  /// Counts the time a press that began on hint `_number` stays on it.
  void CheckPressingTime(int _number);
  /// The preview marker under the hint while it is held.
  void SpreadMarking(int _number);
  /// `_position` lies within `_radius` of `_center`.
  static bool CheckLongTapPos(Vec2 _position, Vec2 _center, float _radius);

  /// Where hint `_number` sits, in interface units (the canvas's, origin at
  /// the bottom-left of the picture). False without such a hint.
  bool HintPosition(int _number, Vec2& _position) const;
  /// A step is being started, shown or ended (the stage is held for it).
  bool IsRunning() const { return running_; }
  /// Step `_number` has been completed in this stage.
  bool Finished(int _number) const;

  TutorialManager() = default;
  ~TutorialManager() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Report(Json& summary) const override;

 private:
  Routine TutorialStartRoutine(int _number);
  Routine TutorialEndRoutine();
  /// The step's panel, and for the steps that wait for one, its hints.
  bool HasPartsFor(int _number) const;
  void ShowPanel(int _number, bool _show);
  /// Puts hint `_number` over its ground point, as the stage camera sees it now.
  void PlaceHint(int _number);
  void HideHint(int _number);
  /// The navigation-mesh point under hint `_number`, through the stage camera.
  bool FindHintPoint(int _number, Vec3& _point) const;
  /// The primary pointer in interface units.
  static Vec2 PointerPositionUI();
  void HidePreview();
  void UpdateFinger();
  void Finish(int _number);
  bool Flag(const std::vector<bool>& _flags, int _number) const;

  bool running_ = false;
  /// Bits of the steps started and completed, and of the hints whose point
  /// was found on the ground (the run's summary tells them).
  std::uint32_t started_ = 0;
  std::uint32_t finished_ = 0;
  std::uint32_t grounded_ = 0;
};

}  // namespace pasture
