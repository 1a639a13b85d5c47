// Merging still scenery into per-material world-space meshes at scene load,
// and keeping the merge honest while the scene runs.
#include "platform/render/internal/StaticBatch.h"
#include "platform/render/internal/WorldSpace.h"

#include "common/Mat4.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace pasture::render {
namespace {

// Components that neither move their object nor switch it: what still
// scenery may carry besides its mesh.
bool Passive(const char* type) {
  // Types are matched by exact name, so a component not listed here keeps its object, and
  // everything below it, out of the merge.
  static constexpr const char* kPassive[] = {"MeshRenderer", "BoxCollider", "SphereCollider", "CapsuleCollider",
                                             "MeshCollider"};
  for (const char* p : kPassive) {
    if (std::strcmp(type, p) == 0) return true;
  }
  return false;
}

// The larger count wins: two materials on three submeshes give three slots, and the third draws
// with the last material because DrawnMaterial clamps its index.
std::size_t SlotCount(Renderer& r, const Mesh& mesh) { return std::max(r.MaterialCount(), mesh.SubMeshCount()); }

// The triangles of `range` moved into the world, their vertices copied once.
void AppendRange(MeshData& out, const MeshData& part, SubMesh range, const Mat4& model,
                 std::vector<std::uint32_t>& remap) {
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale;
  // Qualifies has already refused matrices too flat to invert.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  const bool flip = glm::determinant(glm::mat3(model)) < 0.0f;
  const std::size_t n = part.positions.size();
  // The maximum value means not copied yet. The map is refilled for each range, so vertices are
  // shared within a range but not between ranges.
  remap.assign(n, std::numeric_limits<std::uint32_t>::max());
  // The sum is taken in size_t so that it cannot wrap at 32 bits, and it is cut to the indices
  // present. A leftover of one or two indices is ignored: seven indices give two triangles.
  const std::size_t end = std::min<std::size_t>(part.indices.size(), std::size_t{range.indexStart} + range.indexCount);
  for (std::size_t i = range.indexStart; i + 3 <= end; i += 3) {
    std::uint32_t tri[3];
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = part.indices[i + static_cast<std::size_t>(k)];
      // One bad index drops the whole triangle. Vertices already copied for it stay in the output
      // and still count towards the bounds.
      if (v >= n) {
        valid = false;
        break;
      }
      if (remap[v] == std::numeric_limits<std::uint32_t>::max()) {
        remap[v] = static_cast<std::uint32_t>(out.positions.size());
        out.positions.push_back(mat4::MultiplyPoint3x4(model, part.positions[v]));
        out.normals.push_back(glm::normalize(normalMatrix * part.normals[v]));
        // Missing colours and coordinates are filled in so that the arrays stay as long as
        // positions, even when parts with and without them are merged.
        out.colors.push_back(part.colors.empty() ? Rgba{} : part.colors[v]);
        out.uvs.push_back(part.uvs.empty() ? Vec2(0.0f) : part.uvs[v]);
      }
      tri[k] = remap[v];
    }
    if (!valid) continue;
    // A mirroring transform turns the winding over; keep fronts in front.
    if (flip) std::swap(tri[1], tri[2]);
    out.indices.insert(out.indices.end(), {tri[0], tri[1], tri[2]});
  }
}

// Covers the vertices from firstVertex to the end, as centre and half size: x from 2 to 6 gives
// centre 4 and half size 2.
Bounds BoundsOf(const MeshData& d, std::size_t firstVertex) {
  Vec3 lo(std::numeric_limits<float>::max());
  Vec3 hi(std::numeric_limits<float>::lowest());
  for (std::size_t i = firstVertex; i < d.positions.size(); ++i) {
    lo = glm::min(lo, d.positions[i]);
    hi = glm::max(hi, d.positions[i]);
  }
  if (firstVertex >= d.positions.size()) return {};
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

bool StaticBatches::Qualifies(Renderer& r) {
  if (std::strcmp(r.TypeName(), MeshRenderer::kTypeName) != 0 || !r.Enabled()) return false;
  // Ancestors are checked too, since a component on a parent could move or switch this object.
  for (const Object* o = &r.GetObject(); o != nullptr; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (!Passive(c->TypeName())) return false;
    }
  }
  const std::shared_ptr<const Mesh> mesh = r.DrawnMesh();
  if (!mesh || mesh->dynamic || mesh->Data().indices.empty() || !mesh->Data().chunks.empty() ||
      !mesh->Data().pieces.empty()) {
    return false;
  }
  if (!r.PieceMatrices().empty() || r.FarMesh() != nullptr) return false;
  for (std::size_t i = 0, slots = SlotCount(r, *mesh); i < slots; ++i) {
    const MaterialPtr m = r.DrawnMaterial(i);
    // A material that differs from the shared one is the renderer's private copy, made to be
    // changed for it alone, so such a renderer stays out.
    if (!m || m->IsTransparent() || m != r.sharedMaterial(i)) return false;
  }
  // Scale 0.01 on each axis gives 1e-6 and passes; 0.0005 gives about 1.25e-10 and is refused, as
  // is a determinant that is not finite.
  const float det = glm::determinant(glm::mat3(WorldMatrix(r.GetObject())));
  return std::isfinite(det) && std::fabs(det) > 1e-9f;
}

