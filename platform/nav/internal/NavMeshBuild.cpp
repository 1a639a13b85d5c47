// Builds a NavMesh: voxelises the geometry tile by tile with Recast into tile
// cache layers, then lets the tile cache turn those into Detour polygons. The
// layers stay in the cache so that obstacles can rebuild single tiles later.
#include "platform/files/Log.h"
#include "platform/files/Limits.h"
#include "platform/nav/internal/NavMeshImpl.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace pasture::nav {
namespace {

// Recast's usual outline tolerance (in cells) and polygon size.
constexpr float kMaxEdgeError = 1.3f;
constexpr int kMaxVertsPerPoly = DT_VERTS_PER_POLYGON;
// Detour needs this many bits for tile plus polygon index in a 32-bit ref.
constexpr unsigned kTileAndPolyBits = 22;
constexpr unsigned kMinPolyBits = 8;

// The format attribute lets the compiler check the arguments against the format string. Messages
// are built in a 512-byte buffer, and vsnprintf cuts longer ones short but still ends them with a
// zero.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

// The small epsilons keep 0.4 / 0.1 at 4 cells despite float rounding.
int CellsUp(float value, float cell) { return static_cast<int>(std::ceil(value / cell - 1e-4f)); }
// Used for the climb limit, where rounding up would let agents climb more than the settings allow:
// a climb of 0.9 in cells of 0.2 is 4.5 and becomes 4.
int CellsDown(float value, float cell) { return static_cast<int>(std::floor(value / cell + 1e-4f)); }
int RadiusCells(const NavBuildSettings& s) { return CellsUp(s.agentRadius, s.cellSize); }
// Extra cells voxelised round each tile. Erosion near the tile's edge has to see walls that stand
// in the neighbouring tile, so the border must be wider than the radius; with a radius of 2 cells
// it is 5.
int BorderCells(const NavBuildSettings& s) { return RadiusCells(s) + 3; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps the text of the latest Recast error so that a failed step can put it in the build's
// reason. Logging has to be on for doLog to be called; the timers are of no use here and are
// switched off.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& lastError() const { return lastError_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError_.assign(msg, static_cast<size_t>(len));
  }

 private:
  std::string lastError_;
};

// One deleter with an overload per Recast type, so RecastPtr picks the matching free function from
// the pointer's type and every early return in BuildTileLayers releases what it had allocated.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Layer data made by dtBuildTileCacheLayer, freed here unless the tile cache took it.
struct LayerData {
  unsigned char* data = nullptr;
  int size = 0;
};
// Owns the layers between voxelising and the hand-over to the tile cache. AssembleMesh nulls each
// pointer the cache has taken, so the destructor frees just the rest, also when a build stops
// halfway. Pass it by reference: a copy would free the same buffers again.
struct PendingLayers {
  std::vector<LayerData> layers;
  std::vector<std::pair<int, int>> tilesWithLayers;
  ~PendingLayers() {
    for (LayerData& l : layers) dtFree(l.data);
  }
};

