// The stage's areas in route order, its shepherd and the two thresholds of
// the result. When the stage starts only the first area is on and its
// stretch of route is queued; the area volumes do the rest.
#pragma once

#include "herding/AreaController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <vector>

namespace pasture {

class ObjectController;
class ShephardController;

class AreaManager : public Component, public RunReporter {
  PASTURE_COMPONENT(AreaManager)

 public:
  /// The stage's areas in route order.
  std::vector<Ref<AreaController>> areas;
  /// The stage's shepherd.
  Ref<ShephardController> shephard;
  /// Sheep needed at the goal to clear the stage; a count equal to it clears.
  int sheepAmountForClear = 0;
  /// Sheep needed at the goal for a perfect result; a count equal to it is one.
  int sheepAmountForPerfect = 0;
  /// The first stretch has been handed to the shepherd.
  bool firstPathesQueued = false;

  /// The stage's areas; set when the scene starts.
  static inline AreaManager* Instance = nullptr;

  /// The first area in route order whose object is active, or null.
  AreaController* GetActiveLastArea() const;

  /// The stage's shepherd as the dogs and the flock's neighbour search see
  /// him, or null; where a scene has no area manager they take the flock's.
  ObjectController* Shephard() const;
  void Report(Json& summary) const override;

  AreaManager() = default;
  ~AreaManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// Queues the first area's route once the shepherd has its path queue.
  void QueueFirstPathes();
};

}  // namespace pasture
