// A sheep dog: runs to the points the player queues, barks at those that
// carry a bark strength, reacts for a moment when the player picks it, and,
// left alone, trots back to walk beside the shepherd on its own side of the
// flock. Shows running dust or splashes, plays steps, and drives its
// animation through "CurrentMotion". Its tuning is shared by the stage's dogs
// and lives on the DogManager.
#pragma once

#include "core/EffectType.h"
#include "herding/ObjectController.h"
#include "platform/animation/Animation.h"
#include "platform/particles/ParticleSystem.h"

#include <cstdint>

namespace pasture {

class DogManager;

/// Without a DogManager in the scene a dog has no tuning and only stands.
class DogController : public ObjectController {
  PASTURE_COMPONENT(DogController)

 public:
  enum class DogStatus : std::int32_t {
    Staying = 0,
    MovingToPath = 1,
    Selected = 2,
    Barking = 3,
  };

  /// Animation values of "CurrentMotion".
  static constexpr int kMotionWalk = 10;
  static constexpr int kMotionRun = 20;
  static constexpr int kMotionBark = 30;
  static constexpr int kMotionCalled = 40;
  /// Seconds of the reaction to being picked, and of a bark.
  static constexpr float kReactionTime = 0.5f;
  /// How far a place beside the flock may be from the navigation mesh. [Units: wu]
  static constexpr float kFollowSearchRadius = 100.0f;

  DogStatus dogStatus = DogStatus::Staying;
  /// The shepherd, refreshed whenever the dog needs him from the area
  /// manager, or from the flock where there is none; the scene may name him
  /// when there is neither.
  Ref<ObjectController> shepherd;
  /// Countdown to use once the reaction to being picked ends, when a command
  /// came during it; 0 for none. [Units: s]
  float nextRemainTime = 0.0f;
  /// CorrectedFramecount of the last running effect.
  float framecountForRunningEffect = 0.0f;
  /// Shown only on the active dog.
  Ref<ParticleSystem> choosenEffect;
  /// DogRunning on land, WaterSplash in water.
  EffectType effectType = EffectType::DogRunning;
  /// Keeps to the shepherd's right (true) or left (false).
  bool onRightSide = false;
  bool prePauseIngame = false;
  /// Step-sound accumulator. [Units: wu]
  float elaplsedTimeForSE = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// The player's command: run to `_position` (arrival within `_range`) and
  /// bark there with `_barkingPower` (0 for none). Commands queue up.
  void AddPath(Vec3 _position, float _range, float _barkingPower, bool _animationInPause);
  /// The player picked this dog: it faces the camera, forgets its queue and
  /// reacts for half a second.
  void Selected();
  /// Walks to the shepherd's side now.
  void FollowShephard();
  /// Empties the queue and destroys its markers.
  void ResetPathes();
  /// Shows choosenEffect exactly while this dog is the active one.
  void CheckIsActive();

 protected:
  void ChangeWaterEffect(bool _inWater) override;

 private:
  void UpdateStayingState(const DogManager& _settings, float _dt);
  void UpdateMovingState(const DogManager& _settings, float _dt);
  void UpdateSelectedState(const DogManager& _settings, float _dt);
  void UpdateBarkingState(const DogManager& _settings, float _dt);
  void UpdateAnimation();
  void Bark(const DogManager& _settings);
  void ShowRunningEffect(const DogManager& _settings);
  void PlayStepSound(const DogManager& _settings, float _dt);
  ObjectController* FindShephard();
  /// "CurrentMotion" of anim, looked up once.
  AnimatorParameterId motionId;
  /// -1 on the right side, +1 on the left: the factor on cross(v, up).
  float SideSign() const { return onRightSide ? -1.0f : 1.0f; }
};

}  // namespace pasture
