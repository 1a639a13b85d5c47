/*
 * Plays random gestures one at a time, a step per frame. Feed waits out a pause, has Begin draw a
 * gesture and press, then moves the finger on later calls until its time is up and lifts it. Begin
 * sets the plan (points, length, times of the second finger and of the focus loss) that Feed
 * carries out. The draws share one generator, so adding, dropping or reordering one changes what a
 * seed does from there on.
 */
#include "app/lab/SoakHand.h"

#include "app/lab/FingerPress.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"
#include "platform/window/Input.h"
#include "platform/window/Screen.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <cmath>

namespace pasture::lab {
namespace {

// Shares of the gestures, in thousandths; what is left is a plain tap.
constexpr int kButtonShare = 300;
// While a stage is played the buttons are the pause and the dogs, and the
// pause screen leaves the stage two times in three: pressed as often as
// elsewhere, no stage would ever reach its results.
constexpr int kPlayingButtonShare = 40;
constexpr int kPlayingBackKeyShare = 3;
constexpr int kHoldShare = 200;
constexpr int kSwipeShare = 200;
constexpr int kBackKeyShare = 15;
constexpr int kFocusLossShare = 5;
// Of the holds, the share (thousandths) with a second finger on the screen.
constexpr int kSecondFingerShare = 150;
constexpr int kReservedButtons = 64;

}  // namespace

SoakHand::SoakHand(std::uint64_t _seed) : rng_(_seed) { buttons_.reserve(kReservedButtons); }

float SoakHand::Uniform(float _low, float _high) { return std::uniform_real_distribution<float>(_low, _high)(rng_); }

// On a screen 1920 wide, x = 1920 is held to 1919 and returned as 1919.5. The screen must be at
// least one pixel each way, as std::clamp needs its low bound no higher than its high one.
Vec2 SoakHand::Clamped(Vec2 _p) const {
  // Inside the screen, at a pixel's centre as the window gives the mouse.
  const float x = std::clamp(std::floor(_p.x), 0.0f, screen_.x - 1.0f) + 0.5f;
  const float y = std::clamp(std::floor(_p.y), 0.0f, screen_.y - 1.0f) + 0.5f;
  return {x, y};
}

Vec2 SoakHand::RandomPoint() { return Clamped({Uniform(0.0f, screen_.x), Uniform(0.0f, screen_.y)}); }

bool SoakHand::PickButton(Engine& _engine, Vec2& _at) {
  buttons_.clear();
  for (Object* obj : _engine.AllObjects()) {
    if (!obj->ActiveInHierarchy()) continue;
    const Button* button = obj->GetComponent<Button>();
    if (button == nullptr || !button->interactable) continue;
    Vec2 centre;
    if (!ElementOnScreen(*obj, centre)) continue;
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > screen_.x || centre.y > screen_.y) continue;
    // Stops at the reserved capacity, so the list never reallocates; buttons found after that
    // cannot be picked.
    if (buttons_.size() < buttons_.capacity()) buttons_.push_back(centre);
  }
  if (buttons_.empty()) return false;
  _at = Clamped(buttons_[std::uniform_int_distribution<std::size_t>(0, buttons_.size() - 1)(rng_)]);
  return true;
}

