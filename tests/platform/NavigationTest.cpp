// Navigation on small hand-made stages: paths around walls, partial and invalid
// paths, nearest-point queries, obstacles cutting and restoring the mesh, and
// the errors bad input gets.
#include "platform/files/Log.h"
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace pasture::nav {
namespace {

// A 40 x 40 floor whose top is at y = 0, centred on the origin.
NavGeometry Ground() {
  NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {20.0f, 0.5f, 20.0f});
  return g;
}

// A 2-high, 0.5-thick wall along x from `x0` to `x1`, at z = 0.
void AddWall(NavGeometry& g, float x0, float x1) {
  g.AddBox({0.5f * (x0 + x1), 1.0f, 0.0f}, {0.5f * (x1 - x0), 1.0f, 0.25f});
}

std::unique_ptr<NavMesh> BuildOrFail(const NavGeometry& g, const NavBuildSettings& s = {}) {
  std::string error;
  auto mesh = NavMesh::Build(g, s, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

std::vector<Vec3> AllCorners(const NavMesh& mesh, const NavPath& path) {
  Vec3 buffer[64];
  const int n = mesh.Corners(path, buffer, 64);
  return {buffer, buffer + n};
}

void ExpectNearFlat(Vec3 actual, Vec3 expected, float eps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(NavMesh, PathGoesAroundTheEndOfAWall) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, 10.0f);
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);

  NavPath path;
  const Vec3 from{-10.0f, 0.0f, -8.0f};
  const Vec3 to{-10.0f, 0.0f, 8.0f};
  ASSERT_EQ(mesh->CalculatePath(from, to, path), NavPathStatus::Complete);
  EXPECT_EQ(path.status(), NavPathStatus::Complete);

  const std::vector<Vec3> corners = AllCorners(*mesh, path);
  ASSERT_GE(corners.size(), 3u);
  ExpectNearFlat(corners.front(), from, 1e-3f);
  ExpectNearFlat(corners.back(), to, 1e-3f);
  EXPECT_NEAR(corners.front().y, 0.0f, 0.25f);
  // The wall ends at x = 10; the mesh keeps 0.5 clear of it.
  bool passesWallEnd = false;
  for (const Vec3& c : corners) passesWallEnd |= c.x > 10.25f && std::fabs(c.z) < 1.5f;
  EXPECT_TRUE(passesWallEnd);

  // A short buffer gets the first corners and no more.
  Vec3 two[3] = {vec::Zero, vec::Zero, Vec3{-1.0f}};
  ASSERT_EQ(mesh->Corners(path, two, 2), 2);
  ExpectNearFlat(two[0], corners[0], 1e-5f);
  ExpectNearFlat(two[1], corners[1], 1e-5f);
  EXPECT_EQ(two[2], Vec3{-1.0f});
}

TEST(NavMesh, UnreachableTargetGivesPartialPathToTheNearestReachablePoint) {
  NavGeometry g = Ground();
  g.AddBox({33.0f, -0.5f, 0.0f}, {3.0f, 0.5f, 3.0f});  // island beyond a 10-unit gap
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);

  NavPath path;
  ASSERT_EQ(mesh->CalculatePath({0.0f, 0.0f, 0.0f}, {33.0f, 0.0f, 0.0f}, path), NavPathStatus::Partial);
  EXPECT_NEAR(path.end().x, 19.5f, 0.3f);  // the floor's edge less the clearance
  EXPECT_NEAR(path.end().z, 0.0f, 0.3f);
  const std::vector<Vec3> corners = AllCorners(*mesh, path);
  ASSERT_FALSE(corners.empty());
  ExpectNearFlat(corners.back(), path.end(), 1e-3f);
}

TEST(NavMesh, EndFarFromTheMeshGivesInvalidClearedPath) {
  auto mesh = BuildOrFail(Ground());
  ASSERT_TRUE(mesh);
  NavPath path;
  ASSERT_EQ(mesh->CalculatePath({0, 0, 0}, {5, 0, 5}, path), NavPathStatus::Complete);

  for (const Vec3 far : {Vec3{0, 30, 0}, Vec3{80, 0, 0}}) {
    EXPECT_EQ(mesh->CalculatePath({0, 0, 0}, far, path), NavPathStatus::Invalid);
    EXPECT_EQ(path.polygonCount(), 0);
    EXPECT_EQ(AllCorners(*mesh, path).size(), 0u);
    EXPECT_EQ(mesh->CalculatePath(far, {0, 0, 0}, path), NavPathStatus::Invalid);
  }
}

