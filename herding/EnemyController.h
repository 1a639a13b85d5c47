// A predator of the stage: it waits, makes a first run at the flock, then
// picks the nearest grouped sheep again and again, walks after it, lunges,
// seizes it, holds it in its jaws and eats it. A dog's bark makes it drop its
// prey and flee (the strongest kind steps back instead), and then it stands
// dazed; after barkTolerance barks it gives up and runs off the walkable
// area, where it vanishes. The weakest kind also runs from a dog that merely
// comes near. It acts only while the camera allows play and its model is on
// screen. Its list and the dog check live on the EnemyManager.
#pragma once

#include "common/Vec.h"
#include "herding/EnemyStatus.h"
#include "herding/EnemyType.h"
#include "herding/ObjectController.h"
#include "herding/SheepController.h"
#include "platform/animation/Animation.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace pasture {

class EnemyController : public ObjectController {
  PASTURE_COMPONENT(EnemyController)

 public:
  using EnemyStatus = pasture::EnemyStatus;

  /// How far a wanted point may be from the navigation mesh. [Units: wu]
  static constexpr float kSampleRadius = 100.0f;
  /// Reach of the chase's search for the nearest grouped sheep. [Units: wu]
  static constexpr float kChaseSearchRange = 100.0f;
  /// Length of the lunge. [Units: s]
  static constexpr float kAttackTime = 0.5f;
  /// Length of the eating before the sheep dies. [Units: s]
  static constexpr float kEatingTime = 0.2f;
  /// An enemy this far from the nearest mesh point has left the walkable area. [Units: wu]
  static constexpr float kOffMeshDistance = 0.3f;
  /// The step back's time budget, over the time its length takes.
  static constexpr float kStepbackTimeFactor = 1.4f;
  /// Share of a bark flight turned away from the flock's centre.
  static constexpr float kFlightAwayFromFlock = 0.2f;
  /// Values of "CurrentMotion".
  static constexpr int kMotionWait = 0;
  static constexpr int kMotionChase = 10;
  static constexpr int kMotionStepback = 11;
  static constexpr int kMotionRun = 20;
  static constexpr int kMotionFlee = 40;
  static constexpr int kMotionAttack = 50;
  static constexpr int kMotionHold = 60;
  static constexpr int kMotionEat = 70;
  /// Idle variants of "WaitMotion": 0 up to this, excluded.
  static constexpr int kWaitMotionCount = 5;
  /// Corrected frames an idle variant lasts at least.
  static constexpr float kWaitMotionFrames = 60.0f;

  EnemyType enemyType = EnemyType::Weak;
  /// How near a grouped sheep must be to set off the first run. [Units: wu]
  float detectingRange = 10.0f;
  /// Distance to the target at which a chase turns into a lunge. [Units: wu]
  float attackRange = 2.0f;
  /// (Weak) how near a dog may come before the enemy reacts. [Units: wu]
  float escapeRange = 5.0f;
  /// Speed when running, fleeing or leaving. [Units: wu/s]
  float runningSpeed = 5.0f;
  /// Speed when chasing or stepping back. [Units: wu/s]
  float walkingSpeed = 3.0f;
  /// How long a seized sheep is held before eating starts. [Units: s]
  float mealTime = 3.0f;
  /// Rest after eating. [Units: s]
  float waitTimeAfterMeal = 3.0f;
  /// Where a released sheep is put, in the enemy's own frame; its height is
  /// dropped. [Units: wu]
  Vec3 eatPosition{0.0f, 0.0f, 0.0f};
  EnemyStatus status = EnemyStatus::Waiting;
  /// The sheep chased, seized or eaten; none for none.
  Ref<SheepController> targetSheep;
  /// True until the first run at the flock (or a flight from a dog).
  bool firstAproach = true;
  /// Length of the daze after a flight or a step back. [Units: s]
  float stunTime = 3.0f;
  /// Barks (and, for Weak, dog approaches) left before the enemy leaves; -1
  /// for barks never making it leave.
  int barkTolerance = -1;
  /// The exit point it runs to when it leaves; should lie off the navigation
  /// mesh. Without one, or when it cannot get off the mesh, it vanishes where
  /// its way out ends.
  ObjectRef breakUpPath;
  /// The renderer whose being drawn lets the enemy act; none for always.
  Ref<Renderer> modelRenderer;
  /// Length of a Strong enemy's step back. [Units: wu]
  float stepbackDistance = 0.5f;
  /// The point (the jaws) a held sheep is glued to.
  ObjectRef holdingTransform;
  /// Footstep accumulator. [Units: wu]
  float elaplsedTimeForSE = 0.0f;
  /// Footstep spacing. [Units: wu]
  float timeInterverlforWalkSE = 0.7f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// A dog barked at `_position` with reach `_range`. Ignored while leaving. [Units: wu]
  void Barked(Vec3 _position, float _range);
  /// The Weak enemies' reaction to dogs within escapeRange; the manager calls
  /// it every frame, paused or not.
  void AvoidDog();
  /// Leaves the stage through breakUpPath.
  void RunToBreakup();
  /// Whether the enemy may act now: play allowed and its model on screen.
  bool IsActive() const;
  /// Vanishes with a puff of dust and leaves the manager's list.
  void Disappear();

 private:
  /// One frame of a countdown; true while it still runs.
  bool CountDown(float _dt);
  /// The re-plan frame of this enemy: one frame in the manager's period.
  bool IsReplanFrame() const;
  void RecalcIfNeeded();
  /// The nearest mesh point to `_point` within kSampleRadius; false without one.
  bool Sample(Vec3 _point, Vec3& _sampled) const;
  float RequestRun(float _range);
  float RequestChase();
  /// Puts a held target down at eatPosition and forgets it.
  void ReleaseTarget();
  /// The held prey slipped away (barked free, killed, destroyed): let go.
  bool LostHold() const;
  void UpdateWaiting(float _dt);
  void UpdateAttack(float _dt);
  void UpdateHold(float _dt);
  void UpdateEating(float _dt);
  void UpdateStun(float _dt);
  void UpdateRunning();
  void UpdateChasing();
  void UpdateEscape();
  void UpdateStepback(float _dt);
  void UpdateBreakup();
  void EndStepback();
  void UpdateAnimation();
  void PlayFootsteps(float _dt);
  void SetMotion(int _motion, float _speed);

  AnimatorParameterId motionId;
  AnimatorParameterId waitMotionId;
  AnimatorParameterId stunnedId;
};

}  // namespace pasture
