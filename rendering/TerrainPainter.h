// Draws the ground of its object's Geometry (a heightfield, plane or box) as a
// meadow: patches of lighter and darker grass and dirt paths along the given
// lines, faceted like every model. It takes over the Geometry's plain drawing
// on that object; navigation and colliders keep using the Geometry itself.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace pasture {

class Geometry;

class TerrainPainter : public Renderer {
  PASTURE_COMPONENT(TerrainPainter)
 public:
  /// Dirt paths: each a line of points in the object's space ([x, y, z], the
  /// height is ignored). A single point paints a round patch.
  std::vector<std::vector<Vec3>> paths;
  /// [Units: wu]
  float pathWidth = 2.0f;
  /// Width of the band where a path frays into the grass. [Units: wu]
  float pathEdge = 0.6f;
  Rgba grass{0.38f, 0.6f, 0.27f, 1.0f};
  /// The second grass tone that the patches blend towards.
  Rgba grassPatch{0.47f, 0.68f, 0.31f, 1.0f};
  Rgba dirt{0.62f, 0.5f, 0.36f, 1.0f};
  /// Size of the grass patches. [Units: wu] [Limit: > 0]
  float patchSize = 9.0f;
  /// Each ground triangle is split in four this many times (0..2) before it
  /// is painted, for finer path edges; the split triangles lie exactly on
  /// the collider's.
  int detail = 1;
  /// Triangles that a path edge crosses are split this many times more
  /// (0..4), so that the edge follows the path's line instead of stepping
  /// along whole ground cells.
  int edgeDetail = 3;
  /// Side of the squares the ground is cut into for culling: a camera draws
  /// (and the sun's shadow takes) only the squares it sees; 0 keeps the
  /// ground whole. [Units: wu]
  float chunkSize = 16.0f;
  /// Earth sides hanging below the edge of a heightfield, for grounds seen
  /// from outside (menus, galleries); 0 for none. [Units: wu]
  float skirtDepth = 0.0f;
  Rgba soil{0.541f, 0.392f, 0.263f, 1.0f};
  /// Facets at least this steep show bare rock, so that a cliff or a gorge
  /// wall reads from above as stone, not as more grass; 0 keeps every slope
  /// grassed. [Units: degrees]
  float rockSlope = 0.0f;
  Rgba rock{0.52f, 0.5f, 0.47f, 1.0f};
  /// The second stone of a rock face: bare rock shows layers of `rock` and
  /// this, so that a cliff reads as a cut through the land.
  Rgba strata{0.43f, 0.4f, 0.37f, 1.0f};
  /// Thickness of one rock layer; 0 paints the rock in one stone. [Units: wu]
  float strataHeight = 1.3f;
  /// Steep facets are split this many times more (0..2), so that the layers
  /// and crevices of a rock face are drawn by more than one facet.
  int steepDetail = 2;
  /// Ground lying deeper than this below the object's origin is the floor of
  /// a drop: loose stone, darker and hazier the deeper it lies; 0 for none.
  /// [Units: wu]
  float floorDepth = 0.0f;
  Rgba scree{0.47f, 0.44f, 0.41f, 1.0f};
  /// The air between the camera and a deep floor: the deepest ground takes
  /// `floorHaze` of this colour. [Limit: 0..1]
  Rgba haze{0.8f, 0.84f, 0.9f, 1.0f};
  float floorHaze = 0.3f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  std::shared_ptr<const Mesh> DrawnMesh() override;

  /// Builds the mesh again from the Geometry and the fields (after changing them).
  void Repaint();
  /// How much of the path colour the ground at local (x, z) takes, 0 to 1.
  float PathWeight(float x, float z) const;
  /// The splits drawn: `detail` and `edgeDetail`, cut down by the graphics
  /// level's table.
  int EffectiveDetail() const;
  int EffectiveEdgeDetail() const;
  int EffectiveSteepDetail() const;
  /// Earth hanging from the border of a heightfield ground to a flat bottom
  /// below its lowest point `lo`.
  void AddSkirt(const Geometry& g, const std::vector<Vec3>& vertices, float lo, MeshData& data) const;

 private:
  Geometry* Source() const;
  /// Reorders the triangles square by square and records the squares as
  /// the mesh's chunks.
  void SortIntoChunks(MeshData& data) const;
  /// How much a heightfield bends at local (x, z): above 0 in a hollow or at
  /// the foot of a wall, below 0 on a ridge or the lip of a drop. [Units: wu]
  float Bend(const Geometry& g, float x, float z) const;
  /// The colour of bare rock at facet centre m on a facet that steep.
  Rgba Stone(Vec3 m, float bend) const;
  /// The colour of a drop's floor at facet centre m, face the facet's number.
  Rgba Floor(Vec3 m, std::uint32_t face) const;
  std::shared_ptr<Mesh> mesh_;
  bool failed_ = false;
};

}  // namespace pasture