TEST(NavMesh, LongWayInASmallPathIsPartial) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, 10.0f);
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);
  NavPath small(2);
  ASSERT_EQ(mesh->CalculatePath({-10.0f, 0.0f, -8.0f}, {-10.0f, 0.0f, 8.0f}, small), NavPathStatus::Partial);
  EXPECT_EQ(small.polygonCount(), 2);
  EXPECT_TRUE(mesh->IsOnMesh(small.end()));
}

TEST(NavMesh, SamplePositionAndClampFindTheNearestPointWithinReach) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, 10.0f);
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);

  struct Case {
    Vec3 p;
    float maxDistance;
    bool hit;
    Vec3 expected;  // flat position expected when hit
  };
  const Case cases[] = {
      {{0, 1, 5}, 1.5f, true, {0, 0, 5}},         // straight above the floor
      {{0, 1, 5}, 0.5f, false, {}},               // height counts in the distance
      {{22, 0, 5}, 2.0f, false, {}},              // beyond the floor's edge (19.5)
      {{22, 0, 5}, 3.0f, true, {19.5f, 0, 5}},
      {{0, 0, -0.2f}, 1.0f, true, {0, 0, -0.75f}},  // inside the wall: out to its near side
  };
  for (const Case& c : cases) {
    Vec3 hit{-99.0f};
    ASSERT_EQ(mesh->SamplePosition(c.p, c.maxDistance, &hit), c.hit) << c.p.x << " " << c.p.z << " " << c.maxDistance;
    if (!c.hit) continue;
    ExpectNearFlat(hit, c.expected, 0.3f);
    EXPECT_NEAR(hit.y, 0.0f, 0.25f);
    EXPECT_LE(vec::Distance(hit, c.p), c.maxDistance);
  }

  const Vec3 clamped = mesh->ClampToMesh({0, 0.5f, 0.1f});  // inside the wall
  EXPECT_TRUE(mesh->IsOnMesh(clamped));
  EXPECT_NEAR(clamped.x, 0.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(clamped.z), 0.75f, 0.3f);
  const Vec3 lost{0, 50, 0};
  EXPECT_EQ(mesh->ClampToMesh(lost), lost);
}

TEST(NavMesh, IsOnMeshAllowsAStepOfHeightButNotAWall) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, 10.0f);
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);
  struct Case {
    Vec3 p;
    bool on;
  };
  const Case cases[] = {
      {{5, 0, 5}, true},    {{5, 0.3f, 5}, true},  {{5, -0.2f, 5}, true},
      {{5, 1.0f, 5}, false}, {{0, 0, 0}, false},    {{0, 2, 0}, false},  // in and on the wall
      {{19.8f, 0, 5}, false},                                          // inside the edge clearance
  };
  for (const Case& c : cases) EXPECT_EQ(mesh->IsOnMesh(c.p), c.on) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(NavMesh, BoxObstacleClosesADoorUntilRemoved) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, -1.5f);  // a door 3 wide around x = 0
  AddWall(g, 1.5f, 20.0f);
  auto mesh = BuildOrFail(g);
  ASSERT_TRUE(mesh);
  const int polygonsBefore = mesh->PolygonCount();
  const Vec3 from{0, 0, -8};
  const Vec3 to{0, 0, 8};

  NavPath open;
  ASSERT_EQ(mesh->CalculatePath(from, to, open), NavPathStatus::Complete);
  EXPECT_EQ(AllCorners(*mesh, open).size(), 2u);  // straight through

  const NavObstacleId door = mesh->AddBoxObstacle({0, 1, 0}, {2.5f, 1, 0.5f});
  ASSERT_TRUE(door.valid());
  EXPECT_EQ(mesh->ObstacleCount(), 1);
  EXPECT_TRUE(mesh->Update());
  EXPECT_FALSE(mesh->Update());  // nothing new
  EXPECT_EQ(AllCorners(*mesh, open).size(), 0u) << "the old path ran through rebuilt tiles";

  NavPath path;
  EXPECT_EQ(mesh->CalculatePath(from, to, path), NavPathStatus::Partial);
  EXPECT_LT(path.end().z, 0.0f);
  EXPECT_FALSE(mesh->IsOnMesh({0, 0, 0}));

  ASSERT_TRUE(mesh->RemoveObstacle(door));
  EXPECT_FALSE(mesh->RemoveObstacle(door));
  EXPECT_TRUE(mesh->Update());
  EXPECT_EQ(mesh->CalculatePath(from, to, path), NavPathStatus::Complete);
  EXPECT_EQ(AllCorners(*mesh, path).size(), 2u);
  EXPECT_EQ(mesh->PolygonCount(), polygonsBefore);

  // A stale id never reaches the obstacle that took over its slot.
  const NavObstacleId again = mesh->AddBoxObstacle({0, 1, 0}, {2.5f, 1, 0.5f});
  ASSERT_TRUE(again.valid());
  EXPECT_NE(again, door);
  EXPECT_FALSE(mesh->RemoveObstacle(door));
  mesh->Update();
  EXPECT_EQ(mesh->CalculatePath(from, to, path), NavPathStatus::Partial);
}

