// The autoplay's answer to enemies: when one chases, lunges at, holds or eats
// a sheep, the dog is sent to bark at it from the flock's side, so that it
// flees (or steps back) away from the flock and drops what it holds. One bark
// per enemy until the last one has had time to work (or it has seized a sheep since); the autoplay presses
// the point like any other command.
// A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"

#include <optional>

namespace pasture {
class DogController;
class EnemyController;
}

namespace pasture::lab {

class EnemyTactic {
 public:
  /// Enemies farther than this from the shepherd are left alone. [Units: wu]
  static constexpr float kThreatReach = 22.0f;
  /// The bark point stands this far from the enemy, on the flock's side. [Units: wu]
  static constexpr float kBarkOffset = 2.0f;
  /// A chasing enemy walks on while the dog runs: it is met this far along
  /// its way to the sheep. [Units: wu]
  static constexpr float kChaseLead = 2.0f;
  /// The bark's reach beyond the enemy, for it moves meanwhile. [Units: wu]
  static constexpr float kReachMargin = 2.5f;
  /// The weakest bark worth sending. [Units: wu]
  static constexpr float kShortestBark = 3.0f;
  /// A chasing enemy is barked at once it is this near its prey. [Units: wu]
  static constexpr float kCloseIn = 6.0f;
  /// Before barking at the same enemy again. [Units: s]
  static constexpr float kRepeatWait = 2.0f;

  /// A bark to press for: where and how strong. [Units: wu]
  struct Bark {
    Vec3 point{0.0f};
    float range = 0.0f;
  };

  /// The bark the dog should give now, if an enemy threatens the flock;
  /// `_now` is the stage's elapsed time. [Units: s]
  std::optional<Bark> Choose(const DogController& _dog, float _now);
  /// The chosen bark was pressed.
  void Pressed(float _now) {
    lastPressTime_ = _now;
    lastIndex_ = chosenIndex_;
    lastSeizing_ = chosenSeizing_;
  }
  /// Forgets the last stage.
  void Reset() { lastIndex_ = -1; chosenIndex_ = -1; lastPressTime_ = -1.0e9f; }

  /// Whether the enemy is after a sheep now.
  static bool Threatens(const EnemyController& _enemy);

 private:
  int lastIndex_ = -1;
  int chosenIndex_ = -1;
  float lastPressTime_ = -1.0e9f;
  bool chosenSeizing_ = false;
  bool lastSeizing_ = false;
};

}  // namespace pasture::lab
