// A volume on the shepherd's route that switches areas: when the shepherd
// walks in, it may switch one area on (and hand him that area's stretch of
// route) and another off. Other bodies pass through unnoticed.
#pragma once

#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class AreaCollisionController : public Component {
  PASTURE_COMPONENT(AreaCollisionController)

 public:
  /// Layer of the shepherd, the only body this volume reacts to.
  static constexpr int kShephardLayer = ActorLayer::kShephard;

  /// Switch enableArea on.
  bool enable = false;
  /// Object holding the AreaController to switch on.
  ObjectRef enableArea;
  /// With enable: also queue the switched-on area's route for the shepherd.
  bool getNewPathes = true;
  /// Switch disableArea off.
  bool disable = false;
  ObjectRef disableArea;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
