// The stage's sheep counter and dog buttons. The shown count never jumps:
// a change of the flock shows first as a gain or loss figure, and once the
// flock has stayed the same for a calm of 3 s the main figure ticks towards
// the true count, one sheep every 0.1 s. The goal fixes the count that the
// results then show.
#pragma once

#include "herding/SheepCounterSource.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

namespace pasture {

class DogIconController;
class NumberController;

class IngameUIController : public Component, public SheepCounterSource, public RunReporter {
  PASTURE_COMPONENT(IngameUIController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// Tick volumes of a count step (factors on the cue's own).
  static constexpr float kGainTickVolume = 0.3f;
  static constexpr float kLossTickVolume = 0.1f;

  /// The stage's counter; set when it starts.
  static inline IngameUIController* Instance = nullptr;

  /// The shown flock count, the clear threshold, the pending gain and loss.
  Ref<NumberController> totalAmount;
  Ref<NumberController> clearAmount;
  Ref<NumberController> additionalAmount;
  Ref<NumberController> subtractalAmount;
  Ref<DogIconController> firstDogButton;
  Ref<DogIconController> secondDogButton;
  /// The count fixed at the goal.
  int finalSheepAmount = 0;
  /// The count shown in the main figure.
  int totalSheepAmount = 0;
  /// The main figure's value last drawn.
  int preTotalSheepAmount = 0;
  /// True flock count minus totalSheepAmount: above 0 a pending gain, below
  /// 0 a pending loss.
  int addtionalSheepAmount = 0;
  /// That difference at the end of the previous frame.
  int preAddtionalSheepAmount = 0;
  /// The calm before a count starts. [Units: s]
  float waitingForStartCountupTime = 0.0f;
  float waitingForStartCountupTimeLimit = 3.0f;
  /// The time between count steps. [Units: s]
  float waitingForEachCountupTime = 0.0f;
  float waitingForEachCountupTimeLimit = 0.1f;
  /// The counter's animation controller ("In", "Out"); the one on this
  /// object when unset.
  Ref<Animator> anim;
  bool isDoneSetTotalAmount = false;
  bool isDoneSetClearAmount = false;

  /// Play is allowed: the counter and the dog buttons come in.
  void In();
  /// Play is forbidden (a camera shot, the pause): they go out.
  void Out();
  /// The true flock count as of the last frame.
  int CurrentSheepAmount() const { return totalSheepAmount + addtionalSheepAmount; }
  int FinalSheepAmount() const { return finalSheepAmount; }
  /// Fixes finalSheepAmount. From then on the counter finishes counting to
  /// that figure instead of following the flock, which leaves its list as
  /// it runs to the goal point.
  void Goal();
  int FixFinalSheepAmount() override;

  IngameUIController() = default;
  ~IngameUIController() override;
  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Report(Json& summary) const override;

 private:
  void UpdateDisplaySheepAmount();
  void ShowAmount();
  bool TwoDogs() const;
  bool goaled_ = false;
};

}  // namespace pasture
