#include "rendering/TerrainPainter.h"

#include "core/LevelDetail.h"
#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(TerrainPainter);

namespace {

// Degrees of steepness over which a facet turns from grass to rock.
constexpr float kRockBlend = 10.0f;

void EmitTriangle(MeshData& data, Vec3 a, Vec3 b, Vec3 c, Rgba color) {
  const auto base = static_cast<std::uint32_t>(data.positions.size());
  data.positions.insert(data.positions.end(), {a, b, c});
  data.colors.insert(data.colors.end(), {color, color, color});
  data.indices.insert(data.indices.end(), {base, base + 1, base + 2});
}

float Hash01(int x, int z, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u + salt;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise in 0..1: soft blobs about one cell across.
float Noise(float x, float z, std::uint32_t salt) {
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const int ix = static_cast<int>(fx);
  const int iz = static_cast<int>(fz);
  const float tx = Smooth(x - fx);
  const float tz = Smooth(z - fz);
  const float a = Hash01(ix, iz, salt) + (Hash01(ix + 1, iz, salt) - Hash01(ix, iz, salt)) * tx;
  const float b = Hash01(ix, iz + 1, salt) + (Hash01(ix + 1, iz + 1, salt) - Hash01(ix, iz + 1, salt)) * tx;
  return a + (b - a) * tz;
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Whole tones only, like the path's edge: a blend weight in thirds.
float Thirds(float w) { return std::round(std::clamp(w, 0.0f, 1.0f) * 3.0f) / 3.0f; }

float Steepness(Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 normal = glm::cross(b - a, c - a);
  const float length = glm::length(normal);
  if (length <= 1e-12f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(std::abs(normal.y) / length, 0.0f, 1.0f)));
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace

void TerrainPainter::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("paths", paths);
  v("pathWidth", pathWidth);
  v("pathEdge", pathEdge);
  v("grass", grass);
  v("grassPatch", grassPatch);
  v("dirt", dirt);
  v("patchSize", patchSize);
  v("detail", detail);
  v("edgeDetail", edgeDetail);
  v("skirtDepth", skirtDepth);
  v("soil", soil);
  v("chunkSize", chunkSize);
  v("rockSlope", rockSlope);
  v("rock", rock);
  v("strata", strata);
  v("strataHeight", strataHeight);
  v("steepDetail", steepDetail);
  v("floorDepth", floorDepth);
  v("scree", scree);
  v("haze", haze);
  v("floorHaze", floorHaze);
}

Geometry* TerrainPainter::Source() const { return GetObject().GetComponent<Geometry>(); }

void TerrainPainter::Awake() {
  // The painted ground replaces the Geometry's own flat-coloured drawing.
  if (Geometry* g = Source()) {
    g->visible = false;
  } else {
    log::Errorf("object \"%s\": TerrainPainter needs a Geometry on the same object", GetObject().Name().c_str());
    failed_ = true;
  }
}

float TerrainPainter::PathWeight(float x, float z) const {
  const Vec2 p(x, z);
  float d = 1e30f;
  for (const auto& line : paths) {
    if (line.size() == 1) d = std::min(d, glm::length(p - Vec2(line[0].x, line[0].z)));
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      d = std::min(d, SegmentDistance(p, Vec2(line[i].x, line[i].z), Vec2(line[i + 1].x, line[i + 1].z)));
    }
  }
  const float half = pathWidth * 0.5f;
  const float edge = std::max(pathEdge, 1e-3f) * 0.5f;
  return 1.0f - std::clamp((d - (half - edge)) / (2.0f * edge), 0.0f, 1.0f);
}

float TerrainPainter::Bend(const Geometry& g, float x, float z) const {
  if (g.shape != "heightfield" || g.columns < 2 || g.rows < 2) return 0.0f;
  // Over about a cell and a half: a cliff's lip and foot each lie within
  // one cell of the face.
  const float step = 1.5f * std::max(g.size.x / static_cast<float>(g.columns - 1),
                                     g.size.z / static_cast<float>(g.rows - 1));
  const float around = g.HeightAt(x + step, z) + g.HeightAt(x - step, z) + g.HeightAt(x, z + step) +
                       g.HeightAt(x, z - step);
  return around * 0.25f - g.HeightAt(x, z);
}

Rgba TerrainPainter::Stone(Vec3 m, float bend) const {
  Rgba c = rock;
  if (strataHeight > 0.0f) {
    // Layers that wander a little up and down along the face, each one of
    // three stones.
    const float y = m.y + strataHeight * 0.8f * Noise(m.x * 0.12f, m.z * 0.12f, 83u);
    // Clamped: a hair-thin layer from bad data must not overflow the index.
    const int layer = static_cast<int>(std::clamp(std::floor(y / strataHeight), -1.0e6f, 1.0e6f));
    const float pick = Hash01(layer, 0, 89u);
    c = pick < 0.4f ? rock : pick < 0.75f ? strata : Scale(Mix(rock, strata, 0.3f), 1.12f);
  }
  // Cracks running down the face, and shadowed clefts at the foot of a wall.
  if (Noise((m.x + m.z) * 0.8f, m.y * 0.1f, 97u) < 0.27f) c = Scale(c, 0.74f);
  if (bend > 0.2f) c = Scale(c, 1.0f - 0.3f * std::min((bend - 0.2f) / 0.8f, 1.0f));
  return Scale(c, 0.92f + 0.16f * Noise(m.x * 0.9f, m.z * 0.9f + m.y, 71u));
}

Rgba TerrainPainter::Floor(Vec3 m, std::uint32_t face) const {
  const float deeper = std::clamp((-m.y - floorDepth) / std::max(floorDepth, 1e-3f), 0.0f, 1.0f);
  Rgba c = Scale(Mix(scree, rock, 0.35f * Noise(m.x * 0.45f, m.z * 0.45f, 103u)), 1.0f - 0.2f * deeper);
  c = Mix(c, Rgba{haze.r, haze.g, haze.b, c.a}, std::clamp(floorHaze, 0.0f, 1.0f) * deeper);
  // Loose stones, some facets pale, some in shadow, even through the haze:
  // the floor reads as rubble rather than a flat sheet.
  const float stone = Hash01(static_cast<int>(face), 13, 107u);
  if (stone > 0.78f) return Scale(c, 1.2f);
  if (stone < 0.22f) return Scale(c, 0.82f);
  return c;
}

void TerrainPainter::Repaint() {
  mesh_.reset();
  failed_ = false;
  const Geometry* g = Source();
  if (g == nullptr) {
    failed_ = true;
    return;
  }
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  std::string why;
  if (!g->BuildMesh(vertices, indices, &why)) {
    log::Errorf("object \"%s\": TerrainPainter cannot paint its ground: %s", GetObject().Name().c_str(), why.c_str());
    failed_ = true;
    return;
  }
  float lo = 1e30f;
  float hi = -1e30f;
  for (const Vec3& p : vertices) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  const float range = std::max(hi - lo, 1e-3f);
  const float patch = 1.0f / std::max(patchSize, 0.01f);

  MeshData data;
  std::uint32_t face = 0;
  auto paint = [&](Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 m = (a + b + c) / 3.0f;
    // Two scales of patches, hill tops a little sunnier, and a small
    // difference per facet so that flat ground still reads as faceted.
    const float n = 0.65f * Noise(m.x * patch, m.z * patch, 11u) + 0.35f * Noise(m.x * patch * 3.1f, m.z * patch * 3.1f, 23u);
    Rgba color = Mix(grass, grassPatch, std::clamp((n - 0.3f) * 1.6f, 0.0f, 1.0f));
    color = Scale(color, 0.94f + 0.1f * (m.y - lo) / range);
    const float bend = rockSlope > 0.0f || floorDepth > 0.0f ? Bend(*g, m.x, m.z) : 0.0f;
    float bare = 0.0f;
    if (rockSlope > 0.0f) {
      // Over a few degrees either side of the threshold, in whole tones
      // like the path's edge.
      bare = Thirds((Steepness(a, b, c) - rockSlope) / kRockBlend + 0.5f);
      if (bare > 0.0f) color = Mix(color, Stone(m, bend), bare);
    }
    if (floorDepth > 0.0f && -m.y > floorDepth * 0.5f) {
      const float fl = Thirds((-m.y - floorDepth * 0.5f) / (floorDepth * 0.5f)) * (1.0f - bare);
      color = Mix(color, Floor(m, face), fl);
    }
    if (rockSlope > 0.0f && bend < -0.25f) {
      // The lip of a drop catches the light where the ground breaks over:
      // paler, in its own colour, so the edge reads as a line from above.
      color = Scale(color, 1.0f + 0.3f * Thirds(std::min((-bend - 0.25f) * 0.8f, 1.0f)));
    }
    const float w = PathWeight(m.x, m.z);
    if (w > 0.0f) {
      const Rgba earth = Scale(dirt, 0.95f + 0.1f * Noise(m.x * 1.3f, m.z * 1.3f, 37u));
      // Whole facets only: a path edge stays a clean step of two or three
      // tones, on facets small enough to follow the line.
      color = Mix(color, earth, Thirds(w));
    }
    color = Scale(color, 0.98f + 0.04f * Hash01(static_cast<int>(face++), 7, 101u));
    EmitTriangle(data, a, b, c, color);
  };
  // Midpoint splits keep every small triangle in its big one's plane.
  // Below the ground's own detail, only triangles that a path edge crosses
  // go on splitting: flat grass and the middle of a path stay coarse.
  const int depth = EffectiveDetail();
  const int finest = depth + EffectiveEdgeDetail();
  auto crossed = [&](Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 m = (a + b + c) / 3.0f;
    float least = 1.0f;
    float most = 0.0f;
    for (const Vec3& q : {a, b, c, m, (a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f}) {
      const float w = PathWeight(q.x, q.z);
      least = std::min(least, w);
      most = std::max(most, w);
    }
    return most > 0.0f && least < 1.0f;
  };
  // A rock face as tall as a few layers gets facets enough to show them.
  const int steepest = depth + EffectiveSteepDetail();
  auto tall = [&](Vec3 a, Vec3 b, Vec3 c) {
    if (!(rockSlope > 0.0f) || !(strataHeight > 0.0f)) return false;
    const float rise = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
    return rise > 2.5f * strataHeight && Steepness(a, b, c) > rockSlope - kRockBlend * 0.5f;
  };
  auto split = [&](auto&& self, Vec3 a, Vec3 b, Vec3 c, int level) -> void {
    const bool finer = level < depth || (level < finest && crossed(a, b, c)) || (level < steepest && tall(a, b, c));
    if (!finer) {
      paint(a, b, c);
      return;
    }
    const Vec3 ab = (a + b) * 0.5f;
    const Vec3 bc = (b + c) * 0.5f;
    const Vec3 ca = (c + a) * 0.5f;
    self(self, a, ab, ca, level + 1);
    self(self, ab, b, bc, level + 1);
    self(self, ca, bc, c, level + 1);
    self(self, ab, bc, ca, level + 1);
  };
  data.positions.reserve(indices.size() << (2 * depth));
  data.colors.reserve(indices.size() << (2 * depth));
  data.indices.reserve(indices.size() << (2 * depth));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    split(split, vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]], 0);
  }

  if (skirtDepth > 0.0f && g->shape == "heightfield" && g->columns >= 2 && g->rows >= 2) {
    AddSkirt(*g, vertices, lo, data);
  }
  SortIntoChunks(data);
  meshgen::MakeFlat(data);
  mesh_ = std::make_shared<Mesh>(GetObject().Name() + "/Terrain", std::move(data));
}

