// The mouse in a real window on a virtual X server: xdotool moves and clicks
// the X pointer, the window's event pump hands the events to the input, and
// Stage01's dog answers. Run by run_under_xvfb.sh; skipped without xdotool.
#include "StageWindowTest.h"

#include "platform/render/Lighting.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace pasture {
namespace {

constexpr const char* kTitle = "Pasture mouse test";
using window_test::kEventFrames;

class MouseOnStage : public window_test::StageWindowTest {
 protected:
  MouseOnStage() : StageWindowTest(kTitle) {}
};

TEST_F(MouseOnStage, AClickPicksTheDogAClickOnTheMeadowSendsItAndAHoldGivesItABark) {
  ASSERT_EQ(dogs->ActiveIndex(), -1) << "a stage started on its own waits for the dog to be picked";

  // The dog stands still only now and then: click where it is, a few tries.
  for (int attempt = 0; attempt < 5 && dogs->ActiveIndex() < 0; ++attempt) {
    MoveTo(WindowPointOf(Dog().Position() + Vec3{0.0f, 0.4f, 0.0f}));
    Xdotool("click 1");
    FramesUntil([this] { return dogs->ActiveIndex() == 0; }, kEventFrames);
  }
  ASSERT_EQ(dogs->ActiveIndex(), 0) << "the click on the dog picked it";
  // Its 0.5 s reaction to being picked ends before the next command.
  FramesUntil([] { return false; }, 40);

  // A click on the meadow beside the shepherd: the dog runs there, no bark.
  const Vec3 meadow = engine->FindObject("Shepherd")->Position() + Vec3{5.0f, 0.0f, 3.0f};
  MoveTo(WindowPointOf(meadow));
  Xdotool("click 1");
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() != nullptr; }, kEventFrames)) << "the click queued nothing";
  const PathObject* run = QueuedPoint();
  ASSERT_NE(run, nullptr);
  EXPECT_LT(vec::FlatDistance(run->position, meadow), 1.5f);
  EXPECT_EQ(run->barkingPower, 0.0f);
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() == nullptr; }, 60 * 6)) << "the dog never got there";
  EXPECT_LT(vec::FlatDistance(Dog().Position(), meadow), 1.5f);

  // A held button on the other side: the preview ring grows under it, and
  // the release gives the point a bark.
  const Vec3 field = engine->FindObject("Shepherd")->Position() + Vec3{-5.0f, 0.0f, 4.0f};
  MoveTo(WindowPointOf(field));
  Xdotool("mousedown 1");
  const Object* preview = engine->FindObject("PreviewMarker");
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(FramesUntil([preview] { return preview->ActiveSelf(); }, kEventFrames)) << "no preview under the button";
  const PathController* ring = dogs->pathController.Get();
  ASSERT_NE(ring, nullptr);
  const float early = ring->barkingPower;
  FramesUntil([] { return false; }, 90);
  EXPECT_GT(ring->barkingPower, early) << "the ring grows with the press";
  Xdotool("mouseup 1");
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() != nullptr; }, kEventFrames)) << "the release queued nothing";
  const PathObject* bark = QueuedPoint();
  ASSERT_NE(bark, nullptr);
  EXPECT_GT(bark->barkingPower, 0.0f);
  EXPECT_FALSE(preview->ActiveSelf());
  ASSERT_TRUE(FramesUntil([this] { return Dog().dogStatus == DogController::DogStatus::Barking; }, 60 * 6))
      << "the dog did not bark on arrival";
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture
