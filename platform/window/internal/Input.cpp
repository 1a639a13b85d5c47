// The input state behind Input.h: fixed slots for the touches, so that feeding
// and reading allocate nothing in a running stage.
#include "platform/window/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace pasture::input {
namespace {

// The mouse's left button as a finger key; the window system's finger ids are
// hashes of device and finger, which never take this value in practice.
constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();

// A slot goes through three states: free (`used` false), down (`used` and `attached`), and lifted
// but still listed (`used` alone) until NewFrame has let its last phase be seen for a frame.
struct Slot {
  bool used = false;
  /// Still bound to its finger key: later moves and lifts of that finger
  /// reach this slot. Cleared on lift, so the same key can land again.
  bool attached = false;
  std::int64_t finger = 0;
  int id = -1;
  std::uint32_t serial = 0;  // tells one landing from the next in the same slot
  Vec2 position{0.0f, 0.0f};
  // Where the touch stood when the frame began, or where it landed. GetTouch subtracts it from
  // `position`, so several moves in one frame add up to one delta.
  Vec2 frameStart{0.0f, 0.0f};
  TouchPhase phase = TouchPhase::Cancelled;
  /// Lifted in the frame it landed: shown as Began now, as this next frame.
  bool liftPending = false;
  // Ended or Cancelled, kept by Lift while `liftPending` is set; NewFrame then makes it the slot's
  // phase.
  TouchPhase pendingPhase = TouchPhase::Ended;
};

struct State {
  std::array<Slot, kMaxTouches> slots{};
  /// Slot indices in landing order; the first `count` are in use.
  std::array<int, kMaxTouches> order{};
  int count = 0;
  // Starts at 1 so that the initial `pointerOwner` of 0 matches no landed touch.
  std::uint32_t nextSerial = 1;

  bool pointerHeld = false;
  bool pointerDown = false;
  bool pointerUp = false;
  std::uint32_t pointerOwner = 0;  // serial of the touch that owns the pointer
  Vec2 pointerPosition{0.0f, 0.0f};

  std::array<bool, 3> mouseHeld{};
  bool mouseSeen = false;
  Vec2 mousePosition{0.0f, 0.0f};
  Vec2 mouseFrameStart{0.0f, 0.0f};
  float wheel = 0.0f;

  std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld{};
  // Edges set by FeedKey and cleared by NewFrame. A key tapped within one frame reads true here
  // while `keyHeld` is already false again.
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown{};