TEST(NavMesh, PositiveYawTurnsBoxesFromForwardTowardsRight) {
  // A long thin box turned by +45 lies along x = z; by -45 along x = -z. Walls in
  // the geometry and obstacles must agree.
  for (const bool asObstacle : {false, true}) {
    for (const float yaw : {45.0f, -45.0f}) {
      NavGeometry g = Ground();
      if (!asObstacle) g.AddBox({0, 1, 0}, {0.25f, 1, 3}, yaw);
      auto mesh = BuildOrFail(g);
      ASSERT_TRUE(mesh);
      if (asObstacle) {
        ASSERT_TRUE(mesh->AddBoxObstacle({0, 1, 0}, {0.25f, 1, 3}, yaw).valid());
        mesh->Update();
      }
      const Vec3 along{2.0f * (yaw > 0 ? 1.0f : -1.0f), 0, 2};
      const Vec3 across{-along.x, 0, 2};
      EXPECT_FALSE(mesh->IsOnMesh(along)) << (asObstacle ? "obstacle " : "wall ") << yaw;
      EXPECT_TRUE(mesh->IsOnMesh(across)) << (asObstacle ? "obstacle " : "wall ") << yaw;
    }
  }
}

TEST(NavMesh, ManyObstaclesInOneFrameAllTakeEffect) {
  // More requests, and more touched tiles, than the tile cache takes in one update.
  NavBuildSettings s;
  s.tileSize = 16;  // 4-unit tiles, 10 x 10 of them
  auto mesh = BuildOrFail(Ground(), s);
  ASSERT_TRUE(mesh);
  std::vector<Vec3> centres;
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) centres.push_back({-16.0f + 4.0f * float(i), 0.5f, -16.0f + 4.0f * float(j)});
  }
  // Every other tile corner first (each box on four tiles of its own: 100 tiles),
  // then the rest (81 requests in all).
  std::stable_partition(centres.begin(), centres.end(),
                        [](Vec3 c) { return int(c.x + 16) % 8 == 0 && int(c.z + 16) % 8 == 0; });
  for (const Vec3& c : centres) ASSERT_TRUE(mesh->AddBoxObstacle(c, {0.5f, 0.5f, 0.5f}).valid());
  mesh->Update();
  for (const Vec3& c : centres) {
    for (const Vec3 d : {Vec3{0.3f, 0, 0.3f}, Vec3{-0.3f, 0, 0.3f}, Vec3{0.3f, 0, -0.3f}, Vec3{-0.3f, 0, -0.3f}})
      EXPECT_FALSE(mesh->IsOnMesh(Vec3{c.x, 0, c.z} + d)) << c.x + d.x << " " << c.z + d.z;
  }
  EXPECT_TRUE(mesh->IsOnMesh({-18, 0, -18}));
}

TEST(NavMesh, ObstacleLimitsAreReported) {
  NavBuildSettings s;
  s.maxObstacles = 2;
  s.tileSize = 16;  // 4-unit tiles, so that a big box spans many
  auto mesh = BuildOrFail(Ground(), s);
  ASSERT_TRUE(mesh);
  log::Capture capture;
  const NavObstacleId a = mesh->AddBoxObstacle({-5, 0.5f, 0}, Vec3{0.5f});
  ASSERT_TRUE(a.valid());
  ASSERT_TRUE(mesh->AddBoxObstacle({5, 0.5f, 0}, Vec3{0.5f}).valid());
  EXPECT_FALSE(mesh->AddBoxObstacle({0, 0.5f, 5}, Vec3{0.5f}).valid());
  EXPECT_TRUE(capture.Contains("limit of 2", log::Level::Error));

  // A removed obstacle's place is free at once, before any Update().
  ASSERT_TRUE(mesh->RemoveObstacle(a));
  const NavObstacleId a2 = mesh->AddBoxObstacle({0, 0.5f, 5}, Vec3{0.5f});
  EXPECT_TRUE(a2.valid());

  const NavObstacleId c = mesh->AddBoxObstacle({0, 0.5f, -5}, Vec3{0.5f});
  EXPECT_FALSE(c.valid());
  capture.Clear();
  ASSERT_TRUE(mesh->RemoveObstacle(a2));
  EXPECT_FALSE(mesh->AddBoxObstacle({0, 1, 0}, {6, 1, 6}).valid());
  EXPECT_TRUE(capture.Contains("tiles", log::Level::Error));
  EXPECT_FALSE(mesh->AddBoxObstacle({0, 1, 0}, {1, 0, 1}).valid());
}

