// Holds the game loop at a target frame rate on the real clock: sleeps until
// each frame is due and measures the frame's duration. Frames are due on a
// fixed grid, so short sleeps and oversleeps even out instead of adding up;
// after a long stall the grid starts afresh rather than racing to catch up.
#pragma once

#include <chrono>
#include <functional>

namespace pasture {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  /// Where time comes from; tests give a clock of their own.
  struct TimeSource {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
  };
  /// The real clock and std::this_thread::sleep_until.
  static TimeSource RealTime();

  /// A frame longer than this (a debugger stop, a sleeping laptop) counts as
  /// this long, so that the game does not leap. [Units: s]
  static constexpr float kMaxFrameSeconds = 0.1f;

  explicit FrameLimiter(TimeSource source = RealTime());

  /// Waits until the next frame is due at `framesPerSecond` (0 or less: as
  /// fast as possible, no wait) and returns the seconds since the previous
  /// call, at most kMaxFrameSeconds. The first call does not wait and returns
  /// one frame's length (1/60 s when there is no target).
  float WaitForNextFrame(int framesPerSecond);

 private:
  TimeSource time_;
  bool started_ = false;
  Clock::time_point due_{};
  Clock::time_point last_{};
};

}  // namespace pasture
