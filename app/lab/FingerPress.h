// One finger of the autoplay on the screen: it lands on a spot, stays there
// (or follows the spot meant, moved by its owner) and lifts once it has been
// held for its time, each step fed through input's Feed* calls as a real
// finger is. The stage's player, the tutorial's and the screens' share it.
// A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"

#include <cstdint>

namespace pasture::lab {

class FingerPress {
 public:
  /// `_finger`: the owner's own key for input's Feed* calls.
  explicit FingerPress(std::int64_t _finger) : finger_(_finger) {}

  /// A press at a screen position (pixels, bottom-left origin), held for
  /// `_holdTime` seconds; it lands at the next Step.
  void Start(Vec2 _screen, float _holdTime) {
    screen_ = _screen;
    holdTime_ = _holdTime;
    held_ = 0.0f;
    down_ = false;
    active_ = true;
  }
  /// A press is on its way: landed and not yet lifted, or about to land.
  bool Active() const { return active_; }
  bool Down() const { return active_ && down_; }
  /// Where the finger is (or will land).
  void MoveTo(Vec2 _screen) { screen_ = _screen; }

  /// Feeds this frame's part of the press: the landing, a frame held on the
  /// spot, or the lift once held for its time (to within half a frame, so
  /// that a sum of frame steps never holds one frame too long).
  void Step(float _dt) {
    if (!active_) return;
    if (!down_) {
      input::FeedTouchDown(finger_, screen_);
      down_ = true;
      return;
    }
    held_ += _dt;
    if (held_ + 0.5f * _dt < holdTime_) {
      input::FeedTouchMove(finger_, screen_);
      return;
    }
    input::FeedTouchUp(finger_, screen_);
    active_ = false;
  }
  /// Takes the press away without finishing it (no tap), as the system
  /// cancels a touch.
  void Cancel() {
    if (Down()) input::FeedTouchCancel(finger_);
    active_ = false;
  }

 private:
  std::int64_t finger_;
  Vec2 screen_{0.0f};
  float holdTime_ = 0.0f;
  float held_ = 0.0f;
  bool down_ = false;
  bool active_ = false;
};

/// The middle of an interface element on the screen, as a finger finds it;
/// false when it has no rectangle.
inline bool ElementOnScreen(const Object& _element, Vec2& _screen) {
  const RectTransform* rect = _element.GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  _screen = rect->LocalToScreen().Apply(rect->Rect().Center());
  return true;
}

}  // namespace pasture::lab
