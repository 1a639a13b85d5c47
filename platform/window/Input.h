// Per-frame pointer, touch and key state. The window's event pump, tests and
// the autoplay all reach it through the same Feed* calls, so a scripted touch
// is handled exactly like one from the device.
//
// Coordinates: screen pixels of the drawable area, origin at the bottom-left
// corner, x to the right, y up, the way phone engines report touches. The
// screen spans [0, width] x [0, height]; a mouse position, which the window
// system gives as a whole pixel counted from the top, is placed at that
// pixel's centre. The window layer converts before feeding; Feed* calls take
// positions already in this convention.
//
// A frame: NewFrame(), then the frame's events, then the game's Update calls
// read the state. Without a window nothing feeds it and every query reads as
// nothing touched, nothing pressed.
#pragma once

#include "common/Vec.h"

#include <cstdint>
#include <functional>

namespace pasture::input {

/// Touches followed at once; further fingers are ignored until one lifts.
inline constexpr int kMaxTouches = 10;
/// The touch id of the mouse while its left button is held. Fingers get ids
/// from 1 up, the lowest one free when they land.
inline constexpr int kMouseTouchId = 0;

enum class TouchPhase : std::int32_t {
  Began,       ///< landed this frame
  Moved,       ///< down, and moved since the last frame
  Stationary,  ///< down, and where it was last frame
  Ended,       ///< lifted; reported for exactly this one frame, then gone
  Cancelled,   ///< taken away by the system (focus lost); one frame, then gone
};

/// True for Began, Moved and Stationary: the finger is on the screen.
constexpr bool IsActive(TouchPhase phase) {
  return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

struct Touch {
  int id = -1;                                ///< stable while down; -1 for no touch
  Vec2 position{0.0f, 0.0f};                  ///< screen pixels (see above)
  Vec2 deltaPosition{0.0f, 0.0f};             ///< pixels moved since the last frame
  TouchPhase phase = TouchPhase::Cancelled;  ///< a missing touch reads as cancelled
};

// --- touches -----------------------------------------------------------------

/// Touches of this frame, the ended and cancelled ones included, 0..kMaxTouches.
int TouchCount();
/// The touch at `index` (0..TouchCount()-1), in the order the fingers landed;
/// a default Touch (id -1, cancelled) for any other index.
Touch GetTouch(int index);

// --- the primary pointer -------------------------------------------------------
// The mouse's left button, or the first finger on a device without a mouse:
// whichever presses while the pointer is free owns it until it lifts.

/// The pointer was pressed this frame.
bool PointerDown();
/// The pointer is pressed now.
bool PointerHeld();
/// The pointer was released this frame (a press and release in one frame
/// give PointerDown and PointerUp together).
bool PointerUp();
/// Where the pointer is (the mouse also while it only hovers), screen pixels.
Vec2 PointerPosition();

// --- user-interface hit test -------------------------------------------------

/// Answers whether pointer number `pointerIndex` (the touch at that index in
/// this frame's list) is over a user-interface control.
using UiHitTest = std::function<bool(int pointerIndex)>;
/// The UI toolkit installs its test; an empty function removes it.
void SetUiHitTest(UiHitTest test);
/// The installed test's answer; false without one or for an index that has no
/// touch this frame.
bool IsPointerOverUi(int pointerIndex);

// --- development aids: other mouse buttons, wheel, keys ------------------------

enum class MouseButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };
bool MouseButtonHeld(MouseButton button);
/// Mouse position, screen pixels; valid while the mouse is over the window.
Vec2 MousePosition();
/// Mouse movement this frame, pixels (y up).
Vec2 MouseDelta();
/// Wheel notches this frame, positive away from the user.
float WheelDelta();

/// The keys that development aids and the window itself listen to.
enum class Key : std::int32_t {
  Escape, Enter, Space, Tab, Backspace,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  P, R,
  Count
};
/// The key went down this frame (key repeat does not count).
bool KeyDown(Key key);
bool KeyHeld(Key key);

// --- feeding -----------------------------------------------------------------
// `finger` is the caller's own key for a finger (the window system's id, or a
// test's number); the state gives each landed finger its own Touch id.

/// Starts a frame: last frame's ended and cancelled touches go, lifts that
/// came in the frame their finger landed are now reported as ended, the
/// other touches become stationary, and this-frame edges clear.
void NewFrame();
void FeedTouchDown(std::int64_t finger, Vec2 position);
void FeedTouchMove(std::int64_t finger, Vec2 position);
void FeedTouchUp(std::int64_t finger, Vec2 position);
void FeedTouchCancel(std::int64_t finger);
void FeedMouseMove(Vec2 position);
/// A press or release of a mouse button at `position`. The left button is
/// also touch kMouseTouchId and may own the primary pointer.
void FeedMouseButton(MouseButton button, bool pressed, Vec2 position);
void FeedWheel(float notches);
void FeedKey(Key key, bool pressed);
/// The window lost the input focus: every touch is cancelled, every button
/// and key released (no up edges: the press was not finished).
void FeedFocusLost();

/// Empties the whole state, the hit test and the gamepad's included (tests
/// start from here). The feed observer stays.
void Reset();

// --- the gamepad ------------------------------------------------------------------
// A gamepad reaches the game only as the feeds above: its d-pad as the arrow
// keys, B as Escape (back), Start as Escape (pause), a shoulder as Tab (the
// next dog), and A either as Enter (when the interface has a control picked
// by keys, see SetNavigationFocus) or as a finger at the pad's pointer, which
// the left stick moves over the screen. Holding A holds the finger, so a
// long press barks as a long touch does.

enum class PadButton : std::int32_t {
  A, B, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
/// The touch key of the pad's finger in the Feed* calls.
inline constexpr std::int64_t kPadFinger = -2;
/// Stick deflection below this is rest. [Limits: 0..1]
inline constexpr float kPadDeadZone = 0.2f;
/// The pointer's speed at full deflection, in screen heights per second.
inline constexpr float kPadPointerSpeed = 0.9f;

/// A button of any connected pad went down or up.
void FeedPadButton(PadButton button, bool pressed);
/// The left stick: each axis -1..1, x to the right, y up.
void FeedPadStick(Vec2 value);
/// The pad was unplugged: its buttons let go (a held A lifts its finger).
void FeedPadRemoved();
/// Once per frame after the frame's events: moves the pad's pointer by the
/// stick over `dt` seconds on a screen of `screen` pixels, and turns this
/// frame's button changes into the feeds above.
void StepPad(float dt, Vec2i screen);
/// The pointer has been moved by the stick since the mouse or a finger was
/// last used, and so is drawn.
bool PadPointerShown();
/// Where the pad's finger lands, screen pixels.
Vec2 PadPointerPosition();
/// The interface says whether a control is picked by keys (arrows, d-pad),
/// so that A presses it instead of touching at the pointer.
void SetNavigationFocus(bool focused);
bool NavigationFocus();

// --- the feed as a stream (recording and replaying a run) ---------------------

/// One Feed* call as data. NewFrame is not one: whoever steps the frames
/// numbers them.
enum class FeedKind : std::int32_t {
  TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Wheel, Key, FocusLost,
};
struct FeedEvent {
  FeedKind kind = FeedKind::FocusLost;
  std::int64_t finger = 0;     ///< touches
  Vec2 position{0.0f, 0.0f};   ///< touches, mouse moves and buttons
  std::int32_t code = 0;       ///< MouseButton or Key, as its number
  bool pressed = false;        ///< mouse buttons and keys
  float notches = 0.0f;        ///< wheel
};
/// Hears every Feed* call as it is made, whoever makes it (the window, the
/// gamepad's pointer, a script); an empty function removes it.
using FeedObserver = std::function<void(const FeedEvent&)>;
void SetFeedObserver(FeedObserver observer);
/// Makes the Feed* call that `event` describes (heard by the observer too).
void Feed(const FeedEvent& event);

}  // namespace pasture::input
