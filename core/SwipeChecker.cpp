// The per-frame swipe test of SwipeChecker.
#include "core/SwipeChecker.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SwipeChecker);

namespace {

// A diagonal with |x| = |y| counts as vertical.
SwipeDirection Classify(Vec3 _delta, float _threashold) {
  // Distance is tested before direction. With a threshold of 100, a move of (60, 60) is about 85
  // long and gives None, while (80, -70) is about 106 long and, as 80 > 70, gives Right.
  if (vec::Length(_delta) < _threashold) return SwipeDirection::None;
  if (std::fabs(_delta.x) > std::fabs(_delta.y)) return _delta.x >= 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
  return _delta.y >= 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
}

}  // namespace

void SwipeChecker::Fields(FieldVisitor& v) {
  v("startPosition", startPosition);
  v("endPosition", endPosition);
  v("swipeThreashold", swipeThreashold);
  v("currentStatus", currentStatus);
}

void SwipeChecker::Start() { Instance = this; }

void SwipeChecker::Update() {
  const Vec2 pointer = input::PointerPosition();
  if (input::PointerDown()) startPosition = Vec3{pointer.x, pointer.y, 0.0f};
  // Reset every frame, so a swipe shows for just the frame of its release, and readers must poll
  // each frame. The press is stored first: a press and release within one frame measure zero
  // length, which a positive threshold turns into None.
  currentStatus = ::pasture::SwipeDirection::None;
  if (input::PointerUp()) {
    endPosition = Vec3{pointer.x, pointer.y, 0.0f};
    currentStatus = Classify(endPosition - startPosition, swipeThreashold);
  }
}

SwipeChecker::~SwipeChecker() {
  if (Instance == this) Instance = nullptr;
}

void SwipeChecker::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
