// What a sheep needs of the enemy that seizes it: the point it is carried by.
// The enemies implement it; the sheep never needs to know their kinds.
// Within herding, so no seam by the layer rule: the enemy manager, which
// comes to herding/ too, replaces it with direct calls to the enemies when it lands.
#pragma once

namespace pasture {

class Object;

class SheepEater {
 public:
  virtual ~SheepEater() = default;
  /// The scene object a held sheep is glued to, or null when there is none.
  virtual Object* HoldingTransform() const = 0;
};

}  // namespace pasture