// Checks run from cheap to dependent: the counts first, then the indices and positions, and the
// bounds last, since they are only meaningful once there are vertices and all of them are finite.
// Later steps index the arrays without checking again. On false, `reason` says what was wrong.
bool CheckGeometry(const NavGeometry& g, const NavBuildSettings& s, std::string& reason) {
  if (g.vertices.empty() || g.indices.empty()) {
    reason = "geometry is empty: no triangles to build from";
    return false;
  }
  if (g.indices.size() % 3 != 0) {
    reason = Format("geometry has %zu indices, not a whole number of triangles", g.indices.size());
    return false;
  }
  // Recast takes its counts and indices as int, and the casts further down rely on this limit.
  if (g.vertices.size() > size_t(std::numeric_limits<int>::max()) ||
      g.indices.size() > size_t(std::numeric_limits<int>::max())) {
    reason = "geometry is too large";
    return false;
  }
  const size_t triangles = g.TriangleCount();
  // An empty list means that no triangle is ruled out by flag; TriangleAreas depends on it being
  // either empty or exactly one flag per triangle.
  if (!g.walkable.empty() && g.walkable.size() != triangles) {
    reason = Format("geometry has %zu walkable flags for %zu triangles (want none or one each)",
                    g.walkable.size(), triangles);
    return false;
  }
  for (size_t i = 0; i < g.indices.size(); ++i) {
    if (g.indices[i] >= g.vertices.size()) {
      reason = Format("triangle %zu uses vertex %u but there are %zu vertices", i / 3, g.indices[i],
                      g.vertices.size());
      return false;
    }
  }
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    if (!Finite(g.vertices[i])) {
      reason = Format("vertex %zu is not a finite position", i);
      return false;
    }
  }
  float bmin[3];
  float bmax[3];
  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), bmin, bmax);
  // Only x and z count here: a flat floor with no height at all passes, while a lone wall seen
  // edge-on from above covers no ground and is refused.
  if (bmax[0] - bmin[0] < s.cellSize || bmax[2] - bmin[2] < s.cellSize) {
    reason = Format("geometry spans %g x %g on the ground, less than one cell (%g): degenerate",
                    double(bmax[0] - bmin[0]), double(bmax[2] - bmin[2]), double(s.cellSize));
    return false;
  }
  // A grid of this many tiles would take more memory than a phone has (and a
  // vertex a billion units out makes it); no stage comes near.
  const double tiles = std::ceil(double(bmax[0] - bmin[0]) / (double(s.cellSize) * s.tileSize)) *
                       std::ceil(double(bmax[2] - bmin[2]) / (double(s.cellSize) * s.tileSize));
  // Counted in double so that a huge span cannot overflow before it is compared. With cells of
  // 0.25 and 32 cells to a tile, a tile is 8 wide, so ground of 100 x 50 gives 13 x 7 = 91 tiles.
  if (tiles > double(limits::kMaxNavTiles)) {
    reason = Format("geometry spans %g x %g on the ground: %.0f tiles, more than %ld", double(bmax[0] - bmin[0]),
                    double(bmax[2] - bmin[2]), tiles, limits::kMaxNavTiles);
    return false;
  }
  // Recast stores span heights as whole cells above the grid's floor, with RC_SPAN_MAX_HEIGHT as
  // the ceiling, so the vertical extent has to fit in that many cells.
  if ((bmax[1] - bmin[1]) / s.cellHeight >= float(RC_SPAN_MAX_HEIGHT)) {
    reason = Format("geometry is %g high, more than %d cells of %g", double(bmax[1] - bmin[1]),
                    RC_SPAN_MAX_HEIGHT, double(s.cellHeight));
    return false;
  }
  return true;
}

