// A gamepad reaches the game as the feeds of the touch layer: the stick moves
// a pointer over the screen, A lands a finger there (or presses Enter when
// the interface has a control picked by keys), and the other buttons stand
// for keys. Everything a pad does is thus heard by a replay's recorder.
#include "platform/window/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::input {
namespace {

constexpr Vec2i kScreen{1920, 1080};
constexpr float kDt = 1.0f / 60.0f;

class PadInput : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    SetFeedObserver(nullptr);
    Reset();
  }
  // One frame: the events come in, then the pad is stepped, as in the game.
  void Frame() {
    NewFrame();
    StepPad(kDt, kScreen);
  }
};

TEST_F(PadInput, TheStickMovesThePointerFasterTheFurtherItLeansAndNotAtRest) {
  Frame();
  const Vec2 middle{960.0f, 540.0f};
  EXPECT_EQ(PadPointerPosition(), middle);
  EXPECT_FALSE(PadPointerShown());
  struct Case {
    Vec2 stick;
    float seconds;
    Vec2 expected;
  };
  const float full = kPadPointerSpeed * 1080.0f;  // px per second at full tilt
  const float k = (0.6f - kPadDeadZone) / (1.0f - kPadDeadZone);
  const Case cases[] = {
      {{kPadDeadZone * 0.9f, 0.0f}, 1.0f, middle},                         // at rest
      {{1.0f, 0.0f}, 0.5f, middle + Vec2(full * 0.5f, 0.0f)},               // right, y up
      {{0.0f, 0.6f}, 1.0f, middle + Vec2(0.0f, k * k * full)},              // slower part way
      {{-1.0f, 0.0f}, 5.0f, {0.0f, 540.0f}},                                // held at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
    Reset();
    Frame();
    FeedPadStick(c.stick);
    for (int i = 0; i < static_cast<int>(c.seconds * 60.0f + 0.5f); ++i) Frame();
    EXPECT_NEAR(PadPointerPosition().x, c.expected.x, 1.0f);
    EXPECT_NEAR(PadPointerPosition().y, c.expected.y, 1.0f);
  }
  EXPECT_TRUE(PadPointerShown());
  FeedMouseMove({10.0f, 10.0f});
  EXPECT_FALSE(PadPointerShown()) << "the mouse takes over";
}

TEST_F(PadInput, AHoldsAFingerAtThePointerThatFollowsTheStickUntilReleased) {
  Frame();
  FeedPadButton(PadButton::A, true);
  Frame();
  ASSERT_EQ(TouchCount(), 1);
  EXPECT_EQ(GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(GetTouch(0).position, (Vec2{960.0f, 540.0f}));
  EXPECT_TRUE(PointerDown());
  FeedPadStick({1.0f, 0.0f});
  Frame();
  EXPECT_EQ(GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_GT(GetTouch(0).position.x, 960.0f);
  FeedPadStick({0.0f, 0.0f});
  Frame();
  EXPECT_EQ(GetTouch(0).phase, TouchPhase::Stationary);
  FeedPadButton(PadButton::A, false);
  Frame();
  EXPECT_EQ(GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(PointerUp());
  Frame();
  EXPECT_EQ(TouchCount(), 0);
}

TEST_F(PadInput, AQuickPressBetweenFramesIsStillATapAndAnUnpluggedPadLetsGo) {
  Frame();
  FeedPadButton(PadButton::A, true);
  FeedPadButton(PadButton::A, false);
  Frame();
  EXPECT_TRUE(PointerDown());
  EXPECT_TRUE(PointerUp());
  FeedPadButton(PadButton::A, true);
  Frame();
  Frame();
  FeedPadRemoved();
  Frame();
  EXPECT_TRUE(PointerUp()) << "the held finger lifts with the pad";
}

TEST_F(PadInput, WithAControlPickedByKeysAPressesEnterInsteadOfTouching) {
  SetNavigationFocus(true);
  Frame();
  FeedPadButton(PadButton::A, true);
  Frame();
  EXPECT_TRUE(KeyDown(Key::Enter));
  EXPECT_EQ(TouchCount(), 0);
  // Released after the pick is gone: Enter is let go all the same.
  SetNavigationFocus(false);
  FeedPadButton(PadButton::A, false);
  Frame();
  EXPECT_FALSE(KeyHeld(Key::Enter));
  EXPECT_EQ(TouchCount(), 0);
}

TEST_F(PadInput, TheOtherButtonsStandForKeys) {
  struct Case {
    PadButton button;
    Key key;
  };
  const Case cases[] = {
      {PadButton::DpadUp, Key::Up},       {PadButton::DpadDown, Key::Down},
      {PadButton::DpadLeft, Key::Left},   {PadButton::DpadRight, Key::Right},
      {PadButton::B, Key::Escape},        {PadButton::Start, Key::Escape},
      {PadButton::LeftShoulder, Key::Tab}, {PadButton::RightShoulder, Key::Tab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    Reset();
    Frame();
    FeedPadButton(c.button, true);
    Frame();
    EXPECT_TRUE(KeyDown(c.key));
    Frame();
    EXPECT_FALSE(KeyDown(c.key)) << "one press, one edge";
    EXPECT_TRUE(KeyHeld(c.key));
    FeedPadButton(c.button, false);
    Frame();
    EXPECT_FALSE(KeyHeld(c.key));
    EXPECT_EQ(TouchCount(), 0);
  }
}

TEST_F(PadInput, WhatThePadDoesIsHeardAsFeeds) {
  std::vector<FeedKind> heard;
  SetFeedObserver([&](const FeedEvent& e) { heard.push_back(e.kind); });
  Frame();
  FeedPadStick({1.0f, 0.0f});  // the stick alone feeds nothing
  Frame();
  FeedPadButton(PadButton::A, true);
  FeedPadButton(PadButton::Start, true);
  Frame();
  FeedPadButton(PadButton::A, false);
  Frame();
  EXPECT_EQ(heard, (std::vector<FeedKind>{FeedKind::Key, FeedKind::TouchDown, FeedKind::TouchMove, FeedKind::TouchUp}));
}

}  // namespace
}  // namespace pasture::input
