// The scene layers of the stage's bodies. Scene data puts objects on them by
// number, and the trigger volumes, rays and actors tell bodies apart by them,
// so every class that names a layer takes its number from here.
#pragma once

namespace pasture {

struct ActorLayer {
  /// Water volumes that actors wade through.
  static constexpr int kWater = 4;
  /// The dogs' colliders, which a touch selects.
  static constexpr int kDog = 9;
  /// The shepherd, the only body that sets off the route's volumes.
  static constexpr int kShephard = 11;
  static constexpr int kSheep = 12;
  static constexpr int kEnemy = 14;
  /// The walkable ground that points and heights are cast onto.
  static constexpr int kGround = 15;
};

}  // namespace pasture
