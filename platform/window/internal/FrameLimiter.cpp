// The frame grid of FrameLimiter.
#include "platform/window/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace pasture {

FrameLimiter::TimeSource FrameLimiter::RealTime() {
  return {[] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }};
}

FrameLimiter::FrameLimiter(TimeSource source) : time_(std::move(source)) {}

float FrameLimiter::WaitForNextFrame(int framesPerSecond) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)));
  if (!started_) {
    started_ = true;
    last_ = time_.now();
    due_ = last_ + period;
    return std::chrono::duration<float>(period).count();
  }
  if (framesPerSecond > 0) {
    // More than a frame behind: start a new grid from now instead of running
    // several frames without a pause.
    if (time_.now() > due_ + period) due_ = time_.now();
    time_.sleepUntil(due_);
    due_ += period;
  }
  const Clock::time_point now = time_.now();
  const float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  if (framesPerSecond <= 0) due_ = now + period;
  return std::clamp(dt, 0.0f, kMaxFrameSeconds);
}

}  // namespace pasture
