/*
 * Holds triangle data, hands out ready-made meshes by name and generates basic solids. MeshData
 * bundles parallel vertex arrays with indices; Mesh wraps it with an id, a version and bounds, and
 * a change to the data has to end in Touch so that bounds and version follow. MeshLibrary keeps
 * builder functions and runs one on the first Get, adds flat normals where none came, validates,
 * and caches either the mesh or the failure. The meshgen functions append to a MeshData the caller
 * owns, the solids through AddTriangle, which gives a triangle three vertices of its own.
 */
#include "platform/render/Mesh.h"

#include "platform/files/Log.h"
#include "platform/render/internal/Resources.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>

namespace pasture {
namespace {

// Atomic, so that meshes constructed on different threads still draw different ids.
std::atomic<std::uint64_t> g_nextMeshId{1};

// For a = (0,0,0), b = (0,0,1), c = (1,0,1) the cross product is (0,1,0): the triangle faces up.
Vec3 FaceNormal(Vec3 a, Vec3 b, Vec3 c) {
  // Clockwise from the front in a left-handed world: cross(b - a, c - a)
  // points out of the front face.
  return vec::Normalized(vec::Cross(b - a, c - a));
}

}  // namespace

void MeshData::Clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  pieces.clear();
  indices.clear();
  subMeshes.clear();
  chunks.clear();
}