void StaticBatches::Clear() {
  groups_.clear();
  members_.clear();
  materials_.clear();
  cellAlive_.clear();
  lookup_.clear();
}

// Works in steps: record each qualifying renderer as a member, number the cells, sort the material
// slots by group and cell, then merge each group into one mesh with a chunk per cell. members_,
// models and coords grow together and share one index.
void StaticBatches::Build(std::span<Renderer* const> renderers) {
  Clear();
  std::vector<Mat4> models;
  std::vector<std::pair<int, int>> coords;  // (z, x) of each member's cell
  for (Renderer* r : renderers) {
    if (!Qualifies(*r)) continue;
    const std::shared_ptr<const Mesh> mesh = r->DrawnMesh();
    const Object& o = r->GetObject();
    StaticMember m;
    m.ref = ComponentRef(r);
    m.renderer = r;
    m.transformVersion = o.TransformVersion();
    m.mesh = mesh.get();
    m.meshVersion = mesh->Version();
    m.layer = o.Layer();
    m.castShadows = r->castShadows;
    m.receiveShadows = r->receiveShadows;
    m.firstMaterial = static_cast<std::uint32_t>(materials_.size());
    const std::size_t slots = SlotCount(*r, *mesh);
    // All members' materials lie in one flat list; a member's own run starts at firstMaterial, and
    // Intact later compares against it.
    for (std::size_t i = 0; i < slots; ++i) materials_.push_back(r->DrawnMaterial(i).get());
    m.materialCount = static_cast<std::uint32_t>(slots);
    const Mat4 model = WorldMatrix(o);
    const Bounds local = r->DrawnBounds(*mesh);
    WorldBounds(local, model, m.center, m.extents);
    // floor keeps the cells equal in size across zero: a quotient of -0.5 lands in cell -1, where
    // a plain cast would put it in cell 0. A member belongs to the cell of its centre, even if it
    // reaches into others.
    coords.emplace_back(static_cast<int>(std::floor(m.center.z / kStaticCellSize)),
                        static_cast<int>(std::floor(m.center.x / kStaticCellSize)));
    models.push_back(model);
    members_.push_back(m);
  }
  if (members_.empty()) return;

  // Cells numbered row by row, so that a row of cells in view is one range.
  std::vector<std::pair<int, int>> cells = coords;
  // Sorting by z and then x numbers (0,1), (0,2), (1,0) as 0, 1, 2.
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (std::size_t i = 0; i < members_.size(); ++i) {
    members_[i].cell =
        static_cast<std::uint32_t>(std::lower_bound(cells.begin(), cells.end(), coords[i]) - cells.begin());
  }
  cellAlive_.assign(cells.size(), 1);

  // One material slot of one member, the unit that is sorted and merged.
  struct Entry {
    std::uint32_t group;
    std::uint32_t cell;
    std::uint32_t member;
    std::uint32_t slot;
  };
  std::vector<Entry> entries;
  for (std::uint32_t mi = 0; mi < members_.size(); ++mi) {
    const StaticMember& m = members_[mi];
    for (std::uint32_t s = 0; s < m.materialCount; ++s) {
      const Material* mat = materials_[m.firstMaterial + s];
      std::uint32_t g = 0;
      // Slots share a group only if material, layer and both shadow flags agree, since a group
      // carries a single value of each.
      while (g < groups_.size() && !(groups_[g].material.get() == mat && groups_[g].layer == m.layer &&
                                     groups_[g].castShadows == m.castShadows &&
                                     groups_[g].receiveShadows == m.receiveShadows)) {
        ++g;
      }
      if (g == groups_.size()) {
        StaticGroup group;
        group.material = m.renderer->DrawnMaterial(s);
        group.layer = m.layer;
        group.castShadows = m.castShadows;
        group.receiveShadows = m.receiveShadows;
        groups_.push_back(std::move(group));
      }
      entries.push_back({g, m.cell, mi, s});
    }
  }
  // Group and cell come first so that the loops below find each group, and each cell in it, as one
  // unbroken run. Member and slot make the order complete, so it does not depend on the sort.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.group, a.cell, a.member, a.slot) < std::tie(b.group, b.cell, b.member, b.slot);
  });

  std::vector<std::uint32_t> remap;
  // Faceted copies of the models without normals, made once per model.
  std::vector<std::pair<const Mesh*, MeshData>> flats;
  // The three nested loops advance the same i: the innermost consumes entries, and the outer two
  // only notice where a cell or a group ends.
  for (std::size_t i = 0; i < entries.size();) {
    StaticGroup& group = groups_[entries[i].group];
    MeshData data;
    for (; i < entries.size() && &groups_[entries[i].group] == &group;) {
      const std::uint32_t cell = entries[i].cell;
      const auto indexStart = static_cast<std::uint32_t>(data.indices.size());
      const std::size_t firstVertex = data.positions.size();
      for (; i < entries.size() && &groups_[entries[i].group] == &group && entries[i].cell == cell; ++i) {
        const StaticMember& m = members_[entries[i].member];
        const MeshData* part = &m.mesh->Data();
        if (part->normals.empty()) {
          // Drawn on its own such a mesh is faceted on upload; the same here.
          auto it = std::find_if(flats.begin(), flats.end(), [&](const auto& f) { return f.first == m.mesh; });
          if (it == flats.end()) {
            flats.emplace_back(m.mesh, *part);
            meshgen::MakeFlat(flats.back().second);
            it = flats.end() - 1;
          }
          // This pointer is used before the next entry can grow flats, which could move its
          // elements.
          part = &it->second;
        }
        AppendRange(data, *part, m.mesh->GetSubMesh(entries[i].slot), models[entries[i].member], remap);
      }
      const auto indexCount = static_cast<std::uint32_t>(data.indices.size()) - indexStart;
      // chunks and chunkCells must stay parallel, so a cell that produced no triangles is left out
      // of both.
      if (indexCount == 0) continue;
      data.chunks.push_back({indexStart, indexCount, BoundsOf(data, firstVertex)});
      group.chunkCells.push_back(cell);
    }
    group.mesh = std::make_shared<Mesh>("StaticBatch", std::move(data));
  }
  // A group whose every triangle was broken draws nothing; keep it out.
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                               [](const StaticGroup& g) { return !g.mesh || g.mesh->Data().indices.empty(); }),
                groups_.end());

  lookup_.reserve(members_.size());
  for (std::uint32_t mi = 0; mi < members_.size(); ++mi) lookup_.emplace_back(members_[mi].renderer, mi);
  // Find does a binary search by renderer address and needs this order.
  std::sort(lookup_.begin(), lookup_.end());
}