// Area per triangle: walkable when allowed and facing up no steeper than the slope limit.
std::vector<unsigned char> TriangleAreas(const NavGeometry& g, const NavBuildSettings& s) {
  // Compares cosines instead of angles. At a limit of 45 degrees minUp is about 0.707: level
  // ground scores 1 and passes, a 60 degree slope scores 0.5 and fails.
  const float minUp = std::cos(s.agentMaxSlope * quat::kDegToRad);
  std::vector<unsigned char> areas(g.TriangleCount(), RC_NULL_AREA);
  for (size_t t = 0; t < areas.size(); ++t) {
    // A triangle that is ruled out keeps RC_NULL_AREA but is still voxelised, so it goes on
    // blocking agents and limiting headroom.
    if (!g.walkable.empty() && g.walkable[t] == 0) continue;
    const Vec3 a = g.vertices[g.indices[3 * t]];
    // The winding decides which side is up. For a = (0,0,0), b = (0,0,1), c = (1,0,0) the cross
    // product is (0,1,0), facing up; with b and c swapped it points down and the triangle is not
    // walkable. A zero-length normal marks a degenerate triangle, which is skipped before the
    // division.
    const Vec3 n = vec::Cross(g.vertices[g.indices[3 * t + 1]] - a, g.vertices[g.indices[3 * t + 2]] - a);
    const float len = vec::Length(n);
    if (len > 0.0f && n.y / len > minUp) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

// The tile grid in world units, filled by TileConfig. The buckets, the voxelised tiles, the tile
// cache and the Detour mesh all start from this bmin and tileWorld, which is what makes their tile
// coordinates agree.
struct Grid {
  float bmin[3];
  float bmax[3];
  int tilesX = 0;
  int tilesZ = 0;
  float tileWorld = 0.0f;
};

// Triangles per tile, with the tile's border included, so that each tile reads only its own.
std::vector<std::vector<int>> BucketTriangles(const NavGeometry& g, const Grid& grid, float borderWorld) {
  // Row by row: tile (x, z) is at z * tilesX + x, and BuildAllLayers reads it back with the same
  // formula.
  std::vector<std::vector<int>> buckets(static_cast<size_t>(grid.tilesX) * static_cast<size_t>(grid.tilesZ));
  for (size_t t = 0; t < g.TriangleCount(); ++t) {
    const Vec3 a = g.vertices[g.indices[3 * t]];
    const Vec3 b = g.vertices[g.indices[3 * t + 1]];
    const Vec3 c = g.vertices[g.indices[3 * t + 2]];
    // The clamp is needed because the border pushes triangles at the rim of the grid to tile -1 or
    // to `count`; they belong to the outermost tile instead.
    const auto tileOf = [&](float v, int axis, int count) {
      const int i = static_cast<int>(std::floor((v - grid.bmin[axis]) / grid.tileWorld));
      return i < 0 ? 0 : (i >= count ? count - 1 : i);
    };
    // Works on the triangle's bounding box, so a tile may get a triangle that only comes near it.
    // With tiles 8 wide and a border of 1.25, one spanning x 7 to 7.5 from the grid's corner
    // covers 5.75 to 8.75 and goes into tiles 0 and 1.
    const int x0 = tileOf(std::min({a.x, b.x, c.x}) - borderWorld, 0, grid.tilesX);
    const int x1 = tileOf(std::max({a.x, b.x, c.x}) + borderWorld, 0, grid.tilesX);
    const int z0 = tileOf(std::min({a.z, b.z, c.z}) - borderWorld, 2, grid.tilesZ);
    const int z1 = tileOf(std::max({a.z, b.z, c.z}) + borderWorld, 2, grid.tilesZ);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) buckets[size_t(z) * size_t(grid.tilesX) + size_t(x)].push_back(int(t));
    }
  }
  return buckets;
}

