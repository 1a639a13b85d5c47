// A tutorial volume along the shepherd's route: when he walks in, the
// tutorial shows its step, until the player has finished the tutorial once.
#pragma once

#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"

namespace pasture {

class TutorialCollisionController : public Component {
  PASTURE_COMPONENT(TutorialCollisionController)

 public:
  /// Layer of the shepherd, the only body this volume reacts to.
  static constexpr int kShephardLayer = ActorLayer::kShephard;

  /// The step this volume starts; -1: none.
  int tutorialNumber = -1;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
