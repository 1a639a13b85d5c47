// The soak's hand: random taps, holds, swipes, presses of the interface
// buttons in view, now and then a second finger, the back key or a lost
// window focus, all fed through input's Feed* calls exactly as the window
// feeds its mouse, fingers, keys and focus. Everything it does follows from its
// seed, frame by frame. A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"

#include <cstdint>
#include <random>
#include <vector>

namespace pasture {
class Engine;
}

namespace pasture::lab {

class SoakHand {
 public:
  /// The second finger's key for input's Feed* calls (the mouse is the first).
  static constexpr std::int64_t kSecondFinger = 11;
  /// Pause between gestures. [Units: s]
  static constexpr float kShortestPause = 0.05f;
  static constexpr float kLongestPause = 0.8f;
  /// A tap is down this long. [Units: s]
  static constexpr float kShortestTap = 0.02f;
  static constexpr float kLongestTap = 0.12f;
  /// A hold: long enough for a dog's full bark and past it. [Units: s]
  static constexpr float kShortestHold = 0.3f;
  static constexpr float kLongestHold = 2.5f;
  /// A swipe: its time and its length. [Units: s, px]
  static constexpr float kShortestSwipe = 0.08f;
  static constexpr float kLongestSwipe = 0.5f;
  static constexpr float kShortestStroke = 40.0f;
  static constexpr float kLongestStroke = 900.0f;
  /// A held finger wanders this far each frame. [Units: px]
  static constexpr float kHoldWander = 3.0f;

  struct Tally {
    std::uint64_t taps = 0;
    std::uint64_t holds = 0;
    std::uint64_t swipes = 0;
    std::uint64_t buttonPresses = 0;
    std::uint64_t secondFingers = 0;
    std::uint64_t backKeys = 0;
    std::uint64_t focusLosses = 0;
  };

  explicit SoakHand(std::uint64_t _seed);

  /// Feeds this frame's input; call after input::NewFrame and before the
  /// engine's step.
  void Feed(Engine& _engine, float _dt);
  const Tally& Counts() const { return tally_; }

 private:
  enum class Gesture { None, Press, Swipe };

  void Begin(Engine& _engine);
  /// The centre of a random interface button in view; false with none.
  bool PickButton(Engine& _engine, Vec2& _at);
  Vec2 RandomPoint();
  float Uniform(float _low, float _high);
  Vec2 Clamped(Vec2 _p) const;

  std::mt19937_64 rng_;
  Gesture gesture_ = Gesture::None;
  float pause_ = 0.5f;
  float elapsed_ = 0.0f;
  float length_ = 0.0f;
  Vec2 from_{0.0f};
  Vec2 to_{0.0f};
  Vec2 at_{0.0f};
  Vec2 screen_{1920.0f, 1080.0f};
  bool backKeyDown_ = false;
  /// The second finger lands and lifts at these times of the current press;
  /// none when the press has no second finger. [Units: s]
  float secondDownAt_ = -1.0f;
  float secondUpAt_ = -1.0f;
  bool secondDown_ = false;
  /// When the window loses focus during the current press; none when it
  /// keeps it. [Units: s]
  float focusLossAt_ = -1.0f;
  std::vector<Vec2> buttons_;
  Tally tally_;
};

}  // namespace pasture::lab
