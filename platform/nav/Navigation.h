// Navigation: the walkable surface of a stage, built once from its triangles,
// with paths, nearest-point queries and temporary box obstacles on it.
//
// The mesh is tiled, so an obstacle only rebuilds the few tiles it touches.
// Queries share one search buffer inside the mesh and never allocate: call them
// from one thread at a time (the game thread). Build touches no shared state and
// may run on a worker thread.
//
// Distances are in world units (metres); angles in degrees. A positive yaw turns
// +z (forward) towards +x (right), as everywhere in the game.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace pasture::nav {

/// Triangles the walkable surface is built from: terrain, walls, rocks, in world space.
///
/// A triangle faces up when cross(b - a, c - a) points up. Up-facing triangles no
/// steeper than NavBuildSettings::agentMaxSlope can be walked on; every triangle,
/// walkable or not, blocks what is below and beside it.
struct NavGeometry {
  /// Corner positions. [Units: wu]
  std::vector<Vec3> vertices;
  /// Three indices into #vertices per triangle. [Size: 3 * triangle count]
  std::vector<uint32_t> indices;
  /// Per triangle: 0 = never walkable (it still blocks), other = walkable if not too steep.
  /// Empty means every triangle may be walkable. [Size: 0 or triangle count]
  std::vector<uint8_t> walkable;

  size_t TriangleCount() const { return indices.size() / 3; }

  /// Appends a mesh after scaling, rotating and moving it, in that order. A mirroring
  /// scale (odd number of negative axes) keeps the triangles facing outwards.
  ///  @param[in] mayWalk  false marks every appended triangle as never walkable.
  void AddTriangles(std::span<const Vec3> meshVertices, std::span<const uint32_t> meshIndices,
                    Vec3 position = vec::Zero, const Quat& rotation = quat::Identity(),
                    Vec3 scale = vec::One, bool mayWalk = true);

  /// Appends a closed box turned by `yawDegrees` about the vertical axis through its centre.
  ///  @param[in] halfExtents  Half size along the box's own axes. [Limit: >= 0] [Units: wu]
  void AddBox(Vec3 center, Vec3 halfExtents, float yawDegrees = 0.0f, bool mayWalk = true);

  /// Appends terrain sampled on a regular grid: `columns` x `rows` heights, row by row
  /// (x fastest), the first at `origin`, then `spacing` apart along +x and +z.
  /// Logs an error and appends nothing when the sizes do not match.
  ///  @param[in] heights  Height above origin.y per sample. [Size: columns * rows] [Units: wu]
  void AddHeightField(Vec3 origin, float spacing, int columns, int rows,
                      std::span<const float> heights, bool mayWalk = true);
};

/// How the walkable surface is voxelised and who walks on it. The defaults suit
/// sheep-sized actors on stages up to about 300 x 300 units.
struct NavBuildSettings {
  /// Voxel size on the ground plane; the mesh follows walls to about this. [Limit: > 0] [Units: wu]
  float cellSize = 0.25f;
  /// Voxel size in height; the mesh floats up to this above flat ground. [Limit: > 0] [Units: wu]
  float cellHeight = 0.1f;
  /// Clearance an agent needs above the floor. [Limit: >= 3 * cellHeight] [Units: wu]
  float agentHeight = 1.0f;
  /// Walls, ledges and obstacles are kept this far from the mesh, rounded up to whole
  /// cells (0.3 with 0.25 cells keeps 0.5). [Limit: >= 0] [Units: wu]
  float agentRadius = 0.3f;
  /// Highest step an agent walks up or down. [Limit: >= 0, < agentHeight] [Units: wu]
  float agentMaxClimb = 0.4f;
  /// Steepest walkable ground. [Limit: 0 < value < 90] [Units: degrees]
  float agentMaxSlope = 45.0f;
  /// Cells per tile side. Larger tiles give fewer polygons, so faster searches, but
  /// an obstacle rebuilds more: 96 cells (24 units) keeps a far path on a 200-unit
  /// stage at about 12 us and an obstacle's rebuild under 0.5 ms (see NavigationBench).
  /// [Limit: 8 <= value <= 249 - 2 * radius cells] [Units: cells]
  int tileSize = 96;
  /// Box obstacles alive at once. [Limit: 1 <= value <= 65535]
  int maxObstacles = 256;
  /// Polygons one path search may visit; a search that runs out gives a Partial path.
  /// [Limit: 1 <= value <= 65535]
  int maxSearchNodes = 4096;
  /// Half size of the box around a point in which CalculatePath and ClampToMesh look
  /// for the mesh. [Limit: each > 0] [Units: wu]
  Vec3 queryHalfExtents{2.0f, 4.0f, 2.0f};
};

