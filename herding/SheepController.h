// One sheep of a stage. It keeps itself in the flock by following a parent
// (the shepherd or another sheep) that the flock's parent search finds for
// it, walking to a point behind that parent and planning the walk again on
// one frame in every indexDivisionCount. A dog's bark drives it away along a
// line bent towards the flock's centre; an enemy may hold it; the troll's
// blast throws it; it dies in a death volume; at the goal it runs to the goal
// point. A dead sheep turns, rises and fades out, then goes. Every shared
// setting (speeds, ranges, waits) is read from SheepManager::Instance.
#pragma once

#include "common/Vec.h"
#include "herding/ObjectController.h"
#include "herding/SheepStatus.h"
#include "platform/animation/Animation.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pasture {

class EnemyController;
class SheepManager;

/// Without a SheepManager in the scene a sheep does nothing: it has neither
/// settings nor a flock to join.
class SheepController : public ObjectController {
  PASTURE_COMPONENT(SheepController)

 public:
  /// priority of a sheep in no chain.
  static constexpr int kNotGrouped = 9999;
  /// Highest priority that still counts as grouped.
  static constexpr int kLastGrouped = 9998;
  /// How far a wanted point may be from the navigation mesh. [Units: wu]
  static constexpr float kSampleRadius = 100.0f;
  /// Arrival radius of every walk a sheep queues. [Units: wu]
  static constexpr float kPathRange = 0.3f;
  /// A follow walk covers its path minus this in one re-plan period. [Units: wu]
  static constexpr float kFollowShortfall = 0.4f;
  /// A sheep that stood alone longer than this runs to its parent, crying. [Units: s]
  static constexpr float kLonelyTime = 5.0f;
  /// Time a blown-up sheep flies before it dies. [Units: s]
  static constexpr float kBlowupTime = 5.0f;
  /// Follow offsets of the three child slots about the parent's back axis. [Units: degrees]
  static constexpr float kSlotAngles[3] = {0.0f, -40.0f, 40.0f};
  /// Why a sheep died, for the run's counts. Stored as numbers: never renumber.
  enum class DeathCause : std::int32_t {
    Eaten = 0,  ///< eaten by an enemy
    Blown = 1,  ///< thrown by the troll's blast
    Fell = 2,   ///< fell into a death volume
  };

  /// Values of "CurrentMotion": idles 0 to 8, walk, run, death.
  static constexpr int kMotionWalk = 10;
  static constexpr int kMotionRun = 20;
  static constexpr int kMotionDead = 30;
  static constexpr int kIdleMotionCount = 9;
  /// Value of "FaceMotion" for a frightened face; 0 is the calm one.
  static constexpr int kFaceFrightened = 20;
  /// At or below this speed the sheep walks, above it runs. [Units: wu/s]
  static constexpr float kWalkAnimationLimit = 2.0f;
  /// Corrected frames an idle motion lasts at least.
  static constexpr float kIdleMotionFrames = 60.0f;

  /// A new sheep starts walking, and falls to Staying on its first update.
  SheepStatus sheepStatus = SheepStatus::MovingToPath;
  /// Follow offset in the parent's frame, set each time a follow walk starts
  /// from Staying. [Units: wu]
  Vec3 offsetFromParent{0.0f, 0.0f, 0.0f};
  /// This sheep's follow distance behind its parent; drawn on its first frame. [Units: wu]
  float offsetFromParentDistance = 0.0f;
  /// Depth in the follow chain: 0 the shepherd, n links below him, kNotGrouped alone.
  int priority = kNotGrouped;
  /// In a chain that leads to the shepherd (the shepherd himself included).
  bool IsGrouped() const { return priority <= kLastGrouped; }
  /// The sheep or shepherd followed; none for nobody.
  Ref<SheepController> parentSheep;
  /// Follower slots, childLimit of them once started; none marks a free slot.
  /// Slot order decides the follow angle.
  std::vector<Ref<SheepController>> childrenSheep;
  /// The model's two renderers whose material is swapped and faded.
  Ref<Renderer> renderer0;
  Ref<Renderer> renderer1;
  /// Material asset put on both renderers when the sheep dies or is blown up.
  std::string deadMaterial = "SheepDead";
  /// Number of follower slots.
  int childLimit = 3;
  /// Seconds spent in Staying since the last follow walk. [Units: s]
  float notGroupedTime = 0.0f;
  /// True until the sheep joins a chain for the first time.
  bool firstTimeGrouped = true;
  /// Target speed while walking. [Units: wu/s]
  float distanceToPath = 0.0f;
  /// Largest change of currentSpeed towards the target per frame. [Units: wu/s per frame]
  float torqueToSpeed = 0.005f;
  /// The holding point of the enemy that holds this sheep; none otherwise.
  ObjectRef holdedTransform;