std::int32_t StaticBatches::Find(const Renderer* r) const {
  // Zero is the lowest member index, so the search lands on the renderer's own entry if it has
  // one.
  const auto it = std::lower_bound(lookup_.begin(), lookup_.end(), std::make_pair(r, std::uint32_t{0}));
  if (it == lookup_.end() || it->first != r) return -1;
  return static_cast<std::int32_t>(it->second);
}

// Compares a member with what was recorded at the merge. The reference is checked before the
// renderer is touched, and a renderer absent from this frame's list fails through its old
// seenFrame.
bool StaticBatches::Intact(const StaticMember& m, std::uint64_t frame) const {
  // The address alone could be a new renderer's where a merged one died.
  if (m.ref.Get() != m.renderer || m.seenFrame != frame) return false;
  Renderer& r = *m.renderer;
  if (r.castShadows != m.castShadows || r.receiveShadows != m.receiveShadows) return false;
  const Object& o = r.GetObject();
  if (o.Layer() != m.layer || o.TransformVersion() != m.transformVersion) return false;
  const std::shared_ptr<const Mesh> mesh = r.DrawnMesh();
  // The recorded mesh was not null, so a null mesh fails the first test and its version is not
  // read.
  if (mesh.get() != m.mesh || mesh->Version() != m.meshVersion) return false;
  if (SlotCount(r, *mesh) != m.materialCount) return false;
  for (std::uint32_t i = 0; i < m.materialCount; ++i) {
    // A call to material() or SetColor gives the renderer a private copy, whose address differs,
    // so the member fails here.
    if (r.DrawnMaterial(i).get() != materials_[m.firstMaterial + i]) return false;
  }
  return true;
}

// Fills memberOf in step with renderers: a member index where the merged mesh stands in for the
// renderer, or -1 where it does not. With nothing merged it is left empty. The passes must keep
// their order, because Intact needs every stamp and the last pass needs every cell judged.
void StaticBatches::Refresh(std::span<Renderer* const> renderers, std::uint64_t frame,
                            std::vector<std::int32_t>& memberOf) {
  memberOf.clear();
  if (members_.empty()) return;
  for (Renderer* r : renderers) {
    const std::int32_t m = Find(r);
    if (m >= 0) members_[static_cast<std::size_t>(m)].seenFrame = frame;
    memberOf.push_back(m);
  }
  for (const StaticMember& m : members_) {
    // One changed member retires its whole cell: if one of 40 moves, all 40 get -1. A retired cell
    // stays so until the next Build.
    if (cellAlive_[m.cell] != 0 && !Intact(m, frame)) cellAlive_[m.cell] = 0;
  }
  for (std::int32_t& m : memberOf) {
    if (m >= 0 && cellAlive_[members_[static_cast<std::size_t>(m)].cell] == 0) m = -1;
  }
}

}  // namespace pasture::render