/// Checks every limit listed on NavBuildSettings. On failure writes a message naming
/// the field to `error` (when given) and returns false. NavMesh::Build calls this.
[[nodiscard]] bool Validate(const NavBuildSettings& settings, std::string* error);

enum class NavPathStatus {
  Complete,  ///< The corridor reaches the polygon of the target.
  Partial,   ///< It ends at the reachable point nearest the target (or ran out of room).
  Invalid,   ///< No path: an end was not near the mesh, or nothing was calculated.
};

/// A polygon corridor with a fixed capacity, allocated once by its owner and reused
/// by NavMesh::CalculatePath without allocating. When NavMesh::Update reports a
/// change the path may run through rebuilt tiles (Corners then gives 0): calculate
/// it again then.
class NavPath {
 public:
  static constexpr int kDefaultCapacity = 256;

  /// @param[in] maxPolygons  Corridor capacity; a longer way comes out Partial. [Limit: >= 1]
  explicit NavPath(int maxPolygons = kDefaultCapacity);

  /// Forgets the path: Invalid, no polygons. Keeps the capacity.
  void Clear();

  NavPathStatus status() const { return status_; }
  /// Complete or Partial.
  bool valid() const { return status_ != NavPathStatus::Invalid; }
  /// The start on the mesh. Meaningful only when valid().
  Vec3 start() const { return start_; }
  /// The target on the mesh, or the nearest reachable point for a Partial path.
  Vec3 end() const { return end_; }
  int polygonCount() const { return count_; }
  int capacity() const { return static_cast<int>(polygons_.size()); }
  /// NavMesh::Revision() when the path was calculated.
  uint32_t revision() const { return revision_; }

 private:
  friend class NavMesh;
  std::vector<uint32_t> polygons_;
  int count_ = 0;
  NavPathStatus status_ = NavPathStatus::Invalid;
  Vec3 start_ = vec::Zero;
  Vec3 end_ = vec::Zero;
  const void* owner_ = nullptr;
  uint32_t revision_ = 0;
};

/// Handle of a box obstacle. Carries a generation, so a handle kept after its
/// obstacle was removed never reaches a newer one. Zero is "no obstacle".
struct NavObstacleId {
  uint32_t value = 0;
  bool valid() const { return value != 0; }
  friend bool operator==(NavObstacleId, NavObstacleId) = default;
};

/// Axis-aligned box in world space. [Units: wu]
struct NavBounds {
  Vec3 min = vec::Zero;
  Vec3 max = vec::Zero;
};

struct NavMeshImpl;  // what a NavMesh owns; private to platform/nav/

