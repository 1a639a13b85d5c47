// The enemies' side of a dog's bark. The enemies' manager answers it once it
// exists; without one a bark frightens nobody.
// Within herding, so no seam by the layer rule: the enemies' manager, which
// comes to herding/ too, replaces it with direct calls when it lands.
#pragma once

#include "common/Vec.h"

namespace pasture {

class EnemyAlert {
 public:
  virtual ~EnemyAlert() = default;
  /// A dog barked at `_postion` with reach `_range`; the dogs pass `_barked`
  /// false. [Units: wu]
  virtual void AlertByDog(Vec3 _postion, float _range, bool _barked) = 0;

  /// The stage's enemies, set when they start and cleared when they go.
  static inline EnemyAlert* Instance = nullptr;
};

}  // namespace pasture
