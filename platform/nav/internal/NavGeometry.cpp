// Helpers that append boxes, meshes and terrain grids to the navigation input.
#include "platform/files/Log.h"
#include "platform/nav/Navigation.h"

#include <array>

namespace pasture::nav {
namespace {

// Keeps `walkable` either empty (all may walk) or one entry per triangle, so that
// a single blocked mesh does not force flags on everything appended before it.
void AppendWalkFlags(NavGeometry& g, size_t trianglesBefore, size_t added, bool mayWalk) {
  if (g.walkable.empty() && mayWalk) return;
  if (g.walkable.empty()) g.walkable.assign(trianglesBefore, 1);
  g.walkable.insert(g.walkable.end(), added, mayWalk ? 1 : 0);
}

}  // namespace

void NavGeometry::AddTriangles(std::span<const Vec3> meshVertices, std::span<const uint32_t> meshIndices,
                               Vec3 position, const Quat& rotation, Vec3 scale, bool mayWalk) {
  if (meshIndices.size() % 3 != 0) {
    log::Errorf("nav geometry: %zu indices is not a whole number of triangles; nothing added",
                meshIndices.size());
    return;
  }
  for (uint32_t i : meshIndices) {
    if (i >= meshVertices.size()) {
      log::Errorf("nav geometry: index %u is past the %zu vertices; nothing added", i, meshVertices.size());
      return;
    }
  }
  const size_t trianglesBefore = TriangleCount();
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + meshVertices.size());
  for (const Vec3& v : meshVertices) vertices.push_back(position + quat::Rotate(rotation, v * scale));

  // A mirror turns the faces inside out; swapping two corners turns them back.
  const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
  indices.reserve(indices.size() + meshIndices.size());
  for (size_t t = 0; t < meshIndices.size(); t += 3) {
    indices.push_back(base + meshIndices[t]);
    indices.push_back(base + meshIndices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + meshIndices[t + (mirrored ? 1 : 2)]);
  }
  AppendWalkFlags(*this, trianglesBefore, meshIndices.size() / 3, mayWalk);
}

void NavGeometry::AddBox(Vec3 center, Vec3 halfExtents, float yawDegrees, bool mayWalk) {
  // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    corners[static_cast<size_t>(i)] = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
  }
  // Each face wound so that cross(b - a, c - a) points out of the box.
  static constexpr std::array<uint32_t, 36> kFaces = {
      2, 6, 3, 3, 6, 7,  // top (+y)
      0, 1, 4, 1, 5, 4,  // bottom (-y)
      1, 3, 5, 3, 7, 5,  // +x
      0, 4, 2, 2, 4, 6,  // -x
      4, 5, 6, 5, 7, 6,  // +z
      0, 2, 1, 1, 2, 3,  // -z
  };
  AddTriangles(corners, kFaces, center, quat::Yaw(yawDegrees), halfExtents, mayWalk);
}

void NavGeometry::AddHeightField(Vec3 origin, float spacing, int columns, int rows,
                                 std::span<const float> heights, bool mayWalk) {
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    log::Errorf("nav geometry: a height field of %d x %d samples (at least 2 x 2) got %zu heights; nothing added",
                columns, rows, heights.size());
    return;
  }
  if (!(spacing > 0.0f)) {
    log::Errorf("nav geometry: height field spacing must be above 0, got %g; nothing added", double(spacing));
    return;
  }
  const size_t trianglesBefore = TriangleCount();
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const float h = heights[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
      vertices.push_back(origin + Vec3{float(c) * spacing, h, float(r) * spacing});
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < columns; ++c) {
      const uint32_t a = base + static_cast<uint32_t>(r * columns + c);  // (c, r)
      const uint32_t b = a + 1;                                          // (c+1, r)
      const uint32_t d = a + static_cast<uint32_t>(columns);             // (c, r+1)
      const uint32_t e = d + 1;                                          // (c+1, r+1)
      // Up-facing: going +z then +x gives cross((0,0,1), (1,0,0)) = +y.
      indices.insert(indices.end(), {a, d, b, b, d, e});
    }
  }
  AppendWalkFlags(*this, trianglesBefore, static_cast<size_t>(2 * (rows - 1) * (columns - 1)), mayWalk);
}

}  // namespace pasture::nav
