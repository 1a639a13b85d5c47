// The autoplay's answer to a raised bridge: when the shepherd stands waiting
// at one (his way on is held behind it) and nobody holds its switch, the
// dog is sent onto the switch with a plain tap, as a player would.
// A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Ref.h"

#include <optional>
#include <vector>

namespace pasture {
class BridgeController;
class DogController;
}  // namespace pasture

namespace pasture::lab {

class SwitchTactic {
 public:
  /// The shepherd waits for a bridge this near its deck. [Units: wu]
  static constexpr float kWaitReach = 5.0f;
  /// A dog this near the switch is on it already. [Units: wu]
  static constexpr float kOnSwitch = 0.8f;

  /// The ground point to tap for `_dog` now, or none.
  std::optional<Vec3> PointToPress(const DogController& _dog);
  /// Forgets the last stage's bridges.
  void NewStage();

 private:
  void FindBridges();
  bool found_ = false;
  std::vector<Ref<BridgeController>> bridges_;
};

}  // namespace pasture::lab