TEST(NavMesh, BuildsOnWorkerThreads) {
  NavGeometry g = Ground();
  AddWall(g, -20.0f, 10.0f);
  auto serial = BuildOrFail(g);
  ASSERT_TRUE(serial);
  std::unique_ptr<NavMesh> meshes[2];
  std::string errors[2];
  {
    std::jthread a([&] { meshes[0] = NavMesh::Build(g, {}, &errors[0]); });
    std::jthread b([&] { meshes[1] = NavMesh::Build(g, {}, &errors[1]); });
  }
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(meshes[i]) << errors[i];
    EXPECT_EQ(meshes[i]->PolygonCount(), serial->PolygonCount());
  }
  EXPECT_EQ(serial->TileCount(), 4);  // 40 x 40 in 24-unit tiles
  const NavBounds b = serial->Bounds();
  EXPECT_NEAR(b.min.x, -19.5f, 0.3f);
  EXPECT_NEAR(b.max.z, 19.5f, 0.3f);
}

TEST(NavMesh, BadInputIsReported) {
  struct Case {
    const char* name;
    void (*breakGeometry)(NavGeometry&);
    void (*breakSettings)(NavBuildSettings&);
    const char* message;
  };
  const auto none = [](NavGeometry&) {};
  const auto fine = [](NavBuildSettings&) {};
  const Case cases[] = {
      {"empty", [](NavGeometry& g) { g = {}; }, fine, "empty"},
      {"partial triangle", [](NavGeometry& g) { g.indices.pop_back(); }, fine, "whole number"},
      {"index past the end", [](NavGeometry& g) { g.indices[4] = 999; }, fine, "uses vertex 999"},
      {"walkable flags", [](NavGeometry& g) { g.walkable.assign(3, 1); }, fine, "walkable flags"},
      {"not finite", [](NavGeometry& g) { g.vertices[2].y = NAN; }, fine, "vertex 2"},
      {"degenerate", [](NavGeometry& g) { for (Vec3& v : g.vertices) v.z = 0; }, fine, "degenerate"},
      {"a vertex a billion units out", [](NavGeometry& g) { g.vertices[1].x = 1e9f; }, fine, "tiles, more than"},
      {"nothing walkable", [](NavGeometry& g) { g.walkable.assign(g.TriangleCount(), 0); }, fine, "nothing walkable"},
      {"upside down", [](NavGeometry& g) { for (size_t i = 0; i < g.indices.size(); i += 3) std::swap(g.indices[i], g.indices[i + 1]); }, fine, "nothing walkable"},
      {"cell size", none, [](NavBuildSettings& s) { s.cellSize = 0; }, "cellSize"},
      {"cell height", none, [](NavBuildSettings& s) { s.cellHeight = -1; }, "cellHeight"},
      {"agent height", none, [](NavBuildSettings& s) { s.agentHeight = 0.2f; }, "agentHeight"},
      {"agent radius", none, [](NavBuildSettings& s) { s.agentRadius = 40; }, "agentRadius"},
      {"climb", none, [](NavBuildSettings& s) { s.agentMaxClimb = 2; }, "agentMaxClimb"},
      {"slope", none, [](NavBuildSettings& s) { s.agentMaxSlope = 90; }, "agentMaxSlope"},
      {"tile size", none, [](NavBuildSettings& s) { s.tileSize = 4; }, "tileSize"},
      {"obstacles", none, [](NavBuildSettings& s) { s.maxObstacles = 0; }, "maxObstacles"},
      {"search nodes", none, [](NavBuildSettings& s) { s.maxSearchNodes = 70000; }, "maxSearchNodes"},
      {"query box", none, [](NavBuildSettings& s) { s.queryHalfExtents.y = 0; }, "queryHalfExtents"},
      {"not a number", none, [](NavBuildSettings& s) { s.agentRadius = NAN; }, "finite"},
  };
  for (const Case& c : cases) {
    NavGeometry g = Ground();
    NavBuildSettings s;
    c.breakGeometry(g);
    c.breakSettings(s);
    std::string error;
    log::Capture capture;
    EXPECT_EQ(NavMesh::Build(g, s, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(capture.Lines().empty()) << c.name << ": the caller reports it";
  }

  // Without a place for the message it goes to the log.
  log::Capture capture;
  EXPECT_EQ(NavMesh::Build(NavGeometry{}, {}), nullptr);
  EXPECT_TRUE(capture.Contains("empty", log::Level::Error));
}

TEST(NavGeometry, HelpersKeepWalkFlagsPerTriangleAndFacesOutwards) {
  NavGeometry g;
  g.AddBox(vec::Zero, vec::One);
  EXPECT_EQ(g.TriangleCount(), 12u);
  EXPECT_TRUE(g.walkable.empty());
  g.AddBox(vec::Zero, vec::One, 0.0f, false);
  ASSERT_EQ(g.walkable.size(), 24u);
  EXPECT_EQ(g.walkable[11], 1);
  EXPECT_EQ(g.walkable[12], 0);

  // Every face of a box, mirrored or not, has its normal pointing away from the centre.
  const Vec3 tri[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const uint32_t idx[] = {0, 1, 2};
  for (const Vec3 scale : {Vec3{1, 1, 1}, Vec3{-1, 1, 1}}) {
    NavGeometry m;
    m.AddTriangles(tri, idx, vec::Zero, quat::Identity(), scale);
    const Vec3 a = m.vertices[m.indices[0]];
    const Vec3 n = vec::Cross(m.vertices[m.indices[1]] - a, m.vertices[m.indices[2]] - a);
    EXPECT_GT(n.y, 0.0f) << scale.x;
  }
  NavGeometry box;
  box.AddBox({1, 2, 3}, {1, 2, 3}, 30.0f);
  for (size_t t = 0; t < box.TriangleCount(); ++t) {
    const Vec3 a = box.vertices[box.indices[3 * t]];
    const Vec3 b = box.vertices[box.indices[3 * t + 1]];
    const Vec3 c = box.vertices[box.indices[3 * t + 2]];
    EXPECT_GT(vec::Dot(vec::Cross(b - a, c - a), (a + b + c) / 3.0f - Vec3{1, 2, 3}), 0.0f) << t;
  }

  log::Capture capture;
  NavGeometry field;
  const float heights[] = {0, 0, 0};
  field.AddHeightField(vec::Zero, 1.0f, 2, 2, heights);
  EXPECT_EQ(field.TriangleCount(), 0u);
  EXPECT_TRUE(capture.Contains("height field", log::Level::Error));
}

// The edges handed out for drawing outline the walkable surface: on the
// 40 x 40 floor the border runs 0.5 inside its edge (the wall clearance) and
// nowhere else, and an obstacle adds the outline of its cut around it.
TEST(NavMesh, EdgesOutlineTheWalkableSurfaceAndTheCutsOfObstacles) {
  auto mesh = BuildOrFail(Ground());
  ASSERT_NE(mesh, nullptr);
  struct Tally {
    float border = 0.0f;
    float inner = 0.0f;
    float highest = -1e9f;
    float strayBorder = 0.0f;  // border length away from the outline and the cut
    void operator()(Vec3 a, Vec3 b, bool isBorder) {
      const float length = vec::Length(b - a);
      (isBorder ? border : inner) += length;
      highest = std::max({highest, a.y, b.y});
      if (!isBorder) return;
      const Vec3 mid = 0.5f * (a + b);
      const bool onOutline = std::fabs(std::fabs(mid.x) - 19.5f) < 0.6f || std::fabs(std::fabs(mid.z) - 19.5f) < 0.6f;
      const bool onCut = std::fabs(mid.x) < 3.2f && std::fabs(mid.z) < 3.2f;
      if (!onOutline && !onCut) strayBorder += length;
    }
  };
  Tally plain;
  mesh->ForEachEdge(plain);
  EXPECT_NEAR(plain.border, 4.0f * 39.0f, 2.0f);
  EXPECT_GT(plain.inner, 0.0f) << "the floor spans several polygons and tiles";
  EXPECT_LT(plain.highest, 0.4f) << "edges lie on the floor";
  EXPECT_NEAR(plain.strayBorder, 0.0f, 1e-3f);

  ASSERT_TRUE(mesh->AddBoxObstacle({0.0f, 0.5f, 0.0f}, {2.0f, 0.5f, 2.0f}).valid());
  ASSERT_TRUE(mesh->Update());
  Tally cut;
  mesh->ForEachEdge(cut);
  // The 4 x 4 box is cut 0.5 wider on every side: a 5 x 5 hole.
  EXPECT_NEAR(cut.border - plain.border, 4.0f * 5.0f, 3.0f);
  EXPECT_NEAR(cut.strayBorder, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace pasture::nav
