// Swipes of the primary pointer: direction, threshold, one-frame report.
#include "core/SwipeChecker.h"

#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

class SwipeCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    swipe = engine.CreateObject("Swipe")->AddComponent<SwipeChecker>();
  }
  void TearDown() override { input::Reset(); }

  template <class Feed>
  void Frame(Feed feed) {
    input::NewFrame();
    feed();
    engine.Step(1.0f / 60);
  }
  /// Presses at `from`, drags through `via`, releases at `to`, a frame each.
  SwipeDirection Swipe(Vec2 from, Vec2 via, Vec2 to) {
    Frame([&] { input::FeedMouseButton(input::MouseButton::Left, true, from); });
    Frame([&] { input::FeedMouseMove(via); });
    Frame([&] { input::FeedMouseButton(input::MouseButton::Left, false, to); });
    return swipe->SwipeDirection();
  }

  Engine engine;
  SwipeChecker* swipe = nullptr;
};

TEST_F(SwipeCheckerTest, DirectionAndThresholdByPressAndRelease) {
  struct Case {
    Vec2 delta;
    SwipeDirection expected;
  };
  const Case cases[] = {
      {{100, 0}, SwipeDirection::Right},  // exactly the threshold counts
      {{99, 0}, SwipeDirection::None},
      {{-150, 20}, SwipeDirection::Left},
      {{10, 120}, SwipeDirection::Up},  // y grows upwards on the screen
      {{-10, -120}, SwipeDirection::Down},
      {{80, 80}, SwipeDirection::Up},  // |x| = |y| is vertical
      {{80, -80}, SwipeDirection::Down},
      {{60, 80}, SwipeDirection::Up},  // length exactly 100
  };
  const Vec2 start{500, 500};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delta " << c.delta.x << "," << c.delta.y);
    // The path in between does not matter, only the straight line.
    EXPECT_EQ(Swipe(start, start - c.delta * 3.0f, start + c.delta), c.expected);
  }
}

TEST_F(SwipeCheckerTest, ReportedForOneFrameOnly) {
  EXPECT_EQ(Swipe({100, 100}, {200, 100}, {300, 100}), SwipeDirection::Right);
  EXPECT_EQ(swipe->endPosition, Vec3(300, 100, 0));
  Frame([] {});
  EXPECT_EQ(swipe->SwipeDirection(), SwipeDirection::None);
}

TEST_F(SwipeCheckerTest, PressAndReleaseInOneFrameIsNoSwipe) {
  Frame([] {
    input::FeedMouseButton(input::MouseButton::Left, true, {100, 100});
    input::FeedMouseButton(input::MouseButton::Left, false, {400, 100});
  });
  EXPECT_EQ(swipe->SwipeDirection(), SwipeDirection::None);
}

TEST_F(SwipeCheckerTest, AFingerSwipesLikeTheMouse) {
  Frame([] { input::FeedTouchDown(9, {300, 600}); });
  Frame([] { input::FeedTouchMove(9, {300, 400}); });
  Frame([] { input::FeedTouchUp(9, {300, 350}); });
  EXPECT_EQ(swipe->SwipeDirection(), SwipeDirection::Down);
}

}  // namespace
}  // namespace pasture
