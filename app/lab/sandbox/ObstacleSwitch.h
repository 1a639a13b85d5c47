// A trigger volume that switches a navigation obstacle (a gate) when a body
// enters it, then tells every walking actor to plan its way again, once the
// changed mesh is in effect.
#pragma once

#include "platform/scene/Component.h"

#include <cstdint>

namespace pasture {

class ObstacleSwitch : public Component {
  PASTURE_COMPONENT(ObstacleSwitch)

 public:
  /// The object with the NavMeshObstacle; switched on by the first body that
  /// enters, or toggled by every entry when `toggle` is set.
  ObjectRef target;
  bool toggle = false;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void Update() override;

 private:
  std::uint64_t replanFrame_ = 0;  // the frame from which actors re-plan; 0 for none
};

}  // namespace pasture
