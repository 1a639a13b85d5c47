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
};

}  // namespace pasture
