// The enemies' side of the goal: when the shepherd arrives, every enemy of the
// stage goes. The enemies' manager answers it once it exists; without one
// there is nobody to remove.
// Within herding, so no seam by the layer rule: the enemies' manager, which
// comes to herding/ too, replaces it with direct calls when it lands.
#pragma once

namespace pasture {

class EnemyGoal {
 public:
  virtual ~EnemyGoal() = default;
  /// Removes every enemy of the stage.
  virtual void Goal() = 0;

  /// The stage's enemies, set when they start and cleared when they go.
  static inline EnemyGoal* Instance = nullptr;
};

}  // namespace pasture
