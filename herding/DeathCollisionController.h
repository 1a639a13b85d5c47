// A death volume (a cliff's foot, a river): sheep that fall in die, enemies
// vanish, and a dog or the shepherd comes back at the respawn point of the
// first area that is switched on.
#pragma once

#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"

namespace pasture {

class DeathCollisionController : public Component {
  PASTURE_COMPONENT(DeathCollisionController)

 public:
  static constexpr int kDogLayer = ActorLayer::kDog;
  static constexpr int kShephardLayer = ActorLayer::kShephard;
  static constexpr int kSheepLayer = ActorLayer::kSheep;
  static constexpr int kEnemyLayer = ActorLayer::kEnemy;

  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