  void Fields(FieldVisitor& v) override;
  void CheckFields(std::vector<std::string>& _faults) const override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// A dog barked at `_position`; `_range` is the reach the flock passed on.
  /// Heard in Staying, MovingToPath and Holded only. [Units: wu]
  void Barked(Vec3 _position, float _range);
  /// Fear from `_position`, in any state: flee `_range` away from it. [Units: wu]
  void Feared(Vec3 _position, float _range);
  /// The troll's blast at `_position`; needs a physics body. [Units: wu, N]
  void Blowup(Vec3 _position, float _range, float _power);
  /// An enemy seizes the sheep: glued to its holding point from now on.
  void Holded(const EnemyController& _enemy);
  /// The holding enemy puts the sheep down at `_position`; only while Holded.
  void Release(Vec3 _position);
  /// Whether the chain from `_sheepController` reaches the shepherd within as
  /// many steps as the flock's list has entries, counting from `_checkCount`.
  bool CheckParentConnection(const SheepController* _sheepController, int _checkCount) const;
  /// Straight-line distance to the parent; the largest float without one. [Units: wu]
  float CheckParentSheepDistance() const;
  /// Leaves the parent: its slot is freed and this sheep counts as alone.
  void DisconnectParent();
  /// Run to the goal point `_position` and go.
  void Goal(Vec3 _position);
  /// The sheep dies of `_cause`: it leaves the flock's list (counted once),
  /// turns, rises and fades out.
  void Died(DeathCause _cause);
  /// Whether an enemy may seize it: not when Dead, Goaled or Holded.
  bool EnableCaptured() const;
  /// Walking distance over the navigation mesh to `_targetPosition`; 0 when no
  /// complete path can be computed. [Units: wu]
  float DetectWayCulcDistance(Vec3 _targetPosition);
  /// Clears the path queue (markers destroyed) and stops for good.
  void StopAndDeletePath();

 protected:
  /// The animation parameters written each frame, looked up once.
  void SetAnimation(int _motion, float _speed);
  void SetFace(int _face);
  /// Tells the flock where this actor stands now, after it moved itself.
  void ReportMoved() const;

 private:
  void UpdateStayingState(SheepManager& _flock, float _dt);
  void UpdateMovingState(SheepManager& _flock);
  void UpdateGoaledState(const SheepManager& _flock);
  void UpdateDeadState(const SheepManager& _flock, float _dt);
  void UpdateAnimation();
  /// The follow point behind the parent, sampled onto the mesh; false when
  /// the sample fails.
  bool FollowPoint(const SheepController& _parent, Vec3& _point) const;
  /// The follow request to `_point`; sets distanceToPath from its length.
  void RequestFollow(const SheepManager& _flock, Vec3 _point);
  /// Flee request to `_target` (sampled when it can be): bark and fear.
  void Flee(Vec3 _target);
  void PutOnDeadMaterial();
  AnimatorParameterId motionId;
  AnimatorParameterId faceId;
};

}  // namespace pasture
