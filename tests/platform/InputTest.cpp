// The input state: touch phases across frames, ids and order, the primary
// pointer, focus loss, keys, and the window-to-screen pixel conversion.
#include "platform/window/Input.h"
#include "platform/window/internal/ScreenCoords.h"

#include <gtest/gtest.h>

#include <vector>

namespace pasture {
namespace {

using input::TouchPhase;

// The input state sits behind free functions and is shared by every test in the process, so it is
// reset on both sides: before, so that a test starts from no touches, and after, so that nothing
// fed here reaches a later test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { input::Reset(); }
  void TearDown() override { input::Reset(); }

  // Collects phases in index order, so one comparison checks the number of touches, their order
  // and their phases together.
  static std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (int i = 0; i < input::TouchCount(); ++i) out.push_back(input::GetTouch(i).phase);
    return out;
  }
};

TEST_F(InputTest, TouchPhasesRunFromBeganToOneFrameOfEnded) {
  input::NewFrame();
  input::FeedTouchDown(7, {10, 20});
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
  input::NewFrame();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
  input::NewFrame();
  input::FeedTouchMove(7, {15, 20});
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Moved});
  // Measured from the landing position: (15, 20) - (10, 20) = (5, 0).
  EXPECT_EQ(input::GetTouch(0).deltaPosition, Vec2(5, 0));
  input::NewFrame();
  input::FeedTouchUp(7, {16, 21});
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
  EXPECT_EQ(input::GetTouch(0).position, Vec2(16, 21)) << "the lift's own position";
  input::NewFrame();
  EXPECT_EQ(input::TouchCount(), 0);
  // Index 0 is now past the end; asking for it is allowed and yields an id of -1 with an inactive
  // phase.
  EXPECT_EQ(input::GetTouch(0).id, -1);
  EXPECT_FALSE(input::IsActive(input::GetTouch(0).phase));
}

TEST_F(InputTest, LiftInTheLandingFrameIsReportedNextFrame) {
  // A quick tap at a low frame rate must still be seen as down, then up.
  input::NewFrame();
  input::FeedTouchDown(1, {10, 10});
  input::FeedTouchUp(1, {12, 10});
  // The lift is held back, otherwise the landing would never be seen.
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
  // Key 1 now belongs to two touches: the first still owes its Ended, so the new landing must get
  // an entry of its own rather than revive the old one.
  input::FeedTouchDown(1, {300, 300});  // the same finger key lands again at once
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Began}));
  input::NewFrame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
  input::NewFrame();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
  EXPECT_EQ(input::GetTouch(0).position, Vec2(300, 300));
}

TEST_F(InputTest, TouchesKeepLandingOrderAndReuseTheLowestFreeId) {
  input::NewFrame();
  input::FeedTouchDown(100, {1, 1});
  input::FeedTouchDown(200, {2, 2});
  input::FeedMouseButton(input::MouseButton::Left, true, {3, 3});
  // Ids are handed out from 1 and have nothing to do with the finger keys 100 and 200. The mouse
  // keeps a fixed id but takes its place in the landing order like a finger.
  EXPECT_EQ(input::GetTouch(0).id, 1);
  EXPECT_EQ(input::GetTouch(1).id, 2);
  EXPECT_EQ(input::GetTouch(2).id, input::kMouseTouchId);
  input::NewFrame();
  input::FeedTouchUp(100, {1, 1});
  input::NewFrame();  // the lifted finger is gone: the others move up
  ASSERT_EQ(input::TouchCount(), 2);
  EXPECT_EQ(input::GetTouch(0).id, 2);
  input::FeedTouchDown(300, {4, 4});
  EXPECT_EQ(input::GetTouch(2).id, 1) << "the freed id, and the newcomer last in order";
}

TEST_F(InputTest, FingersBeyondTheLimitAreIgnoredUntilOneLifts) {
  input::NewFrame();
  for (int f = 0; f < input::kMaxTouches + 2; ++f) input::FeedTouchDown(f, {1, 1});
  EXPECT_EQ(input::TouchCount(), input::kMaxTouches);
  // This key was the first one refused, so its lift matches no touch and must not end another
  // finger's.
  input::FeedTouchUp(input::kMaxTouches, {1, 1});  // never landed: no effect
  EXPECT_EQ(input::TouchCount(), input::kMaxTouches);
}

TEST_F(InputTest, PrimaryPointerBelongsToWhateverPressedFirst) {
  input::NewFrame();
  input::FeedMouseMove({5, 5});
  EXPECT_EQ(input::PointerPosition(), Vec2(5, 5)) << "hovering mouse";
  input::FeedTouchDown(1, {100, 100});
  EXPECT_TRUE(input::PointerDown());
  // The finger already holds the pointer, so this press must not take it over, nor may its release
  // further down count as the pointer's.
  input::FeedMouseButton(input::MouseButton::Left, true, {6, 6});  // second press: no new pointer
  input::NewFrame();
  EXPECT_FALSE(input::PointerDown());
  EXPECT_TRUE(input::PointerHeld());
  input::FeedMouseMove({7, 7});
  input::FeedTouchMove(1, {110, 120});
  EXPECT_EQ(input::PointerPosition(), Vec2(110, 120)) << "follows its owner, not the mouse";
  input::FeedMouseButton(input::MouseButton::Left, false, {7, 7});
  EXPECT_FALSE(input::PointerUp());
  input::FeedTouchUp(1, {130, 120});
  EXPECT_TRUE(input::PointerUp());
  EXPECT_FALSE(input::PointerHeld());
  EXPECT_EQ(input::PointerPosition(), Vec2(130, 120));

  input::NewFrame();
  input::FeedMouseButton(input::MouseButton::Left, true, {8, 8});
  input::FeedMouseButton(input::MouseButton::Left, false, {9, 8});
  // Both edges show in the same frame here, whereas a finger's touch phase puts off Ended until
  // the next one.
  EXPECT_TRUE(input::PointerDown() && input::PointerUp()) << "press and release in one frame";
}

