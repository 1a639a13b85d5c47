// A plain walking actor for test scenes and tools: when it starts it queues
// the route points it is given, in order, and walks them around obstacles
// over the navigation mesh; it re-plans when told that the ways changed. A
// model with an Animator below it walks while the walker walks and stands
// once it has arrived.
#pragma once

#include "herding/ObjectController.h"
#include "herding/PathController.h"
#include "platform/animation/Animation.h"

#include <vector>

namespace pasture {

class RouteWalker : public ObjectController {
  PASTURE_COMPONENT(RouteWalker)

 public:
  /// Route markers, walked in this order. They stay in the scene.
  std::vector<Ref<PathController>> route;
  /// Show a marker copy for each queued point.
  bool visible = false;
  bool useNavMesh = true;
  /// "CurrentMotion" values while walking and while standing (the shepherd's).
  int walkingMotion = 20;
  int stayingMotion = 10;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void SetMotion(int _motion);
  AnimatorParameterId motionId;
};

}  // namespace pasture