/// The walkable surface of one stage. Move-only; a moved-from mesh may only be
/// destroyed or assigned to.
class NavMesh {
 public:
  /// Builds the tiled mesh. Pure: reads only its arguments, so it may run on a worker
  /// thread. Returns null on bad settings, bad or empty geometry, or geometry with
  /// nothing walkable. The reason goes to `error` when given (the log is not safe to
  /// write from a worker thread, so the caller reports it) and to the log otherwise.
  [[nodiscard]] static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                                      const NavBuildSettings& settings,
                                                      std::string* error = nullptr);

  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Finds the corridor from `from` to `to`, each first moved to the nearest mesh
  /// point within NavBuildSettings::queryHalfExtents. Writes into `path` (cleared and
  /// Invalid when either end is off the mesh) and returns its status. No allocation.
  NavPathStatus CalculatePath(Vec3 from, Vec3 to, NavPath& path) const;

  /// Writes the corners of the straight way along `path` into `out`: the first is
  /// path.start(), the last path.end(); cut after `maxCorners`. Returns the number
  /// written; 0 for an Invalid or stale path. No allocation.
  ///  @param[out] out  [Size: >= maxCorners]
  int Corners(const NavPath& path, Vec3* out, int maxCorners) const;

  /// The nearest mesh point within `maxDistance` of `p` (straight-line distance,
  /// height included). False when there is none.
  ///  @param[out] hit  The point; may be null. Unchanged on false.
  [[nodiscard]] bool SamplePosition(Vec3 p, float maxDistance, Vec3* hit) const;

  /// Whether an agent standing at `p` stands on the mesh: some mesh point lies within
  /// `tolerance` on the ground plane and within tolerance + agentMaxClimb in height
  /// (the mesh floats up to one cellHeight above the ground it was built from).
  bool IsOnMesh(Vec3 p, float tolerance = 0.05f) const;

  /// The nearest mesh point within queryHalfExtents of `p`, or `p` unchanged when
  /// the mesh is not near. Keeps an agent's position on the mesh.
  Vec3 ClampToMesh(Vec3 p) const;

  /// Adds a box obstacle that cuts the mesh while it exists, from the next Update().
  /// The cut is grown on the ground plane by the clearance walls get (agentRadius
  /// rounded up to whole cells) and reaches agentHeight below the box, so no agent
  /// fits under it. Returns an invalid id and
  /// logs an error when maxObstacles are alive or the box spans more than 8 tiles
  /// (boxes well under a tile across, 24 units with the defaults, fit).
  ///  @param[in] halfExtents  [Limit: each > 0] [Units: wu]
  ///  @param[in] yawDegrees   Turn about the vertical axis; positive turns +z towards +x.
  [[nodiscard]] NavObstacleId AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawDegrees = 0.0f);

  /// Removes an obstacle from the next Update() on. False (and harmless) for an
  /// invalid, already removed or stale id.
  bool RemoveObstacle(NavObstacleId id);

  /// Rebuilds the tiles that obstacles added or removed since the last call touch;
  /// call once per frame. Returns true when the mesh changed (paths are then stale).
  bool Update();

  /// Obstacles alive, counting those added but not yet applied.
  int ObstacleCount() const;

  /// Box spanned by the walkable polygons as built.
  NavBounds Bounds() const;
  /// Tiles holding polygons (a tile with several floors counts once per floor).
  int TileCount() const;
  /// Walkable polygons now, obstacles applied.
  int PolygonCount() const;
  /// Grows by one each time Update() changes the mesh.
  uint32_t Revision() const;

  /// For drawing the mesh (development views): `visit(context, a, b, border)`
  /// for every edge of the walkable polygons as they are now, obstacles
  /// applied. An edge between two polygons of one tile comes once; one on a
  /// tile's side, where the polygons of two tiles meet, once from each side.
  /// `border` is set for an edge with no polygon beyond it. No allocation.
  using EdgeVisitor = void (*)(void* context, Vec3 a, Vec3 b, bool border);
  void VisitEdges(EdgeVisitor visit, void* context) const;
  template <class F>
  void ForEachEdge(F&& f) const {
    VisitEdges([](void* c, Vec3 a, Vec3 b, bool border) { (*static_cast<std::remove_reference_t<F>*>(c))(a, b, border); },
               &f);
  }
  const NavBuildSettings& settings() const;

 private:
  explicit NavMesh(std::unique_ptr<NavMeshImpl> impl);
  std::unique_ptr<NavMeshImpl> impl_;
};

}  // namespace pasture::nav
