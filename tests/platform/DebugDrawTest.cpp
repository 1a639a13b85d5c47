// The development lines: where their strips land on the picture, how they are
// cut at the eye, and the outlines they make of boxes.
#include "platform/render/DebugDraw.h"

#include "platform/render/Mesh.h"
#include "platform/render/Render.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace pasture {
namespace {

// A camera at the origin looking down +z (the game's forward), 90 degrees
// high, over a 200 x 100 view whose lower-left corner is at (10, 20).
DebugLines Looking() {
  DebugLines lines;
  const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  const Mat4 projection = glm::perspective(glm::radians(90.0f), 2.0f, 0.1f, 100.0f);
  lines.SetView(projection * view, 10.0f, 20.0f, 200.0f, 100.0f);
  return lines;
}

struct Extent {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Extent Of(const MeshData& d, std::size_t quad) {
  Extent e;
  for (std::size_t i = 4 * quad; i < 4 * quad + 4; ++i) {
    e.minX = std::min(e.minX, d.positions[i].x);
    e.maxX = std::max(e.maxX, d.positions[i].x);
    e.minY = std::min(e.minY, d.positions[i].y);
    e.maxY = std::max(e.maxY, d.positions[i].y);
  }
  return e;
}

TEST(DebugLines, StripsLandWhereTheViewSeesTheLine) {
  DebugLines lines = Looking();
  lines.SetWidth(4.0f);
  // At distance 10 the view spans x -20..20 and y -10..10.
  lines.Line({-10, 0, 10}, {10, 0, 10}, Rgba{1, 0, 0, 1});  // across the middle
  lines.Line({0, -5, 10}, {0, 5, 10}, Rgba{0, 1, 0, 1});    // up the middle
  MeshData d;
  ASSERT_EQ(lines.BuildStrips(d), 2u);
  ASSERT_EQ(d.positions.size(), 8u);
  ASSERT_EQ(d.indices.size(), 12u);
  const Extent across = Of(d, 0);
  // x from 10 + 50 to 10 + 150, two pixels of width either side (and past the ends).
  EXPECT_NEAR(across.minX, 58.0f, 1e-3f);
  EXPECT_NEAR(across.maxX, 162.0f, 1e-3f);
  EXPECT_NEAR(across.minY, 68.0f, 1e-3f);
  EXPECT_NEAR(across.maxY, 72.0f, 1e-3f);
  const Extent up = Of(d, 1);
  EXPECT_NEAR(up.minX, 108.0f, 1e-3f);
  EXPECT_NEAR(up.maxX, 112.0f, 1e-3f);
  EXPECT_NEAR(up.minY, 43.0f, 1e-3f);
  EXPECT_NEAR(up.maxY, 97.0f, 1e-3f);
  EXPECT_EQ(d.colors[4].g, 1.0f);

  Vec2 pixel;
  ASSERT_TRUE(lines.Project({10, 0, 10}, pixel));
  EXPECT_NEAR(pixel.x, 160.0f, 1e-3f);
  EXPECT_NEAR(pixel.y, 70.0f, 1e-3f);
  EXPECT_FALSE(lines.Project({0, 0, -5}, pixel)) << "behind the eye";
}

TEST(DebugLines, LinesAreCutAtTheEyeAndThoseBehindItLeftOut) {
  DebugLines lines = Looking();
  lines.Line({0, 0, -5}, {0, 0, -1}, Rgba{});   // wholly behind
  lines.Line({1, 0, -5}, {1, 0, 10}, Rgba{});   // from behind into view
  lines.Line({0, 0, 5}, {0, 0, 5}, Rgba{});     // seen end-on: a dot
  MeshData d;
  EXPECT_EQ(lines.BuildStrips(d), 2u);
  for (const Vec3& p : d.positions) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
  // The cut end lies far off to the right (x = 1 at the eye), never flipped left.
  const Extent cut = Of(d, 0);
  EXPECT_GT(cut.maxX, 210.0f);
  EXPECT_GT(cut.minX, 100.0f);
  const Extent dot = Of(d, 1);
  EXPECT_NEAR(dot.maxX - dot.minX, lines.Width(), 1e-3f);

  DebugLines unset;
  unset.Line({0, 0, 5}, {1, 0, 5}, Rgba{});
  EXPECT_EQ(unset.BuildStrips(d), 0u) << "no view, nothing to draw";
  EXPECT_TRUE(d.positions.empty());
}

TEST(DebugLines, BoxesAreTwelveEdgesAndCirclesClose) {
  DebugLines lines = Looking();
  lines.Box({0, 0, 10}, {1, 2, 3}, quat::Yaw(30.0f), Rgba{});
  EXPECT_EQ(lines.Count(), 12u);
  MeshData d;
  lines.BuildStrips(d);
  lines.Clear();
  lines.Circle({0, 0, 10}, 2.0f, Rgba{}, 5);
  lines.Circle({0, 0, 10}, 2.0f, Rgba{}, 1000);
  EXPECT_EQ(lines.Count(), 5u + 128u) << "segments are held to 3..128";
  lines.Clear();
  lines.SetWidth(1000.0f);
  EXPECT_EQ(lines.Width(), 32.0f);
  lines.SetWidth(std::nanf(""));
  EXPECT_EQ(lines.Width(), 32.0f);
}

}  // namespace
}  // namespace pasture
