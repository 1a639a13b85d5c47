// A trigger volume along the shepherd's route that sends a listed group of
// enemies away when he walks into it (the enemies of a stretch he has left
// behind). Bodies other than the shepherd's are ignored.
#pragma once

#include "herding/ActorLayer.h"
#include "herding/EnemyController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class EnemyCollisionController : public Component {
  PASTURE_COMPONENT(EnemyCollisionController)

 public:
  static constexpr int kShephardLayer = ActorLayer::kShephard;

  /// The enemies removed; entries already gone are passed over.
  std::vector<Ref<EnemyController>> enemies;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
