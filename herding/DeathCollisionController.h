// A death volume (a cliff's foot, a river): sheep that fall in die, enemies
// vanish, and a dog or the shepherd comes back at the respawn point of the
// first area that is switched on.
#pragma once

#include "platform/Component.h"

namespace pasture {

class DeathCollisionController : public Component {
  PASTURE_COMPONENT(DeathCollisionController)

 public:
  static constexpr int kDogLayer = 9;
  static constexpr int kShephardLayer = 11;
  static constexpr int kSheepLayer = 12;
  static constexpr int kEnemyLayer = 14;

  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