  UiHitTest uiHitTest;
};

// The gamepad: what its buttons and stick say, and the pointer it moves.
struct PadState {
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> held{};
  /// Went down since the last StepPad (a press and release between two
  /// frames still counts).
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> pressed{};
  // What PadKey last fed for each button's key. `held` changes as soon as a button event arrives,
  // so the difference between the two is what still has to be fed.
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> fedHeld{};
  Vec2 stick{0.0f, 0.0f};
  bool shown = false;
  bool placed = false;
  Vec2 pointer{0.0f, 0.0f};
  // What the current press of A was turned into. The release goes by this and not by
  // `navigationFocus`, which may have changed while A was down; otherwise a finger could stay down
  // or Enter stay held.
  enum class AIs { Up, Enter, Finger } a = AIs::Up;
  bool navigationFocus = false;
};

PadState& Pad() {
  static PadState pad;
  return pad;
}

// Kept apart from State and PadState, so that Reset, which replaces both, leaves the observer
// installed.
FeedObserver& Observer() {
  static FeedObserver observer;
  return observer;
}

// The feeds call this before they check or change anything, so the observer also hears feeds that
// then have no effect, such as a move of an unknown finger.
void Tell(const FeedEvent& e) {
  if (const FeedObserver& o = Observer()) o(e);
}

// Both change state without calling Tell. Feeds that move something on the way use them, so one
// call is heard as one event and a replay does not apply the move twice.
void MoveTouch(std::int64_t finger, Vec2 position);
void MoveMouse(Vec2 position);

State& S() {
  static State state;
  return state;
}

// Skips lifted slots that are still listed, so a finger that lifts and lands again in one frame
// gets a second slot instead of reviving the first.
Slot* FindAttached(std::int64_t finger) {
  for (Slot& slot : S().slots) {
    if (slot.used && slot.attached && slot.finger == finger) return &slot;
  }
  return nullptr;
}

// Lifted slots that are still listed keep their id taken. With ids 1 and 3 in use the next finger
// gets 2. The loop ends because at most kMaxTouches slots can hold an id.
int LowestFreeId(bool mouse) {
  if (mouse) return kMouseTouchId;
  for (int id = kMouseTouchId + 1;; ++id) {
    bool taken = false;
    for (const Slot& slot : S().slots) taken = taken || (slot.used && slot.id == id);
    if (!taken) return id;
  }
}

// Closes the gap while keeping the landing order: removing slot 0 from 4, 0, 2 leaves 4, 2 and a
// count of 2. The write index never passes the read index, so this works in place.
void RemoveFromOrder(int slotIndex) {
  State& s = S();
  int w = 0;
  for (int r = 0; r < s.count; ++r) {
    if (s.order[static_cast<std::size_t>(r)] != slotIndex) s.order[static_cast<std::size_t>(w++)] = s.order[static_cast<std::size_t>(r)];
  }
  s.count = w;
}

void Land(std::int64_t finger, Vec2 position) {
  State& s = S();
  if (FindAttached(finger) != nullptr) {
    // A second press of a finger already down: the window system lost its
    // lift. Treat it as a move rather than a new finger.
    MoveTouch(finger, position);
    return;
  }
  for (std::size_t i = 0; i < s.slots.size(); ++i) {
    Slot& slot = s.slots[i];
    if (slot.used) continue;
    slot = Slot{};
    slot.used = true;
    slot.attached = true;
    slot.finger = finger;
    // The slot is already marked used here, but its id is still -1 and so blocks no candidate.
    slot.id = LowestFreeId(finger == kMouseFinger);
    slot.serial = s.nextSerial++;
    slot.position = position;
    slot.frameStart = position;
    slot.phase = TouchPhase::Began;
    s.order[static_cast<std::size_t>(s.count++)] = static_cast<int>(i);
    // A finger that lands while the pointer is held does not take it, nor does it inherit the
    // pointer when the owner lifts; the next landing does.
    if (!s.pointerHeld) {
      s.pointerHeld = true;
      s.pointerDown = true;
      s.pointerOwner = slot.serial;
      s.pointerPosition = position;
    }
    return;
  }
  // Every slot is taken: the finger is ignored until it lifts.
}

// Began outlasts moves in the landing frame, so the landing is not missed. Otherwise the phase
// compares with the frame's start: from x 100 to 110 and back to 100 within a frame reads as
// Stationary.
void Move(Slot& slot, Vec2 position) {
  slot.position = position;
  if (slot.phase != TouchPhase::Began) {
    slot.phase = position != slot.frameStart ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  State& s = S();
  if (s.pointerHeld && s.pointerOwner == slot.serial) s.pointerPosition = position;
}

void Lift(std::int64_t finger, Vec2 position, TouchPhase how) {
  Slot* slot = FindAttached(finger);
  if (slot == nullptr) return;
  // Must come before the pointer is let go below: Move updates `pointerPosition` only while this
  // touch still owns the pointer, and the release should read at the lifting position.
  Move(*slot, position);
  slot->attached = false;
  // A tap within one frame stays Began now, turns Ended at the next NewFrame and is dropped at the
  // one after. PointerUp does not wait for this: it is set at once, in the same frame as
  // PointerDown.
  if (slot->phase == TouchPhase::Began) {
    slot->liftPending = true;
    slot->pendingPhase = how;
  } else {
    slot->phase = how;
  }
  State& s = S();
  if (s.pointerHeld && s.pointerOwner == slot->serial) {
    s.pointerHeld = false;
    // A cancelled press is no release: a swipe or a button must not fire.
    s.pointerUp = how == TouchPhase::Ended;
  }
}

}  // namespace

int TouchCount() { return S().count; }

Touch GetTouch(int index) {
  const State& s = S();
  if (index < 0 || index >= s.count) return Touch{};
  const Slot& slot = s.slots[static_cast<std::size_t>(s.order[static_cast<std::size_t>(index)])];
  return Touch{slot.id, slot.position, slot.position - slot.frameStart, slot.phase};
}

bool PointerDown() { return S().pointerDown; }
bool PointerHeld() { return S().pointerHeld; }
bool PointerUp() { return S().pointerUp; }
Vec2 PointerPosition() { return S().pointerPosition; }

void SetUiHitTest(UiHitTest test) { S().uiHitTest = std::move(test); }

bool IsPointerOverUi(int pointerIndex) {
  const State& s = S();
  if (!s.uiHitTest || pointerIndex < 0 || pointerIndex >= s.count) return false;
  return s.uiHitTest(pointerIndex);
}

bool MouseButtonHeld(MouseButton button) {
  // A negative number becomes a huge unsigned one, so the single comparison below refuses values
  // beyond either end. The key queries and feeds do the same.
  const auto i = static_cast<std::size_t>(button);
  return i < S().mouseHeld.size() && S().mouseHeld[i];
}
Vec2 MousePosition() { return S().mousePosition; }
Vec2 MouseDelta() { return S().mouseSeen ? S().mousePosition - S().mouseFrameStart : Vec2{0.0f, 0.0f}; }
float WheelDelta() { return S().wheel; }

bool KeyDown(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < S().keyDown.size() && S().keyDown[i];
}
bool KeyHeld(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < S().keyHeld.size() && S().keyHeld[i];
}

void NewFrame() {
  State& s = S();
  // Runs backwards because RemoveFromOrder shifts later entries down; the entries still to be
  // visited keep their places.
  for (int r = s.count - 1; r >= 0; --r) {
    const int index = s.order[static_cast<std::size_t>(r)];
    Slot& slot = s.slots[static_cast<std::size_t>(index)];
    // Already ended or cancelled, so the game has had its frame to see it. This test comes before
    // the pending lift, which gets its own full frame.
    if (!IsActive(slot.phase)) {
      slot.used = false;
      RemoveFromOrder(index);
    } else if (slot.liftPending) {
      slot.liftPending = false;
      slot.phase = slot.pendingPhase;
      slot.frameStart = slot.position;
    } else {
      slot.phase = TouchPhase::Stationary;
      slot.frameStart = slot.position;
    }
  }
  // Only the edges clear here; `pointerHeld`, `mouseHeld` and `keyHeld` carry over until a release
  // is fed.
  s.pointerDown = false;
  s.pointerUp = false;
  s.mouseFrameStart = s.mousePosition;
  s.wheel = 0.0f;
  s.keyDown.fill(false);
}

namespace {

void MoveTouch(std::int64_t finger, Vec2 position) {
  if (Slot* slot = FindAttached(finger)) Move(*slot, position);
}

void MoveMouse(Vec2 position) {
  State& s = S();
  Pad().shown = false;
  if (!s.mouseSeen) s.mouseFrameStart = position;  // no jump from the origin
  s.mouseSeen = true;
  s.mousePosition = position;
  // A hovering mouse moves the pointer only while nobody holds it, so it cannot drag the pointer
  // away from a finger. When the mouse itself is the owner, Move below does the update.
  if (!s.pointerHeld) s.pointerPosition = position;
  if (Slot* slot = FindAttached(kMouseFinger)) Move(*slot, position);
}

}  // namespace

void FeedTouchDown(std::int64_t finger, Vec2 position) {
  Tell({.kind = FeedKind::TouchDown, .finger = finger, .position = position});
  if (finger != kPadFinger) Pad().shown = false;
  Land(finger, position);
}

void FeedTouchMove(std::int64_t finger, Vec2 position) {
  Tell({.kind = FeedKind::TouchMove, .finger = finger, .position = position});
  MoveTouch(finger, position);
}

void FeedTouchUp(std::int64_t finger, Vec2 position) {
  Tell({.kind = FeedKind::TouchUp, .finger = finger, .position = position});
  Lift(finger, position, TouchPhase::Ended);
}

void FeedTouchCancel(std::int64_t finger) {
  Tell({.kind = FeedKind::TouchCancel, .finger = finger});
  // A cancel brings no position, so the touch ends where it was last known to be.
  if (Slot* slot = FindAttached(finger)) Lift(finger, slot->position, TouchPhase::Cancelled);
}

void FeedMouseMove(Vec2 position) {
  Tell({.kind = FeedKind::MouseMove, .position = position});
  MoveMouse(position);
}

void FeedMouseButton(MouseButton button, bool pressed, Vec2 position) {
  Tell({.kind = FeedKind::MouseButton, .position = position, .code = static_cast<std::int32_t>(button),
        .pressed = pressed});
  State& s = S();
  const auto i = static_cast<std::size_t>(button);
  if (i >= s.mouseHeld.size()) return;
  MoveMouse(position);
  const bool was = s.mouseHeld[i];
  s.mouseHeld[i] = pressed;
  // Repeats stop here. So does the release that follows a lost focus: FeedFocusLost has already
  // cleared the button, and no second lift is made.
  if (button != MouseButton::Left || was == pressed) return;
  if (pressed) {
    Land(kMouseFinger, position);
  } else {
    Lift(kMouseFinger, position, TouchPhase::Ended);
  }
}

void FeedWheel(float notches) {
  Tell({.kind = FeedKind::Wheel, .notches = notches});
  S().wheel += notches;
}

void FeedKey(Key key, bool pressed) {
  Tell({.kind = FeedKind::Key, .code = static_cast<std::int32_t>(key), .pressed = pressed});
  State& s = S();
  const auto i = static_cast<std::size_t>(key);
  if (i >= s.keyHeld.size()) return;
  // Key repeat feeds further presses without a release; the edge is set only when the key was up.
  if (pressed && !s.keyHeld[i]) s.keyDown[i] = true;
  s.keyHeld[i] = pressed;
}

void FeedFocusLost() {
  Tell({.kind = FeedKind::FocusLost});
  State& s = S();
  for (Slot& slot : s.slots) {
    // Calls Lift directly instead of FeedTouchCancel, so the observer hears a single FocusLost,
    // which cancels the same touches when replayed.
    if (slot.used && slot.attached) Lift(slot.finger, slot.position, TouchPhase::Cancelled);
  }
  s.mouseHeld.fill(false);
  s.keyHeld.fill(false);
}

// --- the gamepad ---------------------------------------------------------------

void FeedPadButton(PadButton button, bool pressed) {
  // Only noted here, without telling the observer. It hears the key and touch feeds that StepPad
  // makes from the change, so a recording holds no pad events of its own.
  const auto i = static_cast<std::size_t>(button);
  PadState& p = Pad();
  if (i >= p.held.size()) return;
  if (pressed && !p.held[i]) p.pressed[i] = true;
  p.held[i] = pressed;
}

void FeedPadStick(Vec2 value) {
  Pad().stick = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
}

void FeedPadRemoved() {
  // Nothing is fed yet: the next StepPad finds the buttons up and releases their keys or finger.
  // `pressed` stays, so a press not yet stepped still counts as a tap.
  PadState& p = Pad();
  p.held.fill(false);
  p.stick = {0.0f, 0.0f};
}

namespace {

// A key that one or more pad buttons stand for: down while any of them is.
void PadKey(PadState& p, std::initializer_list<PadButton> buttons, Key key) {
  bool held = false;
  bool pressed = false;
  bool fed = false;
  for (PadButton b : buttons) {
    const auto i = static_cast<std::size_t>(b);
    held = held || p.held[i];
    pressed = pressed || p.pressed[i];
    fed = fed || p.fedHeld[i];
  }
  // FeedKey gives no new edge for a key that is held, so it has to go up first. The same happens
  // when Start is pressed while B already holds Escape.
  if (pressed && fed) FeedKey(key, false);  // pressed again between frames
  if (pressed || (held && !fed)) FeedKey(key, true);
  // A tap between two steps is fed as down and up in one go: KeyDown reads true this frame,
  // KeyHeld false.
  if (!held && (fed || pressed)) FeedKey(key, false);
  // Each button of the group gets the shared result, so letting go of B while Start is held feeds
  // nothing.
  for (PadButton b : buttons) p.fedHeld[static_cast<std::size_t>(b)] = held;
}

}  // namespace

void StepPad(float dt, Vec2i screen) {
  PadState& p = Pad();
  const Vec2 size{static_cast<float>(std::max(screen.x, 1)), static_cast<float>(std::max(screen.y, 1))};
  if (!p.placed) {
    p.pointer = size * 0.5f;
    p.placed = true;
  }
  const float tilt = std::min(std::sqrt(p.stick.x * p.stick.x + p.stick.y * p.stick.y), 1.0f);
  bool moved = false;
  if (tilt > kPadDeadZone && dt > 0.0f) {
    // Slow near the rest for aiming, fast at full tilt for crossing the screen.
    const float k = (tilt - kPadDeadZone) / (1.0f - kPadDeadZone);
    // On a screen 1080 pixels high, a tilt of 0.6 gives k = 0.5 and a speed of 0.25 * 0.9 * 1080 =
    // 243 pixels per second; full tilt gives 972.
    const float speed = k * k * kPadPointerSpeed * size.y;
    const Vec2 direction = p.stick / std::max(tilt, 1e-6f);
    // The cap on `dt` keeps a long frame from throwing the pointer across the screen.
    p.pointer += direction * (speed * std::min(dt, 0.1f));
    p.pointer = {std::clamp(p.pointer.x, 0.0f, size.x), std::clamp(p.pointer.y, 0.0f, size.y)};
    p.shown = true;
    moved = true;
  }
  // Drags the finger that A already holds. A press handled further down lands at the pointer's new
  // place and needs no move.
  if (p.a == PadState::AIs::Finger && moved) FeedTouchMove(kPadFinger, p.pointer);

  PadKey(p, {PadButton::DpadUp}, Key::Up);
  PadKey(p, {PadButton::DpadDown}, Key::Down);
  PadKey(p, {PadButton::DpadLeft}, Key::Left);
  PadKey(p, {PadButton::DpadRight}, Key::Right);
  PadKey(p, {PadButton::B, PadButton::Start}, Key::Escape);
  PadKey(p, {PadButton::LeftShoulder, PadButton::RightShoulder}, Key::Tab);

  const auto a = static_cast<std::size_t>(PadButton::A);
  // Ends whatever A currently stands for; does nothing when it is up, so it can be called freely
  // below.
  const auto release = [&] {
    if (p.a == PadState::AIs::Enter) FeedKey(Key::Enter, false);
    if (p.a == PadState::AIs::Finger) FeedTouchUp(kPadFinger, p.pointer);
    p.a = PadState::AIs::Up;
  };
  if (p.pressed[a]) {
    release();  // a press lost between frames
    if (p.navigationFocus) {
      FeedKey(Key::Enter, true);
      p.a = PadState::AIs::Enter;
    } else {
      FeedTouchDown(kPadFinger, p.pointer);
      p.shown = true;
      p.a = PadState::AIs::Finger;
    }
  }
  // After a tap between steps this lifts the finger just landed; Lift's pending phase still shows
  // it as Began this frame and Ended the next.
  if (!p.held[a]) release();
  // Last, because both PadKey and the handling of A read these marks.
  p.pressed.fill(false);
}

bool PadPointerShown() { return Pad().shown; }
Vec2 PadPointerPosition() { return Pad().pointer; }
void SetNavigationFocus(bool focused) { Pad().navigationFocus = focused; }
bool NavigationFocus() { return Pad().navigationFocus; }

void SetFeedObserver(FeedObserver observer) { Observer() = std::move(observer); }

// Numbers in `code` are cast back unchecked; the feeds themselves ignore those out of range.
void Feed(const FeedEvent& e) {
  switch (e.kind) {
    case FeedKind::TouchDown: FeedTouchDown(e.finger, e.position); break;
    case FeedKind::TouchMove: FeedTouchMove(e.finger, e.position); break;
    case FeedKind::TouchUp: FeedTouchUp(e.finger, e.position); break;
    case FeedKind::TouchCancel: FeedTouchCancel(e.finger); break;
    case FeedKind::MouseMove: FeedMouseMove(e.position); break;
    case FeedKind::MouseButton: FeedMouseButton(static_cast<MouseButton>(e.code), e.pressed, e.position); break;
    case FeedKind::Wheel: FeedWheel(e.notches); break;
    case FeedKind::Key: FeedKey(static_cast<Key>(e.code), e.pressed); break;
    case FeedKind::FocusLost: FeedFocusLost(); break;
  }
}

void Reset() {
  S() = State{};
  // Also forgets that the pointer was placed, so the next StepPad puts it at the screen's centre
  // again.
  Pad() = PadState{};
}

}  // namespace pasture::input
