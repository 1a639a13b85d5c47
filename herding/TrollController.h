// The troll: a giant hand that strikes chosen spots of the stage in a fixed
// sequence. It sleeps until a body tagged "Player" enters its trigger volume,
// then plays its patterns one after the other: the hand is moved over the
// pattern's target, the fore-shadow warns on the ground with the alert, the
// hand strikes, and on impact every sheep within the blast radius is thrown
// into the air (to die shortly after), with a shock ring, a hit flash, a
// camera shake and the explosion; then the hand withdraws and the next
// pattern begins. The list plays once or loops.
//
// The scene hangs the hand's animated object under a holder object; the
// holder is what moves onto each target, and the fore-shadow belongs under
// it too, so that it marks the spot about to be struck.
#pragma once

#include "common/Vec.h"
#include "herding/AttackParameter.h"
#include "herding/ForeShadow.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <cstdint>
#include <vector>

namespace pasture {

class TrollController : public Component, public RunReporter {
  PASTURE_COMPONENT(TrollController)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// The step of the pattern playing.
  enum class Status : std::int32_t {
    /// Waiting startIn before the warning.
    WAIT = 0,
    /// The warning was started; waiting until it shows.
    WAIT_ALERT_START = 1,
    /// The warning shows; waiting until it has run out.
    ALERT = 2,
    /// Waiting waitAttackIn before the strike.
    WAIT_ATTACK = 3,
    /// The strike plays; the blast comes at its end.
    ATTACK_PHRASE = 4,
    /// The hand rests waitRetreatIn on the ground.
    WAIT_RETREAT = 5,
    /// The withdrawal plays; at its end the next pattern starts.
    RETREAT_PHRASE = 6,
    /// Asleep until the trigger.
    STOP = 7,
  };

  /// Tag of the body that wakes the troll.
  static constexpr const char* kWakeTag = "Player";
  /// The hand's animation: parameters and the states it ends its moves in.
  static constexpr const char* kAttackStart = "Attack_Start";
  static constexpr const char* kAttackEnd = "Attack_End";
  static constexpr const char* kSpeedMultiply = "Speed_Multiply";
  static constexpr const char* kStrikeEndState = "enemy_hand_attack_02";
  static constexpr const char* kRestState = "Pose";
  /// The shock ring on impact: scale and playback speed.
  static constexpr float kShockRingScale = 1.0f;
  static constexpr float kShockRingSpeed = 10.0f;
  /// The flash of the blow on impact: scale and playback speed.
  static constexpr float kHitScale = 6.5f;
  static constexpr float kHitSpeed = 1.0f;
  /// The camera shake on impact: per-axis range and length. [Units: -, s]
  static constexpr Vec3 kShakeRange{0.25f, 0.25f, 0.25f};
  static constexpr float kShakeTime = 1.5f;

  /// The sequence of strikes.
  std::vector<AttackParameter> attackPatterns;
  /// The sequence starts over after its last pattern.
  bool loop = false;
  /// The hand. Its object is shown only while it strikes and withdraws; its
  /// parent is moved onto each target.
  Ref<Animator> trollArmAnimator;
  /// The warning effects.
  ForeShadow foreShadow;
  Status status = Status::STOP;
  /// Since the current step began (the alert's steps share one clock). [Units: s]
  float statusTime = 0.0f;
  /// The pattern playing; -1 while asleep.
  int currentPattern = -1;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void Report(Json& summary) const override;

  /// Starts pattern `_patternIndex` (past the end: pattern 0 when looping,
  /// nothing otherwise). A pattern without a target is passed over.
  void Play(int _patternIndex);
  /// Back to sleep: hand hidden, warning ended.
  void Stop();

  /// Blasts set off since the stage started.
  int StrikeCount() const { return strikeCount_; }
  /// The point the current pattern strikes (its target's position, or where
  /// the target stood when the pattern began, should it have gone since).
  Vec3 StrikePosition() const;
  /// A warning marks a spot that is still to be struck: from the start of
  /// the warning to the blast.
  bool IsMarking() const;

 private:
  void UpdateStep(const AttackParameter& _p);
  void GoTo(Status _status);
  void Land(const AttackParameter& _p);
  /// The hand exists and can be followed through its states.
  bool HandAnimates() const;
  bool HandReached(const char* _state) const;
  void SetHandShown(bool _shown);
  void SetPaused(bool _paused);

  int strikeCount_ = 0;
  Vec3 strikePosition_{0.0f};
  /// The last pattern of a list that does not loop has been played.
  bool finished_ = false;
  bool prePauseIngame_ = false;
};

}  // namespace pasture