// An empty attribute array means the attribute is absent and passes; a filled one has to match
// positions one to one. The first broken rule ends the check, and its reason is written only when
// error is not null.
bool MeshData::Validate(std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return fail("normals and positions differ in count");
  if (!colors.empty() && colors.size() != n) return fail("colors and positions differ in count");
  if (!uvs.empty() && uvs.size() != n) return fail("uvs and positions differ in count");
  if (!pieces.empty() && pieces.size() != n) return fail("pieces and positions differ in count");
  if (indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  for (std::uint32_t i : indices) {
    if (i >= n) return fail("index " + std::to_string(i) + " is past the " + std::to_string(n) + " vertices");
  }
  for (const SubMesh& s : subMeshes) {
    // Summed in 64 bits: in 32, a start of 4294967295 and a count of 2 would wrap to 1 and pass.
    if (static_cast<std::uint64_t>(s.indexStart) + s.indexCount > indices.size()) {
      return fail("a sub-mesh reaches past the indices");
    }
  }
  for (const MeshChunk& c : chunks) {
    if (static_cast<std::uint64_t>(c.indexStart) + c.indexCount > indices.size() || c.indexStart % 3 != 0 ||
        c.indexCount % 3 != 0) {
      return fail("a chunk reaches past the indices or splits a triangle");
    }
  }
  return true;
}

// Gives the centre and half the size: x values from 1 to 5 yield centre 3 and half size 2. With no
// positions there is no point to start from, so a default Bounds comes back.
Bounds MeshData::ComputeBounds() const {
  if (positions.empty()) return {};
  Vec3 lo = positions.front();
  Vec3 hi = lo;
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(g_nextMeshId.fetch_add(1)) {}

Mesh::Mesh(std::string name, MeshData data) : Mesh(std::move(name)) { SetData(std::move(data)); }

Mesh::~Mesh() { render::ReleaseMesh(id_); }

void Mesh::SetData(MeshData data) {
  data_ = std::move(data);
  Touch();
}

// Has to follow direct edits of the data as well, since nothing else here moves version_ on.
void Mesh::Touch() {
  if (!fixedBounds_) bounds_ = data_.ComputeBounds();
  ++version_;
}

void Mesh::Clear() {
  data_.Clear();
  Touch();
}

// Pins the bounds: from now on Touch no longer derives them from the positions, whatever SetData
// or Clear does.
void Mesh::SetBounds(const Bounds& bounds) {
  bounds_ = bounds;
  fixedBounds_ = true;
}

std::size_t Mesh::SubMeshCount() const { return data_.subMeshes.empty() ? 1 : data_.subMeshes.size(); }

// A mesh without a sub-mesh list acts as one sub-mesh over all indices, in step with SubMeshCount.
// An index past the end falls back to the last entry: with two sub-meshes, 5 gives number 1.
SubMesh Mesh::GetSubMesh(std::size_t index) const {
  if (data_.subMeshes.empty()) return {0, static_cast<std::uint32_t>(data_.indices.size())};
  return data_.subMeshes[std::min(index, data_.subMeshes.size() - 1)];
}

// Built on the first call, so registrations that run during static initialisation find it ready in
// whatever order the source files are initialised.
MeshLibrary& MeshLibrary::Instance() {
  static MeshLibrary library;
  return library;
}

// A known name gets the new builder and loses its cached mesh and failure mark, so the next Get
// builds afresh. Holders of the old mesh keep it through their shared pointer.
void MeshLibrary::Register(const char* name, Builder builder) {
  for (Entry& e : entries_) {
    if (e.name == name) {
      e.builder = builder;
      e.mesh.reset();
      e.failed = false;
      return;
    }
  }
  entries_.push_back({name, builder, nullptr, false});
}

bool MeshLibrary::Knows(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

// Builds on the first request and returns the cached mesh afterwards. A failed build is
// remembered, so the builder does not run again and its error is logged once; callers then get
// null, as they do for an unknown name.
std::shared_ptr<const Mesh> MeshLibrary::Get(std::string_view name) {
  for (Entry& e : entries_) {
    if (e.name != name) continue;
    if (!e.mesh && !e.failed) {
      MeshData data = e.builder();
      if (data.normals.empty()) meshgen::MakeFlat(data);
      std::string why;
      if (!data.Validate(&why)) {
        log::Errorf("mesh \"%s\": %s", e.name.c_str(), why.c_str());
        e.failed = true;
      } else {
        e.mesh = std::make_shared<const Mesh>(e.name, std::move(data));
      }
    }
    return e.mesh;
  }
  // Remembers unknown names, so that a caller asking every frame logs one line, not one per frame.
  static std::vector<std::string> reported;
  if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
    reported.emplace_back(name);
    log::Errorf("mesh \"%.*s\" is not in the mesh library", static_cast<int>(name.size()), name.data());
  }
  return nullptr;
}

std::vector<std::string> MeshLibrary::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

namespace meshgen {

void AddTriangle(MeshData& out, Vec3 a, Vec3 b, Vec3 c, Rgba color) {
  const auto base = static_cast<std::uint32_t>(out.positions.size());
  const Vec3 n = FaceNormal(a, b, c);
  // Decided before the first push: an empty mesh starts with uvs, a filled one goes on as it
  // began. Either way uvs stays empty or as long as positions.
  const bool withUv = !out.uvs.empty() || out.positions.empty();
  for (Vec3 p : {a, b, c}) {
    out.positions.push_back(p);
    out.normals.push_back(n);
    out.colors.push_back(color);
    if (withUv) out.uvs.push_back(Vec2(0.0f));
  }
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
}

void AddBox(MeshData& out, Vec3 center, Vec3 size, Rgba color, const Quat& rotation) {
  const Vec3 h = size * 0.5f;
  // Bits 0, 1 and 2 of i pick the positive side on x, y and z: corner 5 is (+x, -y, +z).
  auto corner = [&](int i) {
    const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    return center + rotation * local;
  };
  // Two clockwise triangles per face, outward normals.
  static const int kFaces[6][4] = {
      {2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1},
  };
  for (const auto& f : kFaces) {
    AddTriangle(out, corner(f[0]), corner(f[1]), corner(f[2]), color);
    AddTriangle(out, corner(f[0]), corner(f[2]), corner(f[3]), color);
  }
}

void Icosphere(int subdivisions, std::vector<Vec3>& v, std::vector<std::array<std::uint32_t, 3>>& faces) {
  // The golden ratio: with it, the twelve points below are the corners of a regular icosahedron.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : v) p = glm::normalize(p);
  faces = {
      {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
      {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  // Each round turns a face into four, so 0 to 3 rounds give 20, 80, 320 or 1280 faces.
  for (int s = 0; s < std::clamp(subdivisions, 0, 3); ++s) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
    auto middle = [&](std::uint32_t a, std::uint32_t b) {
      // Ordering the two ends gives both faces on an edge the same key, so they share one
      // midpoint. One round thus adds 30 vertices to the first 12, not 60.
      const auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      const auto i = static_cast<std::uint32_t>(v.size() - 1);
      mid.emplace(key, i);
      return i;
    };
    std::vector<std::array<std::uint32_t, 3>> next;
    next.reserve(faces.size() * 4);
    for (const auto& f : faces) {
      const std::uint32_t a = middle(f[0], f[1]);
      const std::uint32_t b = middle(f[1], f[2]);
      const std::uint32_t c = middle(f[2], f[0]);
      // Three corner triangles and the middle one, all listed in the parent's direction so that
      // they face the same way.
      next.push_back({f[0], a, c});
      next.push_back({f[1], b, a});
      next.push_back({f[2], c, b});
      next.push_back({a, b, c});
    }
    faces.swap(next);
  }
}

// Radii may differ per axis. The normals stay right because AddTriangle takes them from the
// stretched positions.
void AddSphere(MeshData& out, Vec3 center, Vec3 radii, int subdivisions, Rgba color) {
  std::vector<Vec3> v;
  std::vector<std::array<std::uint32_t, 3>> faces;
  Icosphere(subdivisions, v, faces);
  for (const auto& f : faces) {
    AddTriangle(out, center + v[f[0]] * radii, center + v[f[1]] * radii, center + v[f[2]] * radii, color);
  }
}

void AddCylinder(MeshData& out, Vec3 base, float height, float bottomRadius, float topRadius, int sides,
                 Rgba color) {
  sides = std::clamp(sides, 3, 64);
  const Vec3 top = base + Vec3(0.0f, height, 0.0f);
  auto ring = [&](Vec3 c, float r, int i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    return c + Vec3(std::sin(a) * r, 0.0f, std::cos(a) * r);
  };
  for (int i = 0; i < sides; ++i) {
    const Vec3 b0 = ring(base, bottomRadius, i);
    const Vec3 b1 = ring(base, bottomRadius, i + 1);
    const Vec3 t0 = ring(top, topRadius, i);
    const Vec3 t1 = ring(top, topRadius, i + 1);
    // A radius of 0 makes a cone: the cap and the side triangle with an edge on that ring would
    // have no area, so they are left out. Eight sides then cost 16 triangles where a full cylinder
    // takes 32.
    if (bottomRadius > 0.0f) AddTriangle(out, b0, b1, t0, color);
    if (topRadius > 0.0f) AddTriangle(out, b1, t1, t0, color);
    if (topRadius > 0.0f) AddTriangle(out, top, t0, t1, color);
    if (bottomRadius > 0.0f) AddTriangle(out, base, b1, b0, color);
  }
}

void Append(MeshData& out, const MeshData& part, const Mat4& transform) {
  const auto base = static_cast<std::uint32_t>(out.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1,1,0)
  // becomes (0.5,1,0) before normalising.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const std::size_t n = part.positions.size();
  // Same rule as in AddTriangle: if out already has vertices but no uvs, those of part are dropped
  // to keep the counts equal.
  const bool outUv = !out.uvs.empty() || out.positions.empty();
  for (std::size_t i = 0; i < n; ++i) {
    out.positions.push_back(mat4::MultiplyPoint3x4(transform, part.positions[i]));
    out.normals.push_back(part.normals.empty() ? Vec3(0, 1, 0) : vec::Normalized(normalMatrix * part.normals[i]));
    out.colors.push_back(part.colors.empty() ? Rgba{} : part.colors[i]);
    if (outUv) out.uvs.push_back(part.uvs.empty() ? Vec2(0.0f) : part.uvs[i]);
  }
  // A mirroring transform turns the winding over; keep fronts in front.
  const bool flip = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const std::uint32_t a = base + part.indices[i];
    const std::uint32_t b = base + part.indices[i + 1];
    const std::uint32_t c = base + part.indices[i + 2];
    if (flip) {
      out.indices.insert(out.indices.end(), {a, c, b});
    } else {
      out.indices.insert(out.indices.end(), {a, b, c});
    }
  }
  if (part.normals.empty()) {
    // Normals were missing: give the appended triangles face normals.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      const std::uint32_t a = base + part.indices[i];
      const Vec3 nrm = FaceNormal(out.positions[a], out.positions[base + part.indices[i + 1]],
                                  out.positions[base + part.indices[i + 2]]);
      out.normals[a] = out.normals[base + part.indices[i + 1]] = out.normals[base + part.indices[i + 2]] = nrm;
    }
  }
}

// Gives every triangle its own three vertices, so eight shared cube corners with twelve triangles
// become 36 vertices. Vertices no triangle uses disappear, and missing colors are filled with the
// default Rgba.
void MakeFlat(MeshData& data) {
  MeshData flat;
  const std::size_t tris = data.indices.size() / 3;
  flat.positions.reserve(tris * 3);
  flat.normals.reserve(tris * 3);
  flat.colors.reserve(tris * 3);
  if (!data.uvs.empty()) flat.uvs.reserve(tris * 3);
  for (std::size_t t = 0; t < tris; ++t) {
    const std::uint32_t* idx = &data.indices[t * 3];
    const Vec3 n = FaceNormal(data.positions[idx[0]], data.positions[idx[1]], data.positions[idx[2]]);
    for (int k = 0; k < 3; ++k) {
      flat.positions.push_back(data.positions[idx[k]]);
      flat.normals.push_back(n);
      flat.colors.push_back(data.colors.empty() ? Rgba{} : data.colors[idx[k]]);
      if (!data.uvs.empty()) flat.uvs.push_back(data.uvs[idx[k]]);
      if (!data.pieces.empty()) flat.pieces.push_back(data.pieces[idx[k]]);
      // Indices simply count up, but triangle t stays at index t * 3, which is why the sub-mesh
      // and chunk ranges can be copied unchanged.
      flat.indices.push_back(static_cast<std::uint32_t>(t * 3 + static_cast<std::size_t>(k)));
    }
  }
  flat.subMeshes = data.subMeshes;  // index ranges keep their meaning
  flat.chunks = data.chunks;
  data = std::move(flat);
}

}  // namespace meshgen
}  // namespace pasture
