// A plain walking actor for test scenes and tools: when it starts it queues
// the route points it is given, in order, and walks them around obstacles
// over the navigation mesh; it re-plans when told that the ways changed.
#pragma once

#include "herding/ObjectController.h"
#include "herding/PathController.h"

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

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace pasture