TEST_F(InputTest, FocusLossCancelsEverythingWithoutReleases) {
  input::NewFrame();
  input::FeedMouseButton(input::MouseButton::Left, true, {1, 1});
  input::FeedMouseButton(input::MouseButton::Right, true, {1, 1});
  input::FeedTouchDown(4, {2, 2});
  input::FeedKey(input::Key::Space, true);
  input::NewFrame();
  input::FeedFocusLost();
  // Three presses leave two touches: the left button counts as one, the right button does not.
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Cancelled, TouchPhase::Cancelled}));
  EXPECT_FALSE(input::PointerHeld());
  EXPECT_FALSE(input::PointerUp()) << "a cancelled press is no release";
  EXPECT_FALSE(input::MouseButtonHeld(input::MouseButton::Right));
  EXPECT_FALSE(input::KeyHeld(input::Key::Space));
  input::NewFrame();
  EXPECT_EQ(input::TouchCount(), 0);
}

TEST_F(InputTest, KeysWheelAndMouseDeltaLastOneFrame) {
  input::NewFrame();
  input::FeedMouseMove({10, 10});
  input::FeedKey(input::Key::F11, true);
  input::FeedKey(input::Key::F11, true);  // held, not pressed twice
  input::FeedWheel(1.0f);
  input::FeedWheel(0.5f);
  input::FeedMouseMove({14, 7});
  EXPECT_TRUE(input::KeyDown(input::Key::F11));
  EXPECT_FLOAT_EQ(input::WheelDelta(), 1.5f);
  // The first move has no earlier position to differ from and adds nothing, so the delta is (14 -
  // 10, 7 - 10); counted from the origin it would be (14, 7).
  EXPECT_EQ(input::MouseDelta(), Vec2(4, -3)) << "no jump from the origin on the first sighting";
  input::NewFrame();
  EXPECT_FALSE(input::KeyDown(input::Key::F11));
  EXPECT_TRUE(input::KeyHeld(input::Key::F11));
  EXPECT_EQ(input::WheelDelta(), 0.0f);
  EXPECT_EQ(input::MouseDelta(), Vec2(0, 0));
}

TEST_F(InputTest, UiHitTestIsAskedOnlyForTouchesThatExist) {
  std::vector<int> asked;
  input::SetUiHitTest([&](int i) {
    asked.push_back(i);
    return true;
  });
  input::NewFrame();
  EXPECT_FALSE(input::IsPointerOverUi(0)) << "no touch yet";
  input::FeedTouchDown(1, {1, 1});
  EXPECT_TRUE(input::IsPointerOverUi(0));
  EXPECT_FALSE(input::IsPointerOverUi(1));
  // Three queries, one call: index 0 before the landing and index 1 after it are answered without
  // the callback.
  EXPECT_EQ(asked, std::vector<int>{0});
  // The callback refers to the local `asked`, which is gone by the time TearDown runs, so it is
  // taken out here. With none set, even an existing touch is not over the UI.
  input::SetUiHitTest({});
  EXPECT_FALSE(input::IsPointerOverUi(0));
}

// Expected values follow the centre of the window pixel, scaled to the drawable and flipped in y.
// In the doubled case x is 0.5 * 1600 / 800 = 1 and y is 1200 - 0.5 * 1200 / 600 = 1199. A window
// without size must give the origin, not a division by zero.
TEST(ScreenCoordsTest, WindowPositionsBecomeBottomLeftPixels) {
  struct Case {
    int x, y;
    Vec2i window, drawable;
    Vec2 expected;
  };
  const Case cases[] = {
      {0, 0, {800, 600}, {800, 600}, {0.5f, 599.5f}},      // top-left pixel
      {799, 599, {800, 600}, {800, 600}, {799.5f, 0.5f}},  // bottom-right pixel
      {0, 0, {800, 600}, {1600, 1200}, {1.0f, 1199.0f}},   // a screen that scales by 2
      {5, 5, {0, 0}, {0, 0}, {0.0f, 0.0f}},                // a window without size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.window.x << "x" << c.window.y);
    EXPECT_EQ(window_detail::PixelFromWindowPoint(c.x, c.y, c.window, c.drawable), c.expected);
  }
  // Normalized positions get no half-pixel shift: 0.25 * 800 = 200, and y = 0 is the top edge,
  // 600. So 1.0 lands on the far edge, 800, one past the last pixel's index.
  EXPECT_EQ(window_detail::PixelFromNormalized(0.25f, 0.0f, {800, 600}), Vec2(200, 600));
  EXPECT_EQ(window_detail::PixelFromNormalized(1.0f, 1.0f, {800, 600}), Vec2(800, 0));
}

}  // namespace
}  // namespace pasture
