/*
 * Describes a box, a plane or a heightfield centred on the local origin, and answers for it in two
 * ways: HeightAt gives the surface height at a point, BuildMesh the triangles. A heightfield takes
 * its heights from the stored samples or, when there are none, from a sum of sines, which
 * BuildMesh gets by calling HeightAt. Only BuildMesh checks the fields.
 */
#include "platform/scene/Geometry.h"

#include "platform/files/Limits.h"
#include "platform/scene/ComponentRegistry.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(Geometry);

// The names are the JSON keys the field reader looks up, so data stored under an old key no longer
// arrives after a renaming.
void Geometry::Fields(FieldVisitor& v) {
  v("shape", shape);
  v("size", size);
  v("columns", columns);
  v("rows", rows);
  v("amplitude", amplitude);
  v("wavelength", wavelength);
  v("seed", seed);
  v("heights", heights);
  v("navigation", navigation);
  v("walkable", walkable);
  v("collider", collider);
  v("color", color);
  v("visible", visible);
}

// For stored heights this relies on what BuildMesh checks: at least 2 columns and rows, and a full
// array. It blends the four samples around the point, whereas the mesh splits each cell into two
// triangles, so the two can differ slightly inside a cell that is not flat.
float Geometry::HeightAt(float x, float z) const {
  if (shape != "heightfield") return shape == "box" ? size.y * 0.5f : 0.0f;
  // Local coordinates run from -size/2 to +size/2.
  const float fx = (x / size.x + 0.5f) * static_cast<float>(columns - 1);
  const float fz = (z / size.z + 0.5f) * static_cast<float>(rows - 1);
  if (!heights.empty()) {
    // Stops at columns - 2 so that cx + 1 is still a sample. With size.x 10 and 5 columns, x = 5
    // gives fx = 4, cx = 3 and tx = 1, which is exactly the last sample; points outside take the
    // height of the edge.
    const int cx = std::clamp(static_cast<int>(std::floor(fx)), 0, columns - 2);
    const int cz = std::clamp(static_cast<int>(std::floor(fz)), 0, rows - 2);
    const float tx = std::clamp(fx - static_cast<float>(cx), 0.0f, 1.0f);
    const float tz = std::clamp(fz - static_cast<float>(cz), 0.0f, 1.0f);
    auto h = [&](int i, int k) { return heights[static_cast<std::size_t>(k * columns + i)]; };
    const float a = h(cx, cz) + (h(cx + 1, cz) - h(cx, cz)) * tx;
    const float b = h(cx, cz + 1) + (h(cx + 1, cz + 1) - h(cx, cz + 1)) * tx;
    return a + (b - a) * tz;
  }
  // Gentle rolling hills: a few sines of different directions, phased by the seed.
  const float k = 6.2831853f / std::max(wavelength, 0.01f);
  // The seed only shifts the phases, each wave by a different multiple, so the waves also move
  // against one another.
  const float s = static_cast<float>(seed) * 1.618034f;
  const float h = std::sin(x * k + s) * std::cos(z * k * 0.8f + s * 1.3f) +
                  0.5f * std::sin((x * 0.6f + z) * k * 1.7f + s * 2.1f) +
                  0.25f * std::cos((x - z * 0.4f) * k * 3.1f + s * 0.7f);
  // 1.75 is the sum of the weights 1, 0.5 and 0.25, which keeps the result within plus or minus
  // amplitude.
  return amplitude * h / 1.75f;
}

// Appends to both vectors, so several shapes can share one mesh. Every check comes before the
// first append: on failure the vectors are unchanged and the reason goes to error, if given.
bool Geometry::BuildMesh(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices,
                         std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // Written as !(x > 0) so that NaN is refused too. A height of 0 is allowed.
  if (!(size.x > 0.0f) || !(size.z > 0.0f) || size.y < 0.0f) return fail("size must be above 0");
  const auto base = static_cast<std::uint32_t>(vertices.size());
  if (shape == "box") {
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) is (+x, -y, +z).
      // The face table below depends on this numbering.
      vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    }
    // Faces wound so that cross(b - a, c - a) points outwards.
    static const std::uint32_t kFaces[] = {
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom (-y)
        1, 3, 7, 1, 7, 5,  // +x
        0, 4, 6, 0, 6, 2,  // -x
        4, 5, 7, 4, 7, 6,  // +z
        0, 2, 3, 0, 3, 1,  // -z
    };
    for (std::uint32_t i : kFaces) indices.push_back(base + i);
    return true;
  }
  if (shape == "plane") {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    vertices.push_back({-hx, 0.0f, -hz});
    vertices.push_back({hx, 0.0f, -hz});
    vertices.push_back({-hx, 0.0f, hz});
    vertices.push_back({hx, 0.0f, hz});
    for (std::uint32_t i : {0u, 2u, 3u, 0u, 3u, 1u}) indices.push_back(base + i);
    return true;
  }
  if (shape == "heightfield") {
    if (columns < 2 || rows < 2) return fail("a heightfield needs at least 2 columns and 2 rows");
    // Multiplied in 64 bits, so huge counts cannot overflow before they are refused; the int
    // products below come after this check.
    if (static_cast<long long>(columns) * rows > limits::kMaxHeightfieldSamples) {
      return fail("a heightfield of more than " + std::to_string(limits::kMaxHeightfieldSamples) + " samples");
    }
    if (!heights.empty() && heights.size() != static_cast<std::size_t>(columns * rows)) {
      return fail("heights holds " + std::to_string(heights.size()) + " values, columns x rows is " +
                  std::to_string(columns * rows));
    }
    for (int k = 0; k < rows; ++k) {
      for (int i = 0; i < columns; ++i) {
        const float x = (static_cast<float>(i) / static_cast<float>(columns - 1) - 0.5f) * size.x;
        const float z = (static_cast<float>(k) / static_cast<float>(rows - 1) - 0.5f) * size.z;
        const float y = heights.empty() ? HeightAt(x, z) : heights[static_cast<std::size_t>(k * columns + i)];
        vertices.push_back({x, y, z});
      }
    }
    const auto cols = static_cast<std::uint32_t>(columns);
    for (int k = 0; k + 1 < rows; ++k) {
      for (int i = 0; i + 1 < columns; ++i) {
        // With base 0 and 3 columns, the cell at i = 1, k = 1 has the corners a = 4, b = 5, c = 7
        // and d = 8.
        const std::uint32_t a = base + static_cast<std::uint32_t>(k) * cols + static_cast<std::uint32_t>(i);
        const std::uint32_t b = a + 1;
        const std::uint32_t c = a + cols;
        const std::uint32_t d = c + 1;
        // Up-facing: cross(c - a, d - a) has +y for +z rows.
        indices.insert(indices.end(), {a, c, d, a, d, b});
      }
    }
    return true;
  }
  return fail("unknown shape \"" + shape + "\" (box, plane or heightfield)");
}

}  // namespace pasture
