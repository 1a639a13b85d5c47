// The autoplay's part in the tutorial: it plays each step as a player would,
// through the same touches a finger gives. It reads the panel a moment, then
// taps the hint of the step at the spot it shows on screen, holds the
// long-press hint for a little over the second it needs, and taps the
// closing step's OK. While the tutorial holds the dogs (from a stage's start
// with a save that has not finished it, until its last step has faded out)
// nothing else may touch: the dog commands would ignore it, and a finger
// left down would keep the pointer from the hints.
// A development aid: the game never runs it.
#pragma once

#include "app/lab/FingerPress.h"

#include <cstdint>

namespace pasture::lab {

class TutorialPlayer {
 public:
  /// The finger the player touches with (its own key for input's Feed* calls).
  static constexpr std::int64_t kFinger = 8;
  /// A player reads the panel before touching. [Units: s]
  static constexpr float kReadTime = 1.2f;
  /// Wait before trying again when a step did not take a touch. [Units: s]
  static constexpr float kRetryTime = 0.5f;
  /// Press of a tap. [Units: s]
  static constexpr float kTapTime = 0.1f;
  /// Press on the long-press hint: a little over the second it needs. [Units: s]
  static constexpr float kHoldTime = 1.3f;

  /// Feeds this frame's touches for the tutorial; call after input::NewFrame
  /// and before the engine's step. True while the tutorial holds the dogs:
  /// then nobody else may touch this frame.
  bool Feed(float _dt);

 private:
  int seenStep_ = -1;
  float waitTimer_ = 0.0f;
  FingerPress finger_{kFinger};
};

}  // namespace pasture::lab
