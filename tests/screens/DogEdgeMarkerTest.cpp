// Where the badge of a dog out of the picture goes: nowhere while the dog is
// in the picture, else on the edge towards it (mirrored for a dog behind the
// camera), pointing at it, and out of the corners the buttons take.
#include "screens/DogEdgeMarker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pasture {
namespace {

TEST(DogEdgeMarkerTest, ABadgeSitsOnTheEdgeTowardsADogOutOfThePicture) {
  const Vec2 size{1920, 1080};
  struct Case {
    const char* what;
    Vec2 at;
    bool behind;
    bool shown;
    Vec2 place;
    float angle;
  };
  const Case cases[] = {
      {"in the picture", {900, 500}, false, false, {}, 0},
      {"at the very edge counts as out", {1900, 540}, false, true, {1850, 540}, 0},
      {"off to the right, level with the middle", {3000, 540}, false, true, {1850, 540}, 0},
      {"below, straight down", {960, -2000}, false, true, {960, 70}, -90},
      {"up and to the left, along the line from the middle", {-2880, 1500}, false, true, {70, 540 + 890 * 0.25f},
       180 - 14.036f},
      {"behind the camera shows mirrored", {960, 900}, true, true, {960, 70}, -90},
      {"not a number is not shown", {NAN, 0}, false, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 place{-1, -1};
    float angle = 0;
    ASSERT_EQ(DogEdgeMarker::Place(c.at, c.behind, size, 70, 30, place, angle), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(place.x, c.place.x, 0.5f);
    EXPECT_NEAR(place.y, c.place.y, 0.5f);
    EXPECT_NEAR(angle, c.angle, 0.05f);
  }
}

TEST(DogEdgeMarkerTest, ABadgeSlidesAlongItsEdgeOutOfTheButtonsCorners) {
  DogEdgeMarker marker;
  const Vec2 size{1920, 1080};
  struct Case {
    const char* what;
    Vec2 place;
    Vec2 cleared;
  };
  const Case cases[] = {
      {"clear of every corner", {1850, 540}, {1850, 540}},
      {"left edge by the dog buttons goes up", {70, 120}, {70, 300}},
      {"bottom edge by the dog buttons goes right", {400, 70}, {600, 70}},
      {"left edge by the counter goes down", {70, 1000}, {70, 780}},
      {"top edge by the pause button goes left", {1800, 1010}, {1700, 1010}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec2 p = marker.ClearOfCorners(c.place, size);
    EXPECT_NEAR(p.x, c.cleared.x, 1e-3f);
    EXPECT_NEAR(p.y, c.cleared.y, 1e-3f);
  }
}

}  // namespace
}  // namespace pasture
