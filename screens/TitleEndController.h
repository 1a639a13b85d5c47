// The trigger volume at the end of the title's walk: the shepherd walking in
// ends the walking scene as a tap would.
#pragma once

#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"

namespace pasture {

class TitleEndController : public Component {
  PASTURE_COMPONENT(TitleEndController)

 public:
  /// Layer of the shepherd, the only body this volume reacts to.
  static constexpr int kShephardLayer = ActorLayer::kShephard;

  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
