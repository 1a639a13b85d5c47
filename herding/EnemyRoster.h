// The stage's enemies as the flock's neighbour search sees them. The enemies'
// manager answers it once it exists; without one a stage has no enemies.
// Within herding, so no seam by the layer rule: the enemies' manager, which
// comes to herding/ too, replaces it with direct calls when it lands.
#pragma once

namespace pasture {

class ObjectController;

class EnemyRoster {
 public:
  virtual ~EnemyRoster() = default;
  /// Entries of the enemy list, emptied ones included.
  virtual int EnemyCount() const = 0;
  /// The enemy at `_index` (0 <= _index < EnemyCount()), or null for an emptied entry.
  virtual ObjectController* EnemyAt(int _index) const = 0;

  /// The stage's enemies, set when they start and cleared when they go.
  static inline const EnemyRoster* Instance = nullptr;
};

}  // namespace pasture
