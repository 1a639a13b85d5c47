// The shepherd: the root of every follow chain, walking the stage's route of
// designer-placed markers at the speeds those markers set. Route stretches
// are handed to him as the stage goes on; at the goal he stops and plays his
// goal animation, whose events step "CurrentMotion" on from 40.
#pragma once

#include "herding/PathController.h"
#include "herding/SheepController.h"

#include <vector>

namespace pasture {

class ShephardController : public SheepController {
  PASTURE_COMPONENT(ShephardController)

 public:
  /// "CurrentMotion" while standing, walking, and from the goal on.
  static constexpr int kMotionStand = 10;
  static constexpr int kMotionWalking = 20;
  static constexpr int kMotionGoal = 40;
  /// Animation speed of the goal animation.
  static constexpr float kGoalAnimationSpeed = 1.2f;

  /// Speed until a route point sets another. [Units: wu/s]
  float walkingSpeed = 2.0f;
  /// Set at the goal: he walks no more.
  bool hasGoaled = false;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;

  /// Queues a stretch of route in order; each marker is consumed (its scene
  /// object destroyed and its entry cleared), so a stretch is queued once.
  /// May be called before the shepherd's first frame.
  void AddPathes(std::vector<Ref<PathController>>& _pathes);
  /// Stops at the goal: the queue is emptied and the goal animation starts.
  void Goal();
  /// Steps the goal animation's value; called by its animation events.
  void IncrementCurrentMotion();

 private:
  /// Makes the path queue when it does not exist yet.
  void EnsureQueue();
  /// The route values of the newest point passed this frame that sets a speed.
  void ApplyPassedRouteSpeed(std::size_t _passedFrom, std::size_t _passedCount);
  /// Queue entries not yet passed, copied before each step to see what was passed.
  std::vector<PathObject*> aheadBeforeStep;

  // A gimmick may cut the way (a raised bridge, a closed door). Route points
  // beyond such a cut cannot be reached when they are queued; dropping them
  // would leave him standing at the cut for good. They are held instead, in
  // walking order, and tried again whenever the way changes. A point that
  // can be reached after held ones still passes them by, as an unreachable
  // point is passed by.
  /// Most route points held at once; more are dropped.
  static constexpr std::size_t kHeldRouteRoom = 64;
  /// Plans the points ahead again from where he stands, with the held ones.
  void ReplanRoute();
  /// Queues the held points that can be reached now.
  void QueueHeldRoute();
  /// Keeps an unreachable route point's values for later.
  void HoldRoutePoint(const PathObject& _point);
  /// Route points waiting behind a cut in the way.
  std::vector<PathObject> heldRoute;

 public:
  /// Route points waiting for the way to open.
  const std::vector<PathObject>& HeldRoute() const { return heldRoute; }
};

}  // namespace pasture
