// Routines that run across frames, as C++20 coroutines:
//
//   Routine Fade() {
//     alpha = 0;                           // runs inside the call that starts it
//     while (alpha < 1) { alpha += dt; co_await NextFrame(); }
//     co_await WaitUntil([this] { return done; });
//     co_await WaitSeconds(0.5f);
//   }
//   StartRoutine(Fade());
//
// The first step runs inside the call, up to the first co_await. Then the
// engine resumes the routine once per frame, after Update, when its wait is
// over. A routine may co_await another routine, which then runs to its end
// first. A routine dies with the component that owns it.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace pasture {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  /// What a suspended routine waits for.
  struct Wait {
    enum class Kind { NextFrame, Until, Seconds, Child } kind = Kind::NextFrame;
    std::function<bool()> until;
    float seconds = 0.0f;
    Handle child;
  };

  struct promise_type {
    Wait wait;
    Handle childOwned;  // an awaited child routine owned by this frame

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() {
      if (childOwned) childOwned.destroy();
    }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }

  /// Resumes the routine if its wait is over; `dt` is the frame duration.
  /// Returns false once the routine has finished.
  bool Step(float dt);

  // A routine can be awaited by another one.
  bool await_ready() const noexcept { return Done(); }
  void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().wait = Wait{Wait::Kind::Child, {}, 0.0f, handle_};
    parent.promise().childOwned = std::exchange(handle_, {});
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace routine_detail {
struct WaitAwaiter {
  Routine::Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

/// Waits until the next frame.
inline routine_detail::WaitAwaiter NextFrame() { return {Routine::Wait{}}; }
/// Waits until `condition` is true, checked once per frame.
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {Routine::Wait{Routine::Wait::Kind::Until, std::move(condition), 0.0f, {}}};
}
/// Waits for `seconds` of frame time (at least one frame).
inline routine_detail::WaitAwaiter WaitSeconds(float seconds) {
  return {Routine::Wait{Routine::Wait::Kind::Seconds, {}, seconds, {}}};
}

}  // namespace pasture