// Voxelises one tile and appends its layers (one per floor) to `out`.
bool BuildTileLayers(const NavGeometry& g, const std::vector<unsigned char>& triAreas, const std::vector<int>& tris,
                     const Grid& grid, const rcConfig& cfg, int tx, int tz, BuildContext& ctx,
                     CopyCompressor& compressor, PendingLayers& out, std::string& reason) {
  // A tile without triangles is a success that adds no layer, so gaps in the geometry do not fail
  // the build.
  if (tris.empty()) return true;
  // Only x and z are narrowed to the tile and its border; y keeps the whole grid's range, so
  // heights mean the same in every tile. Tile 1 of width 8 with a border of 1.25 spans 6.75 to
  // 17.25 from the corner: 42 cells of 0.25, matching cfg.width.
  rcConfig tcfg = cfg;
  const float border = float(cfg.borderSize) * cfg.cs;
  tcfg.bmin[0] = grid.bmin[0] + float(tx) * grid.tileWorld - border;
  tcfg.bmin[2] = grid.bmin[2] + float(tz) * grid.tileWorld - border;
  tcfg.bmax[0] = grid.bmin[0] + float(tx + 1) * grid.tileWorld + border;
  tcfg.bmax[2] = grid.bmin[2] + float(tz + 1) * grid.tileWorld + border;

  std::vector<int> indices;
  std::vector<unsigned char> areas;
  indices.reserve(tris.size() * 3);
  areas.reserve(tris.size());
  // Gathers this tile's triangles into arrays of their own, with the area of each at the same
  // position. The vertices are not copied: the indices still point into the whole geometry.
  for (int t : tris) {
    for (int k = 0; k < 3; ++k) indices.push_back(static_cast<int>(g.indices[size_t(t) * 3 + size_t(k)]));
    areas.push_back(triAreas[size_t(t)]);
  }

  const auto fail = [&](const char* step) {
    reason = Format("tile (%d, %d): %s failed%s%s", tx, tz, step, ctx.lastError().empty() ? "" : ": ",
                    ctx.lastError().c_str());
    return false;
  };
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax, tcfg.cs, tcfg.ch))
    return fail("creating the height field");
  if (!rcRasterizeTriangles(&ctx, &g.vertices[0].x, static_cast<int>(g.vertices.size()), indices.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, tcfg.walkableClimb))
    return fail("rasterising");
  // This filter goes first because it can make spans walkable again, such as a low kerb above
  // walkable ground. Run after the other two, it could bring back ledges and low gaps they had
  // just removed.
  rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf))
    return fail("compacting the height field");
  // The compact field holds all that the remaining steps read, so the larger span field is freed
  // before they allocate more.
  solid.reset();
  // Shrinks the walkable area by the radius, so that paths can treat the agent as a point. A
  // radius of 0 cells leaves nothing to erode.
  if (tcfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf))
    return fail("eroding by the agent radius");

  RecastPtr<rcHeightfieldLayerSet> lset(rcAllocHeightfieldLayerSet());
  if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset))
    return fail("splitting into layers");

  for (int i = 0; i < lset->nlayers; ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // The tile cache's grid is flat, with its y running along the world's z. The layer index in
    // tlayer tells apart the floors that share one (tx, tz).
    header.ty = tz;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // The narrowing to a byte holds because Validate keeps tileSize below 250.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerData data;
    const dtStatus status =
        dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data.data, &data.size);
    if (dtStatusFailed(status)) return fail("storing a layer");
    out.layers.push_back(data);
  }
  // Noted once per tile, not once per layer, because AssembleMesh builds all the layers of a tile
  // with one call.
  if (lset->nlayers > 0) out.tilesWithLayers.emplace_back(tx, tz);
  return true;
}

// Recast's configuration of one tile and the tile grid over the geometry.
rcConfig TileConfig(const NavGeometry& g, const NavBuildSettings& s, Grid& grid) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = CellsUp(s.agentHeight, s.cellHeight);
  cfg.walkableClimb = CellsDown(s.agentMaxClimb, s.cellHeight);
  cfg.walkableRadius = RadiusCells(s);
  cfg.maxSimplificationError = kMaxEdgeError;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = BorderCells(s);
  // The settings' tile size plus a border on both sides: 32 cells with a border of 5 make 42.
  // BuildTileLayers widens the bounds by the same border, and the two must stay in step.
  cfg.width = s.tileSize + 2 * cfg.borderSize;
  cfg.height = s.tileSize + 2 * cfg.borderSize;

  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), grid.bmin, grid.bmax);
  // Headroom above the highest triangle, so that its top still gets a walkable span.
  grid.bmax[1] += s.agentHeight;
  int cellsX = 0;
  int cellsZ = 0;
  rcCalcGridSize(grid.bmin, grid.bmax, s.cellSize, &cellsX, &cellsZ);
  // Rounds up to whole tiles: 41 cells at 32 to a tile give (41 + 31) / 32 = 2, so the last tile
  // may reach beyond the geometry.
  grid.tilesX = (cellsX + s.tileSize - 1) / s.tileSize;
  grid.tilesZ = (cellsZ + s.tileSize - 1) / s.tileSize;
  grid.tileWorld = float(s.tileSize) * s.cellSize;
  dtVcopy(cfg.bmin, grid.bmin);
  dtVcopy(cfg.bmax, grid.bmax);
  return cfg;
}