namespace {
const level_detail::Detail& LevelRow() {
  return level_detail::For(SystemManager::Instance != nullptr ? SystemManager::Instance->graphicLevel : 0);
}
}  // namespace

int TerrainPainter::EffectiveDetail() const { return std::clamp(std::min(detail, LevelRow().terrainDetail), 0, 2); }

int TerrainPainter::EffectiveSteepDetail() const {
  return std::clamp(std::min(steepDetail, LevelRow().terrainEdgeDetail), 0, 2);
}

int TerrainPainter::EffectiveEdgeDetail() const {
  return std::clamp(std::min(edgeDetail, LevelRow().terrainEdgeDetail), 0, 4);
}

void TerrainPainter::SortIntoChunks(MeshData& data) const {
  // Every triangle has its own three vertices here: moving whole triangles
  // keeps the picture, and a camera then draws only the squares it sees.
  const std::size_t tris = data.indices.size() / 3;
  if (tris == 0 || !(chunkSize > 0.0f)) return;
  const Bounds all = data.ComputeBounds();
  const Vec3 lo = all.center - all.extents;
  const int columns = std::clamp(static_cast<int>(std::ceil(2.0f * all.extents.x / chunkSize)), 1, 64);
  const int rows = std::clamp(static_cast<int>(std::ceil(2.0f * all.extents.z / chunkSize)), 1, 64);
  if (columns * rows == 1) return;
  const float cellX = std::max(2.0f * all.extents.x / static_cast<float>(columns), 1e-6f);
  const float cellZ = std::max(2.0f * all.extents.z / static_cast<float>(rows), 1e-6f);
  std::vector<std::uint32_t> cellOf(tris);
  std::vector<std::uint32_t> count(static_cast<std::size_t>(columns * rows) + 1, 0);
  for (std::size_t t = 0; t < tris; ++t) {
    const Vec3 m = (data.positions[data.indices[t * 3]] + data.positions[data.indices[t * 3 + 1]] +
                    data.positions[data.indices[t * 3 + 2]]) / 3.0f;
    const int cx = std::clamp(static_cast<int>((m.x - lo.x) / cellX), 0, columns - 1);
    const int cz = std::clamp(static_cast<int>((m.z - lo.z) / cellZ), 0, rows - 1);
    cellOf[t] = static_cast<std::uint32_t>(cz * columns + cx);
    ++count[cellOf[t] + 1];
  }
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  std::vector<std::uint32_t> order(tris);
  std::vector<std::uint32_t> next(count.begin(), count.end() - 1);
  for (std::size_t t = 0; t < tris; ++t) order[next[cellOf[t]]++] = static_cast<std::uint32_t>(t);
  MeshData sorted;
  sorted.positions.reserve(tris * 3);
  sorted.colors.reserve(tris * 3);
  sorted.indices.reserve(tris * 3);
  for (std::uint32_t t : order) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = data.indices[t * 3 + static_cast<std::size_t>(k)];
      sorted.indices.push_back(static_cast<std::uint32_t>(sorted.positions.size()));
      sorted.positions.push_back(data.positions[i]);
      sorted.colors.push_back(data.colors[i]);
    }
  }
  for (std::size_t c = 0; c + 1 < count.size(); ++c) {
    if (count[c + 1] == count[c]) continue;
    MeshChunk chunk;
    chunk.indexStart = count[c] * 3;
    chunk.indexCount = (count[c + 1] - count[c]) * 3;
    Vec3 clo = sorted.positions[chunk.indexStart];
    Vec3 chi = clo;
    for (std::uint32_t i = chunk.indexStart; i < chunk.indexStart + chunk.indexCount; ++i) {
      clo = glm::min(clo, sorted.positions[i]);
      chi = glm::max(chi, sorted.positions[i]);
    }
    chunk.bounds = Bounds{(clo + chi) * 0.5f, (chi - clo) * 0.5f};
    sorted.chunks.push_back(chunk);
  }
  data = std::move(sorted);
}