// One roll from 0 to 999 is held against a running sum of shares. Outside play, 0-14 is the back
// key, 15-19 a focus loss, 20-319 a button, 320-519 a hold, 520-719 a swipe and the rest a tap.
void SoakHand::Begin(Engine& _engine) {
  const int roll = std::uniform_int_distribution<int>(0, 999)(rng_);
  int edge = 0;
  elapsed_ = 0.0f;
  secondDownAt_ = secondUpAt_ = -1.0f;
  focusLossAt_ = -1.0f;
  const UIManager* screens = UIManager::Instance;
  const bool playing =
      screens != nullptr && !screens->isTitleScene && screens->ingameUIStatus == IngameUIStatus::Ingame;
  if (roll < (edge += playing ? kPlayingBackKeyShare : kBackKeyShare)) {
    input::FeedKey(input::Key::Escape, true);
    // The gesture stays None, so the next Feed lifts the key and goes on with the pause.
    backKeyDown_ = true;
    ++tally_.backKeys;
    return;
  }
  gesture_ = Gesture::Press;
  if (roll < (edge += kFocusLossShare)) {
    // A hold cut short by the window losing focus: every touch, button and
    // key then goes without an up.
    from_ = RandomPoint();
    length_ = Uniform(kShortestHold, kLongestHold);
    focusLossAt_ = Uniform(0.0f, length_);
    ++tally_.focusLosses;
  } else if (roll < (edge += playing ? kPlayingButtonShare : kButtonShare) && PickButton(_engine, from_)) {
    length_ = Uniform(kShortestTap, kLongestTap);
    ++tally_.buttonPresses;
  } else if (roll < (edge += kHoldShare)) {
    // A button roll that found no button in view ends up here too, since it is below this edge as
    // well.
    from_ = RandomPoint();
    length_ = Uniform(kShortestHold, kLongestHold);
    ++tally_.holds;
    if (std::uniform_int_distribution<int>(0, 999)(rng_) < kSecondFingerShare) {
      secondDownAt_ = Uniform(0.0f, length_);
      // May lie past the end of the hold; Feed then lifts this finger together with the first.
      secondUpAt_ = secondDownAt_ + Uniform(kShortestTap, kLongestHold);
      ++tally_.secondFingers;
    }
  } else if (roll < (edge += kSwipeShare)) {
    gesture_ = Gesture::Swipe;
    from_ = RandomPoint();
    const float angle = Uniform(0.0f, 6.2831853f);
    const float stroke = Uniform(kShortestStroke, kLongestStroke);
    to_ = Clamped(from_ + Vec2{std::cos(angle), std::sin(angle)} * stroke);
    length_ = Uniform(kShortestSwipe, kLongestSwipe);
    ++tally_.swipes;
  } else {
    from_ = RandomPoint();
    length_ = Uniform(kShortestTap, kLongestTap);
    ++tally_.taps;
  }
  at_ = from_;
  input::FeedMouseMove(at_);
  input::FeedMouseButton(input::MouseButton::Left, true, at_);
}

void SoakHand::Feed(Engine& _engine, float _dt) {
  const Vec2i size = screen::Size();
  screen_ = {static_cast<float>(size.x), static_cast<float>(size.y)};
  if (backKeyDown_) {
    input::FeedKey(input::Key::Escape, false);
    backKeyDown_ = false;
  }
  if (gesture_ == Gesture::None) {
    pause_ -= _dt;
    if (pause_ > 0.0f) return;
    pause_ = Uniform(kShortestPause, kLongestPause);
    Begin(_engine);
    return;
  }
  elapsed_ += _dt;
  if (focusLossAt_ >= 0.0f && elapsed_ >= focusLossAt_) {
    input::FeedFocusLost();
    // Forgotten rather than lifted, or the next gesture would feed an up for a finger that is
    // already gone.
    secondDown_ = false;
    gesture_ = Gesture::None;
    return;
  }
  if (secondDownAt_ >= 0.0f && !secondDown_ && elapsed_ >= secondDownAt_ && elapsed_ < secondUpAt_) {
    input::FeedTouchDown(kSecondFinger, RandomPoint());
    secondDown_ = true;
  } else if (secondDown_ && (elapsed_ >= secondUpAt_ || elapsed_ >= length_)) {
    input::FeedTouchUp(kSecondFinger, RandomPoint());
    secondDown_ = false;
    secondDownAt_ = -1.0f;
  }
  if (gesture_ == Gesture::Swipe) {
    // The cap makes the last frame land on to_ even when the step overshoots: with a length of 0.2
    // s, 0.1 s is halfway and 0.21 s is the end.
    at_ = Clamped(from_ + (to_ - from_) * std::min(elapsed_ / length_, 1.0f));
  } else {
    at_ = Clamped(at_ + Vec2{Uniform(-kHoldWander, kHoldWander), Uniform(-kHoldWander, kHoldWander)});
  }
  if (elapsed_ < length_) {
    input::FeedMouseMove(at_);
    return;
  }
  // A second finger that landed in this last frame skipped the lift above, so it is lifted here
  // before the press ends.
  if (secondDown_) {
    input::FeedTouchUp(kSecondFinger, RandomPoint());
    secondDown_ = false;
  }
  input::FeedMouseButton(input::MouseButton::Left, false, at_);
  gesture_ = Gesture::None;
}

}  // namespace pasture::lab