// Works out the triangle areas and buckets once, then voxelises tile after tile. The first failing
// tile ends the build with its reason; layers made so far stay in `pending`, which frees them.
bool BuildAllLayers(const NavGeometry& g, const NavBuildSettings& s, const Grid& grid, const rcConfig& cfg,
                    NavMeshImpl& impl, PendingLayers& pending, std::string& reason) {
  BuildContext ctx;
  const std::vector<unsigned char> areas = TriangleAreas(g, s);
  const std::vector<std::vector<int>> buckets = BucketTriangles(g, grid, float(cfg.borderSize) * s.cellSize);
  for (int tz = 0; tz < grid.tilesZ; ++tz) {
    for (int tx = 0; tx < grid.tilesX; ++tx) {
      if (!BuildTileLayers(g, areas, buckets[size_t(tz) * size_t(grid.tilesX) + size_t(tx)], grid, cfg, tx, tz, ctx,
                           impl.compressor, pending, reason))
        return false;
    }
  }
  return true;
}

// Hands the layers to a new tile cache and makes the mesh's polygons from them.
bool AssembleMesh(const NavBuildSettings& s, const Grid& grid, const rcConfig& cfg, int tileBits,
                  PendingLayers& pending, NavMeshImpl& impl, std::string& reason) {
  const int layerCount = static_cast<int>(pending.layers.size());
  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, grid.bmin);
  tcp.cs = s.cellSize;
  tcp.ch = s.cellHeight;
  tcp.width = s.tileSize;
  tcp.height = s.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  // The tile cache turns this back into cells by truncation: hand it a value
  // that truncates to the same cell count the voxelisation used.
  tcp.walkableClimb = (float(cfg.walkableClimb) + 0.01f) * s.cellHeight;
  tcp.maxSimplificationError = kMaxEdgeError;
  // Each layer takes a tile slot of its own, both in the cache and in the mesh, so the limit is
  // the number of layers rather than of grid squares.
  tcp.maxTiles = layerCount;
  tcp.maxObstacles = s.maxObstacles;

  dtNavMeshParams np{};
  dtVcopy(np.orig, grid.bmin);
  np.tileWidth = grid.tileWorld;
  np.tileHeight = grid.tileWorld;
  np.maxTiles = layerCount;
  // The bits that the tile index leaves over go to polygons. 100 layers need 7 bits, which leaves
  // 15, or 32768 polygons per tile.
  np.maxPolys = 1 << (kTileAndPolyBits - tileBits);

  impl.mesh.reset(dtAllocNavMesh());
  impl.tileCache.reset(dtAllocTileCache());
  impl.query.reset(dtAllocNavMeshQuery());
  const auto fail = [&](std::string why) {
    reason = std::move(why);
    return false;
  };
  if (!impl.mesh || !impl.tileCache || !impl.query) return fail("out of memory");
  if (dtStatusFailed(impl.mesh->init(&np))) return fail("Detour rejected the mesh parameters");
  // The cache stores the addresses of these members of `impl`, so the NavMeshImpl must stay where
  // it is from here on.
  if (dtStatusFailed(impl.tileCache->init(&tcp, &impl.tileAlloc, &impl.compressor, &impl.meshProcess)))
    return fail("Detour rejected the tile cache parameters");
  for (LayerData& layer : pending.layers) {
    // With this flag the cache frees the data itself once it has accepted the tile. If it refuses,
    // the pointer is still set and PendingLayers frees it.
    if (dtStatusFailed(impl.tileCache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
      return fail("the tile cache refused a layer");
    layer.data = nullptr;  // owned by the tile cache now
  }
  // Starts only after every layer is in the cache, since the call looks up all the layers stored
  // at a tile and turns each into a mesh tile.
  for (const auto& [tx, tz] : pending.tilesWithLayers) {
    if (dtStatusFailed(impl.tileCache->buildNavMeshTilesAt(tx, tz, impl.mesh.get())))
      return fail(Format("tile (%d, %d): making polygons failed (too many for one tile?)", tx, tz));
  }
  return true;
}

// The box round every polygon vertex; false when the mesh has no polygon.
bool PolygonBounds(const dtNavMesh& mesh, Vec3& lo, Vec3& hi) {
  bool any = false;
  lo = Vec3(std::numeric_limits<float>::max());
  hi = Vec3(std::numeric_limits<float>::lowest());
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Slots that hold no tile have no header, and a tile may have come out without polygons;
    // neither may stretch the box.
    if (tile == nullptr || tile->header == nullptr || tile->header->polyCount == 0) continue;
    any = true;
    for (int v = 0; v < tile->header->vertCount; ++v) {
      const Vec3 p{tile->verts[3 * v], tile->verts[3 * v + 1], tile->verts[3 * v + 2]};
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  return any;
}

// Runs the whole build in order: checks, configuration, layers, mesh, bounds, query. Any failure
// returns null with `reason` set, and the half-built parts are released by their owners.
std::unique_ptr<NavMeshImpl> BuildImpl(const NavGeometry& g, const NavBuildSettings& s, std::string& reason) {
  if (!Validate(s, &reason) || !CheckGeometry(g, s, reason)) return nullptr;

  Grid grid;
  const rcConfig cfg = TileConfig(g, s, grid);
  auto impl = std::make_unique<NavMeshImpl>();
  impl->settings = s;
  // Taken from the rounded radius, not the setting: a radius of 0.4 with cells of 0.25 gives 2
  // cells, so 0.5.
  impl->wallClearance = float(cfg.walkableRadius) * s.cellSize;
  PendingLayers pending;
  if (!BuildAllLayers(g, s, grid, cfg, *impl, pending, reason)) return nullptr;
  // Shared by two outcomes: voxelising left no layer at all, or there were layers but none yielded
  // a polygon.
  const auto noSurface = [&] {
    reason =
        "nothing walkable: no up-facing triangle (cross(b - a, c - a) pointing up) that is flat enough, wide "
        "enough for the agent radius and with enough headroom";
    return nullptr;
  };
  if (pending.layers.empty()) return noSurface();

  const int layerCount = static_cast<int>(pending.layers.size());
  // The bits needed to number the layers, after rounding their count up to a power of two. 16384
  // layers take 14 bits and just leave the 8 that polygons need; 16385 take 15 and are refused.
  const unsigned tileBits = dtIlog2(dtNextPow2(static_cast<unsigned>(layerCount)));
  if (tileBits + kMinPolyBits > kTileAndPolyBits) {
    reason = Format("%d tiles is too many for polygon ids; raise tileSize (now %d)", layerCount, s.tileSize);
    return nullptr;
  }
  if (!AssembleMesh(s, grid, cfg, static_cast<int>(tileBits), pending, *impl, reason)) return nullptr;

  Vec3 lo;
  Vec3 hi;
  if (!PolygonBounds(*impl->mesh, lo, hi)) return noSurface();
  impl->bounds = {lo, hi};

  if (dtStatusFailed(impl->query->init(impl->mesh.get(), s.maxSearchNodes))) {
    reason = "out of memory for the path search";
    return nullptr;
  }
  // Matches the flag that GroundMeshProcess gives walkable polygons; those it marks with 0 share
  // no bit with it, so queries pass them by.
  impl->filter.setIncludeFlags(kWalkFlag);
  impl->filter.setExcludeFlags(0);
  impl->obstacles.assign(static_cast<size_t>(s.maxObstacles), {});
  return impl;
}

}  // namespace

// Reports the first setting that is out of range; `error` may be null and is left alone on
// success. The order matters: finite values come first, then the cell sizes, because the later
// checks divide by them.
bool Validate(const NavBuildSettings& s, std::string* error) {
  const auto bad = [&](std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
  };
  const float floats[] = {s.cellSize,      s.cellHeight,         s.agentHeight,        s.agentRadius,
                          s.agentMaxClimb, s.agentMaxSlope,      s.queryHalfExtents.x, s.queryHalfExtents.y,
                          s.queryHalfExtents.z};
  for (float f : floats) {
    if (!std::isfinite(f)) return bad("nav settings: every value must be a finite number");
  }
  if (!(s.cellSize > 0.0f)) return bad(Format("nav settings: cellSize must be above 0, got %g", double(s.cellSize)));
  if (!(s.cellHeight > 0.0f))
    return bad(Format("nav settings: cellHeight must be above 0, got %g", double(s.cellHeight)));
  // Measured in cells after rounding up, the same way TileConfig derives walkableHeight.
  if (CellsUp(s.agentHeight, s.cellHeight) < 3)
    return bad(Format("nav settings: agentHeight %g must be at least 3 cellHeight (%g)", double(s.agentHeight),
                      double(3.0f * s.cellHeight)));
  if (s.agentRadius < 0.0f)
    return bad(Format("nav settings: agentRadius must not be negative, got %g", double(s.agentRadius)));
  if (s.agentMaxClimb < 0.0f || s.agentMaxClimb >= s.agentHeight)
    return bad(Format("nav settings: agentMaxClimb must be in [0, agentHeight %g), got %g", double(s.agentHeight),
                      double(s.agentMaxClimb)));
  if (!(s.agentMaxSlope > 0.0f && s.agentMaxSlope < 90.0f))
    return bad(Format("nav settings: agentMaxSlope must be in (0, 90) degrees, got %g", double(s.agentMaxSlope)));
  // A tile with its border then never exceeds 255 cells a side: tileSize plus 2 * (radius + 3) is
  // at most 249 + 6. A radius of 2 cells allows tiles of up to 245; beyond 120 cells not even the
  // smallest tile of 8 fits.
  const int maxTile = 249 - 2 * RadiusCells(s);
  if (maxTile < 8)
    return bad(Format("nav settings: agentRadius %g is %d cells of %g, too many for a tile", double(s.agentRadius),
                      RadiusCells(s), double(s.cellSize)));
  if (s.tileSize < 8 || s.tileSize > maxTile)
    return bad(Format("nav settings: tileSize must be in [8, %d] cells, got %d", maxTile, s.tileSize));
  // Detour packs the obstacle's index into 16 bits of its ref; search nodes, checked next, are
  // numbered in 16 bits as well.
  if (s.maxObstacles < 1 || s.maxObstacles > 65535)
    return bad(Format("nav settings: maxObstacles must be in [1, 65535], got %d", s.maxObstacles));
  if (s.maxSearchNodes < 1 || s.maxSearchNodes > 65535)
    return bad(Format("nav settings: maxSearchNodes must be in [1, 65535], got %d", s.maxSearchNodes));
  if (!(s.queryHalfExtents.x > 0.0f && s.queryHalfExtents.y > 0.0f && s.queryHalfExtents.z > 0.0f))
    return bad("nav settings: queryHalfExtents must be above 0 on every axis");
  return true;
}

NavMesh::NavMesh(std::unique_ptr<NavMeshImpl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying or moving the unique_ptr needs the full NavMeshImpl, which the
// public header does not have. A move hands over the pointer alone, so the addresses kept by the
// tile cache and the query stay valid.
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// Returns null on failure. The reason goes either to `error` or to the log, not to both.
std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error) {
  std::string reason;
  std::unique_ptr<NavMeshImpl> impl = BuildImpl(geometry, settings, reason);
  if (!impl) {
    // A caller that takes the message may be on a worker thread, where the log is
    // not safe to write: it reports the error itself.
    if (error != nullptr) {
      *error = "nav build: " + reason;
    } else {
      log::Errorf("nav build: %s", reason.c_str());
    }
    return nullptr;
  }
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace pasture::nav
