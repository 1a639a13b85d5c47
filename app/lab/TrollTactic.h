// The autoplay's answer to the troll: while a fore-shadow marks a spot, a
// stray standing in its reach is barked out of it, from the spot's side, so
// that it flees beyond the rim before the hand comes down. Sheep in the
// chains are left alone: they follow the shepherd back in, and a bark among
// them would scatter the flock.
// A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Ref.h"

#include <functional>
#include <optional>
#include <vector>

namespace pasture {
class TrollController;
}

namespace pasture::lab {

/// A bark for the dog: where, and the reach it needs.
struct TrollDodge {
  Vec3 point{0.0f};
  float range = 0.0f;
};

class TrollTactic {
 public:
  /// Strays this far outside a blast's reach count as in it (they drift). [Units: wu]
  static constexpr float kDangerMargin = 1.5f;
  /// How far beyond the reach a barked stray should end up. [Units: wu]
  static constexpr float kClearance = 2.0f;
  /// Distances on the spot's side of a stray where the dog may bark, best first. [Units: wu]
  static constexpr float kBehindDistances[] = {2.0f, 1.2f, 0.6f};
  /// Weaker barks hardly move a sheep. [Units: wu]
  static constexpr float kShortestBark = 2.5f;

  /// The bark that drives the stray nearest a marked spot's centre out of
  /// its reach, at a point `_usable` accepts (on screen, clear of the dog);
  /// none when no warning shows or no stray stands in one.
  std::optional<TrollDodge> Choose(const std::function<bool(Vec3)>& _usable);

 private:
  /// The trolls of the scene being played, looked up once per scene.
  void FindTrolls();

  int scene_ = -1;
  std::vector<Ref<TrollController>> trolls_;
};

}  // namespace pasture::lab
