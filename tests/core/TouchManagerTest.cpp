// The stage touch: sequences of fingers through the synthetic input path,
// with a button strip at the left edge of the screen (x < 100).
#include "core/TouchManager.h"

#include "core/CameraTransitionSource.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pasture {
namespace {

// `finger` is the id the input is fed with, not the slot the touch ends up in. An up event carries
// a position as well.
struct Event {
  enum Kind { Down, Move, Up } kind;
  int finger;
  Vec2 position;
};
Event D(int f, float x, float y) { return {Event::Down, f, {x, y}}; }
Event M(int f, float x, float y) { return {Event::Move, f, {x, y}}; }
Event U(int f, float x, float y) { return {Event::Up, f, {x, y}}; }

/// The published stage touch after a frame; "DOU" marks down, on and up.
struct Published {
  // Must hold at least three characters, since the sequence test reads the first three by index.
  // Any other character than the expected letter means that the edge is off.
  const char* edges;
  Vec2 position;
  std::optional<Vec2> ui = std::nullopt;  ///< checked when given
};

// All events of a frame are fed before the engine steps once, so a press and its release can fall
// within the same frame.
struct Frame {
  std::vector<Event> events;
  Published expected;
  bool blending = false;  ///< the camera is between shots this frame
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
};

class FakeCamera : public CameraTransitionSource {
 public:
  bool blending = false;
  bool IsWhileCameraTransition() const override { return blending; }
};

class TouchManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    // The hit test is given a touch index and looks at that touch's current position, so a finger
    // that slides can change its answer. The limit is strict: x = 50 is on a button, x = 100 is
    // already the stage.
    input::SetUiHitTest([](int i) { return input::GetTouch(i).position.x < 100.0f; });
    CameraTransitionSource::Instance = &camera;
    touch = engine.CreateObject("Touch")->AddComponent<TouchManager>();
  }
  void TearDown() override {
    // The camera is a member of this fixture, so the global pointer must not outlive it.
    CameraTransitionSource::Instance = nullptr;
    input::Reset();
  }

  // The order matters: the new input frame opens first, then come the events and the camera's
  // state, and the step makes the touch manager read them all. The expected values are left for
  // the caller to check.
  void Run(const Frame& frame) {
    input::NewFrame();
    for (const Event& e : frame.events) {
      if (e.kind == Event::Down) input::FeedTouchDown(e.finger, e.position);
      if (e.kind == Event::Move) input::FeedTouchMove(e.finger, e.position);
      if (e.kind == Event::Up) input::FeedTouchUp(e.finger, e.position);
    }
    camera.blending = frame.blending;
    engine.Step(1.0f / 60);
  }

  Engine engine;
  FakeCamera camera;
  TouchManager* touch = nullptr;
};

