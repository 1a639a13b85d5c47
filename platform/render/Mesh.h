// Triangle meshes: the vertex data the renderer draws, and the library of
// named procedural meshes that models are built from.
//
// A mesh is plain data on the CPU; the renderer uploads it the first time it
// is drawn and again whenever its version changes, so a dynamic mesh is just
// one that is edited between frames. Models register their builders by name:
//
//   MeshData BuildSheepBody();
//   PASTURE_REGISTER_MESH("Sheep/Body", BuildSheepBody);
//
// and a MeshRenderer names the mesh in its `mesh` field. A builder runs once,
// on first use.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

/// A range of indices drawn with one material.
struct SubMesh {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

/// Axis-aligned box, in the mesh's local space.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  ///< half the size along each axis
};

/// A part of a mesh's indices that is culled on its own (a stretch of a large
/// ground, or of scenery merged into one mesh), with its bounds in the mesh's
/// space. It lies within one sub-mesh.
struct MeshChunk {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
  Bounds bounds;
};

/// Vertex streams: `positions` sets the vertex count; `normals`, `colors` and
/// `uvs` are either empty or of that length (missing normals are computed flat,
/// missing colours are white). Triangles are index triples wound clockwise as
/// seen from their front (cross(b - a, c - a) points out of the front face in
/// the game's left-handed world).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Rgba> colors;
  std::vector<Vec2> uvs;
  /// Rigid pieces: the piece each vertex rides on, posed on the graphics
  /// device by the matrix of that piece (see Renderer::PieceMatrices). Empty:
  /// every vertex belongs to piece 0.
  std::vector<std::uint16_t> pieces;
  std::vector<std::uint32_t> indices;
  /// Empty: one sub-mesh of every index.
  std::vector<SubMesh> subMeshes;
  /// Empty: the mesh is culled whole. Otherwise each sub-mesh draws only its
  /// chunks in view (and in the light's reach for shadows); chunks that
  /// follow one another in the indices and are both seen draw as one range.
  /// Indices of a sub-mesh outside every chunk are never drawn.
  std::vector<MeshChunk> chunks;

  void Clear();
  /// False with a reason when streams disagree or an index is out of range.
  bool Validate(std::string* error) const;
  Bounds ComputeBounds() const;
};

class Mesh {
 public:
  explicit Mesh(std::string name = {});
  Mesh(std::string name, MeshData data);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& Name() const { return name_; }
  const MeshData& Data() const { return data_; }
  /// The vertex count of the data.
  std::size_t VertexCount() const { return data_.positions.size(); }
  /// Replaces the data (bounds are recomputed unless fixed by SetBounds).
  void SetData(MeshData data);
  /// Edits the data in place; call Touch() afterwards. Keeping the vectors'
  /// capacity makes per-frame rebuilds free of allocation.
  MeshData& Edit() { return data_; }
  /// Marks the data changed after Edit().
  void Touch();
  /// Frees everything and marks the mesh changed.
  void Clear();

  /// Fixes the culling bounds (a dynamic mesh that must never be culled gives
  /// huge ones); otherwise they follow the data.
  void SetBounds(const Bounds& bounds);
  const Bounds& GetBounds() const { return bounds_; }

  /// Hint that the data changes often (streamed buffers).
  bool dynamic = false;

  /// Unique for the process's life, never reused.
  std::uint64_t Id() const { return id_; }
  /// Moves on whenever the data changes.
  std::uint64_t Version() const { return version_; }
  std::size_t SubMeshCount() const;
  SubMesh GetSubMesh(std::size_t index) const;

 private:
  std::string name_;
  MeshData data_;
  Bounds bounds_;
  bool fixedBounds_ = false;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Named procedural meshes, each built once on first use.
class MeshLibrary {
 public:
  using Builder = MeshData (*)();

  static MeshLibrary& Instance();

  void Register(const char* name, Builder builder);
  bool Knows(std::string_view name) const;
  /// The mesh, built now if needed; null (with the reason logged once) for an
  /// unknown name or a builder that gave broken data.
  std::shared_ptr<const Mesh> Get(std::string_view name);
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    Builder builder;
    std::shared_ptr<const Mesh> mesh;
    bool failed = false;
  };
  std::vector<Entry> entries_;
};

namespace mesh_detail {
struct Registrar {
  Registrar(const char* name, MeshLibrary::Builder builder) {
    MeshLibrary::Instance().Register(name, builder);
  }
};
}  // namespace mesh_detail

#define PASTURE_MESH_CAT2(a, b) a##b
#define PASTURE_MESH_CAT(a, b) PASTURE_MESH_CAT2(a, b)
#define PASTURE_REGISTER_MESH(NAME, BUILDER) \
  static const ::pasture::mesh_detail::Registrar PASTURE_MESH_CAT(pastureMesh_, __LINE__){NAME, BUILDER}

/// Helpers for building low-poly models. Every Add* appends flat-shaded
/// triangles (own vertices per face, face normals) in one colour.
namespace meshgen {

/// A box of `size` centred on `center`, turned by `rotation`.
void AddBox(MeshData& out, Vec3 center, Vec3 size, Rgba color, const Quat& rotation = Quat(1, 0, 0, 0));
/// The unit icosphere: the icosahedron split `subdivisions` times (clamped
/// to 0..3), corners shared between faces, triangles clockwise from outside.
void Icosphere(int subdivisions, std::vector<Vec3>& corners, std::vector<std::array<std::uint32_t, 3>>& faces);
/// A faceted sphere (an icosphere of `subdivisions` 0..3) scaled to `radii`.
void AddSphere(MeshData& out, Vec3 center, Vec3 radii, int subdivisions, Rgba color);
/// A cylinder or cone along +y from `base`, `sides` 3..64, top radius may be 0.
void AddCylinder(MeshData& out, Vec3 base, float height, float bottomRadius, float topRadius, int sides,
                 Rgba color);
/// One triangle (a, b, c clockwise from the front).
void AddTriangle(MeshData& out, Vec3 a, Vec3 b, Vec3 c, Rgba color);
/// Another mesh's triangles moved by `transform` (normals follow).
void Append(MeshData& out, const MeshData& part, const Mat4& transform);
/// Splits shared vertices so that every triangle has its own face normal.
void MakeFlat(MeshData& data);

}  // namespace meshgen
}  // namespace pasture
