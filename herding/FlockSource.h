// What the dogs need of the flock: its size and centre, to find their place
// beside it, and the bark they pass on to the sheep in reach. The flock's
// manager answers it once it exists; without one the flock counts as empty,
// its centre as the shepherd's position, and nobody hears a bark.
#pragma once

#include "common/Vec.h"

namespace pasture {

class FlockSource {
 public:
  virtual ~FlockSource() = default;
  /// Grouped sheep, the shepherd not counted.
  virtual int GroupedSheepCount() const = 0;
  /// Mean position of the shepherd and the grouped sheep. [Units: wu]
  virtual Vec3 CenterPosition() const = 0;
  /// A dog barked at `_postion`; `_range` is the bark's strength and reach. [Units: wu]
  virtual void BarkToSheeps(Vec3 _postion, float _range) = 0;

  /// The stage's flock, set when it starts and cleared when it goes.
  static inline FlockSource* Instance = nullptr;
};

}  // namespace pasture