void TerrainPainter::AddSkirt(const Geometry& g, const std::vector<Vec3>& vertices, float lo, MeshData& data) const {
  // The border samples of the grid, walked clockwise seen from above, with
  // earth hanging from them to a flat bottom.
  const int cols = g.columns;
  const int rows = g.rows;
  std::vector<Vec3> border;
  for (int i = 0; i < cols; ++i) border.push_back(vertices[static_cast<std::size_t>(i)]);
  for (int k = 1; k < rows; ++k) border.push_back(vertices[static_cast<std::size_t>(k * cols + cols - 1)]);
  for (int i = cols - 2; i >= 0; --i) border.push_back(vertices[static_cast<std::size_t>((rows - 1) * cols + i)]);
  for (int k = rows - 2; k >= 1; --k) border.push_back(vertices[static_cast<std::size_t>(k * cols)]);
  const float bottom = lo - skirtDepth;
  Vec3 centre(0.0f);
  for (const Vec3& p : border) centre += p;
  centre /= static_cast<float>(border.size());
  for (std::size_t i = 0; i < border.size(); ++i) {
    const Vec3 p = border[i];
    const Vec3 q = border[(i + 1) % border.size()];
    const Vec3 pb(p.x, bottom, p.z);
    const Vec3 qb(q.x, bottom, q.z);
    const Rgba band = Scale(soil, 0.92f + 0.12f * Hash01(static_cast<int>(i), 3, 59u));
    // Wind each quad so that it faces away from the middle of the ground.
    const Vec3 nrm = glm::cross(q - p, pb - p);
    const bool outward = glm::dot(nrm, Vec3(p.x - centre.x, 0.0f, p.z - centre.z)) > 0.0f;
    if (outward) {
      EmitTriangle(data, p, q, qb, band);
      EmitTriangle(data, p, qb, pb, band);
    } else {
      EmitTriangle(data, p, qb, q, band);
      EmitTriangle(data, p, pb, qb, band);
    }
  }
}

std::shared_ptr<const Mesh> TerrainPainter::DrawnMesh() {
  if (!mesh_ && !failed_) Repaint();
  return mesh_;
}

}  // namespace pasture