// After ResetTouch, and while the first slot belongs to the interface, the
// published position is the other slot's, which reads (0, 0) until it is used.
const Case kCases[] = {
    {"a stage tap: each edge lasts one frame",
     {{{D(1, 500, 400)}, {"DO-", {500, 400}}},
      {{M(1, 510, 400)}, {"-O-", {510, 400}}},
      {{U(1, 520, 400)}, {"--U", {510, 400}}},
      {{}, {"---", {510, 400}}}}},
    {"a tap within one frame is still down, then up",
     {{{D(1, 500, 400), U(1, 500, 400)}, {"DO-", {500, 400}}}, {{}, {"--U", {500, 400}}}}},
    {"a touch from a button dragged over the stage stays the interface's",
     {{{D(1, 50, 400)}, {"---", {0, 0}, Vec2{50, 400}}},
      {{M(1, 600, 400)}, {"---", {0, 0}, Vec2{600, 400}}},
      {{U(1, 600, 400)}, {"---", {0, 0}, Vec2{600, 400}}},
      {{}, {"---", {0, 0}}},
      {{D(2, 700, 300)}, {"DO-", {700, 300}}}}},
    {"a stage touch slid onto a button leaves the stage without an up edge",
     {{{D(1, 500, 400)}, {"DO-", {500, 400}}},
      {{M(1, 50, 400)}, {"---", {0, 0}, Vec2{50, 400}}},
      {{M(1, 500, 400)}, {"---", {0, 0}, Vec2{500, 400}}}}},
    {"with the first finger on a button the second is the stage touch",
     {{{D(1, 50, 400)}, {"---", {0, 0}}},
      {{D(2, 600, 300)}, {"DO-", {600, 300}}},
      {{M(2, 650, 300)}, {"-O-", {650, 300}}},
      {{U(2, 650, 300)}, {"--U", {650, 300}}}}},
    {"two fingers on buttons: no stage touch, the last position stays",
     {{{D(1, 700, 700), U(1, 700, 700)}, {"DO-", {700, 700}}},
      {{}, {"--U", {700, 700}}},
      {{D(2, 50, 400), D(3, 60, 300)}, {"---", {700, 700}}},
      {{M(3, 70, 310)}, {"---", {700, 700}, Vec2{70, 310}}}}},
    {"touches beyond the second are ignored",
     {{{D(1, 50, 400), D(2, 60, 300), D(3, 600, 300)}, {"---", {0, 0}}}}},
    {"a camera blend drops the held finger: no up edge, then a new touch counts",
     {{{D(1, 500, 400)}, {"DO-", {500, 400}}},
      {{}, {"-O-", {500, 400}}, true},  // this frame's values stand; the reset follows
      {{M(1, 520, 400)}, {"---", {0, 0}}},
      {{U(1, 520, 400)}, {"---", {0, 0}}},
      {{}, {"---", {0, 0}}},
      {{D(2, 300, 200)}, {"DO-", {300, 200}}},
      {{U(2, 300, 200)}, {"--U", {300, 200}}}}},
    {"a finger that lands during a blend is ignored until it lifts",
     {{{D(1, 500, 400)}, {"DO-", {500, 400}}, true},
      {{U(1, 500, 400)}, {"---", {0, 0}}, true},
      {{D(2, 300, 200)}, {"---", {0, 0}}, true},
      {{}, {"---", {0, 0}}},
      {{U(2, 300, 200)}, {"---", {0, 0}}},
      {{}, {"---", {0, 0}}},
      {{D(3, 200, 100)}, {"DO-", {200, 100}}}}},
};

TEST_F(TouchManagerTest, TouchSequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    input::Reset();
    input::SetUiHitTest([](int i) { return input::GetTouch(i).position.x < 100.0f; });
    // The same component serves all the cases, so Start has to bring it back to its first state.
    // Otherwise the position left by one case, such as (500, 400) after the tap within one frame,
    // would show up where the next expects (0, 0).
    touch->Start();  // a fresh scene's state
    camera.blending = false;
    int n = 0;
    for (const Frame& f : c.frames) {
      SCOPED_TRACE(testing::Message() << "frame " << ++n);
      Run(f);
      const std::string edges = f.expected.edges;
      EXPECT_EQ(touch->TouchDown(), edges[0] == 'D');
      EXPECT_EQ(touch->TouchOn(), edges[1] == 'O');
      EXPECT_EQ(touch->TouchUp(), edges[2] == 'U');
      // The position is compared in every frame, also when no touch is on, because the last one
      // stays published. In the first case the finger lifts at x = 520, yet 510 from the last move
      // remains.
      EXPECT_EQ(touch->TouchPosition3D(), Vec3(f.expected.position, 0.0f));
      // The interface position is compared only in frames that name one. The others make no claim
      // about it.
      if (f.expected.ui) {
        EXPECT_EQ(touch->TouchPositionUI(), Vec3(*f.expected.ui, 0.0f));
      }
    }
  }
}

TEST_F(TouchManagerTest, StartsEmptyAndClearsItsInstance) {
  engine.Step(1.0f / 60);
  EXPECT_EQ(TouchManager::Instance, touch);
  // No event has been fed, so the first slot must still be unused after a whole frame.
  EXPECT_EQ(touch->touchStatus[0], TouchManager::TouchStatus::None);
  touch->DestroyObject();
  engine.Step(1.0f / 60);
  EXPECT_EQ(TouchManager::Instance, nullptr);
}

TEST_F(TouchManagerTest, WithoutACameraSequencerNothingIsDropped) {
  CameraTransitionSource::Instance = nullptr;
  // The empty braces leave `edges` null. That works here because Run never reads the expectation;
  // the sequence test would build a string from it.
  Run({{D(1, 500, 400)}, {}});
  // A frame without events keeps the finger down. The touch stays on because, with no camera
  // instance to ask, no blend can reset it.
  Run({{}, {}});
  EXPECT_TRUE(touch->TouchOn());
}

}  // namespace
}  // namespace pasture
