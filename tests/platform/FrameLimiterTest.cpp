// The frame grid on a clock of the test's own: no drift, no burst after a
// stall, capped frame durations.
#include "platform/window/FrameLimiter.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

using Clock = FrameLimiter::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

class FakeTime {
 public:
  Clock::time_point now{};
  int sleeps = 0;
  FrameLimiter::TimeSource Source() {
    return {[this] { return now; },
            [this](Clock::time_point t) {
              ++sleeps;
              // Sleeping always runs a little over, as a real sleep does.
              if (t > now) now = t + std::chrono::microseconds(300);
            }};
  }
  void Work(double seconds) { now += duration_cast<Clock::duration>(duration<double>(seconds)); }
};

double Seconds(Clock::duration d) { return duration<double>(d).count(); }

TEST(FrameLimiterTest, HoldsTheRateWithoutDrift) {
  FakeTime time;
  FrameLimiter limiter(time.Source());
  EXPECT_NEAR(limiter.WaitForNextFrame(60), 1.0 / 60, 1e-6);
  const Clock::time_point start = time.now;
  for (int frame = 0; frame < 600; ++frame) {
    time.Work(frame % 2 == 0 ? 0.002 : 0.012);  // uneven work per frame
    const float dt = limiter.WaitForNextFrame(60);
    EXPECT_NEAR(dt, 1.0 / 60, 1e-3) << "frame " << frame;
  }
  EXPECT_NEAR(Seconds(time.now - start), 10.0, 0.001) << "oversleeping must not add up";
}

TEST(FrameLimiterTest, AStallCountsAsOneCappedFrameAndNoBurstFollows) {
  FakeTime time;
  FrameLimiter limiter(time.Source());
  limiter.WaitForNextFrame(60);
  limiter.WaitForNextFrame(60);
  time.Work(0.5);
  EXPECT_FLOAT_EQ(limiter.WaitForNextFrame(60), FrameLimiter::kMaxFrameSeconds);
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_NEAR(limiter.WaitForNextFrame(60), 1.0 / 60, 1e-3) << "frame " << frame;
  }
}

TEST(FrameLimiterTest, NoTargetMeansNoWait) {
  FakeTime time;
  FrameLimiter limiter(time.Source());
  limiter.WaitForNextFrame(-1);
  time.Work(0.004);
  EXPECT_NEAR(limiter.WaitForNextFrame(-1), 0.004, 1e-6);
  EXPECT_EQ(time.sleeps, 0);
}

}  // namespace
}  // namespace pasture
