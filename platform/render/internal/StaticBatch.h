// Scenery that never moves, merged when a scene has loaded: the renderers
// that qualify are baked into world-space meshes, one per material (and
// layer and shadow flags), each cut into 16-unit cells that are culled on
// their own against the camera and the light. Neighbouring cells in view
// draw as one range, so a field of rocks, trees and fences of many models
// costs a few draws per material instead of one per model.
//
// A renderer qualifies when nothing in the game can move or switch it: it is
// a plain MeshRenderer on an object whose components (and its parents')
// are only mesh renderers and colliders, it draws a fixed opaque mesh of its
// own shared materials, with no rigid pieces, no far version and no chunks
// of its own. Objects switched off at load (areas that open later) are not
// gathered and draw as before. Should a merged renderer change after all
// (moved, switched off, given its own material copy, another mesh, destroyed),
// the cell it lies in is dissolved for good: its renderers draw one by one
// again, so nothing is ever drawn stale.
#pragma once

#include "common/Vec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace pasture {
class Renderer;

namespace render {

/// The 16-unit cells of the merged scenery, as the ground is chunked.
inline constexpr float kStaticCellSize = 16.0f;

/// One merged material: its world-space mesh, a chunk per cell.
struct StaticGroup {
  MaterialPtr material;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  std::shared_ptr<Mesh> mesh;
  /// The cell of each of the mesh's chunks.
  std::vector<std::uint32_t> chunkCells;
};

struct StaticMember {
  ComponentRef ref;
  Renderer* renderer = nullptr;
  std::uint64_t transformVersion = 0;
  const Mesh* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  std::uint32_t cell = 0;
  std::uint32_t firstMaterial = 0;
  std::uint32_t materialCount = 0;
  /// World bounds, for the renderer's own visibility.
  Vec3 center{0.0f};
  Vec3 extents{0.0f};
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  std::uint64_t seenFrame = 0;
};

class StaticBatches {
 public:
  /// Whether `r` may be merged (the rule above); it must be gathered this frame.
  static bool Qualifies(Renderer& r);

  /// Merges every qualifying renderer of `renderers` (all that are drawn now).
  void Build(std::span<Renderer* const> renderers);
  void Clear();

  /// Once per drawn frame, after gathering: notes which merged renderers were
  /// gathered, dissolves the cells of those that changed, and gives for each
  /// of `renderers` the merged member it stands for (-1: drawn on its own).
  void Refresh(std::span<Renderer* const> renderers, std::uint64_t frame, std::vector<std::int32_t>& memberOf);

  const std::vector<StaticGroup>& Groups() const { return groups_; }
  const std::vector<StaticMember>& Members() const { return members_; }
  bool CellAlive(std::uint32_t cell) const { return cellAlive_[cell] != 0; }
  std::size_t CellCount() const { return cellAlive_.size(); }

 private:
  bool Intact(const StaticMember& m, std::uint64_t frame) const;
  std::int32_t Find(const Renderer* r) const;

  std::vector<StaticGroup> groups_;
  std::vector<StaticMember> members_;
  std::vector<const Material*> materials_;
  std::vector<std::uint8_t> cellAlive_;
  /// Members by renderer address, for lookup while gathering.
  std::vector<std::pair<const Renderer*, std::uint32_t>> lookup_;
};

}  // namespace render
}  // namespace pasture
