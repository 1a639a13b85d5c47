// The goal volume: when the shepherd walks in, the stage's count is fixed,
// the shepherd stops, the dogs stop taking commands, the enemies go, the
// grouped sheep run to the goal point, the screens turn to the results and
// the clear or fail jingle plays.
#pragma once

#include "common/Vec.h"
#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

namespace pasture {

class GoalCollisionController : public Component, public RunReporter {
  PASTURE_COMPONENT(GoalCollisionController)

 public:
  /// Layer of the shepherd, the only body this volume reacts to.
  static constexpr int kShephardLayer = ActorLayer::kShephard;
  /// Music volume after the goal, 0 to 1.
  static constexpr float kGoalBGMVolume = 0.3f;

  /// Marks where the flock gathers; destroyed once its position is copied.
  ObjectRef goalPath;
  /// The goal's highlight, switched off at the goal.
  ObjectRef goalEffect;
  /// Copied from goalPath when the stage starts. [Units: wu]
  Vec3 goalPosition{0.0f, 0.0f, 0.0f};
  /// The shepherd has entered the volume.
  bool hasGoaled = false;
  /// The count fixed when the shepherd entered.
  int finalSheepAmount = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void Report(Json& summary) const override;

  /// The gathering point, also before the first frame has copied it.
  Vec3 GoalPosition() const;

 private:
  void Goal(Object& _shephard);
  // The count was the flock's own (no counter on screen): only then is it
  // this volume's figure to report; otherwise the counter reports it.
  bool countedFlock_ = false;
};

}  // namespace pasture
