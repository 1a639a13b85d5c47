// A camera's culling pass: what of the frame's renderers, static geometry,
// queued meshes and billboards it sees, sorted for drawing, and what may cast
// shadows into its view.
#include "platform/render/internal/FrameState.h"
#include "platform/render/internal/WorldSpace.h"

#include "common/Hash.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace pasture::render {
namespace {

std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t HashGeometry(const Geometry& g) {
  std::uint64_t h = 1469598103934665603ull;
  h = HashBytes(h, g.shape.data(), g.shape.size());
  h = HashBytes(h, &g.size, sizeof g.size);
  h = HashBytes(h, &g.columns, sizeof g.columns);
  h = HashBytes(h, &g.rows, sizeof g.rows);
  h = HashBytes(h, &g.amplitude, sizeof g.amplitude);
  h = HashBytes(h, &g.wavelength, sizeof g.wavelength);
  h = HashBytes(h, &g.seed, sizeof g.seed);
  h = HashBytes(h, &g.color, sizeof g.color);
  if (!g.heights.empty()) h = HashBytes(h, g.heights.data(), g.heights.size() * sizeof(float));
  return h;
}

Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Static geometry as the player sees it: faceted, in its colour, with a
// light variation per facet so that large flats do not read as plastic.
std::shared_ptr<Mesh> BuildGeometryMesh(const Geometry& g, std::string* error) {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  if (!g.BuildMesh(vertices, indices, error)) return nullptr;
  MeshData data;
  data.positions = std::move(vertices);
  data.indices = std::move(indices);
  data.colors.assign(data.positions.size(), g.color);
  if (g.shape == "heightfield" && !data.positions.empty()) {
    float lo = data.positions.front().y;
    float hi = lo;
    for (const Vec3& p : data.positions) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    const float range = std::max(hi - lo, 1e-3f);
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
      const float t = (data.positions[i].y - lo) / range;
      data.colors[i] = Scale(g.color, 0.88f + 0.2f * t);
    }
  }
  meshgen::MakeFlat(data);
  for (std::size_t t = 0; t * 3 + 2 < data.colors.size(); ++t) {
    const float k = 0.96f + 0.08f * Hash01(static_cast<std::uint32_t>(t) * 2654435761u + 17u);
    for (std::size_t v = 0; v < 3; ++v) data.colors[t * 3 + v] = Scale(data.colors[t * 3 + v], k);
  }
  return std::make_shared<Mesh>("Geometry", std::move(data));
}

struct Bounded {
  const Mesh* mesh = nullptr;
  SubMesh range;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  Vec3 center{0.0f};
  Vec3 extents{0.0f};
  /// The world matrices of a mesh of rigid pieces, already in
  /// FrameState::matrices; 0 pieces: the model alone.
  std::uint32_t matrixStart = 0;
  std::uint32_t pieces = 0;
  bool chunk = false;
};

void AddCandidate(FrameState& f, const CameraView& v, const Bounded& b, bool cast, bool receive, bool visible) {
  const bool opaque = !b.material->IsTransparent();
  if (b.material->shadowCasterOnly) visible = false;
  if (!visible && !(cast && opaque)) return;
  Candidate c;
  c.mesh = b.mesh;
  c.range = b.range;
  c.material = b.material;
  c.model = b.model;
  c.queue = b.material->renderQueue;
  c.receiveShadows = receive;
  c.castShadows = cast;
  c.center = b.center;
  c.radius = glm::length(b.extents);
  c.distance = glm::dot(b.center - v.eye, v.forward);
  c.mirrored = glm::determinant(glm::mat3(b.model)) < 0.0f;
  c.chunk = b.chunk;
  if (b.pieces > 0) {
    c.matrixStart = b.matrixStart;
    c.stride = b.pieces;
  } else {
    c.matrixStart = static_cast<std::uint32_t>(f.matrices.size());
    c.stride = 1;
    f.matrices.push_back(b.model);
  }
  if (cast && opaque) f.casters.push_back(c);
  if (!visible) return;
  if (!opaque) {
    c.distance = glm::length(b.center - v.eye);
    f.transparent.push_back(c);
  } else {
    f.opaque.push_back(c);
  }
}

// Each chunk of the sub-mesh in `b.range`, culled on its own bounds; the
// batching joins the neighbours that are both drawn. Chunks left out of a
// renderer in view count as culled; a renderer out of view counted once.
void AddChunks(FrameState& f, const CameraView& v, const Bounded& whole, bool wholeVisible, bool cast, bool receive,
               RenderStats& stats) {
  const std::uint32_t start = whole.range.indexStart;
  const std::uint32_t end = start + whole.range.indexCount;
  for (const MeshChunk& chunk : whole.mesh->Data().chunks) {
    if (chunk.indexStart < start || chunk.indexStart + chunk.indexCount > end || chunk.indexCount == 0) continue;
    Bounded b = whole;
    b.chunk = true;
    b.range = SubMesh{chunk.indexStart, chunk.indexCount};
    WorldBounds(chunk.bounds, b.model, b.center, b.extents);
    const bool visible = wholeVisible && v.frustum.SeesBox(b.center, b.extents);
    if (!visible) {
      if (wholeVisible) ++stats.culled;
      if (!cast) continue;
    }
    AddCandidate(f, v, b, cast, receive, visible);
  }
}

void CollectRenderers(FrameState& f, const CameraView& v, std::uint64_t frame, RenderStats& stats) {
  const bool merged = f.staticMemberOf.size() == f.renderers.size();
  for (std::size_t n = 0; n < f.renderers.size(); ++n) {
    Renderer* r = f.renderers[n];
    const Object& o = r->GetObject();
    if (!v.SeesLayer(o.Layer())) continue;
    if (merged && f.staticMemberOf[n] >= 0) {
      // Drawn with its cell; still seen (or not) on its own bounds, for the
      // game logic that asks.
      const StaticMember& m = f.statics.Members()[static_cast<std::size_t>(f.staticMemberOf[n])];
      if (v.frustum.SeesBox(m.center, m.extents)) r->MarkVisible(frame);
      continue;
    }
    std::shared_ptr<const Mesh> mesh = r->DrawnMesh();
    if (!mesh || mesh->Data().indices.empty()) continue;
    Bounded b;
    b.model = WorldMatrix(o);
    // Culled on its bounds alone: nothing is posed for a renderer that
    // neither the camera nor the light needs.
    WorldBounds(r->DrawnBounds(*mesh), b.model, b.center, b.extents);
    const bool visible = v.frustum.SeesBox(b.center, b.extents);
    if (visible) {
      r->MarkVisible(frame);
      // Small in the picture: the far mesh, with the same pieces and slots,
      // in the camera's view and the light's alike.
      if (v.farDetailBelow > 0.0f && v.ScreenHeight(b.center, glm::length(b.extents)) < v.farDetailBelow) {
        if (std::shared_ptr<const Mesh> far = r->FarMesh(); far && !far->Data().indices.empty()) mesh = std::move(far);
      }
    } else {
      ++stats.culled;
      if (!r->castShadows) continue;
    }
    b.mesh = mesh.get();
    const std::span<const Mat4> pieces = r->PieceMatrices();
    if (!pieces.empty()) {
      b.matrixStart = static_cast<std::uint32_t>(f.matrices.size());
      b.pieces = static_cast<std::uint32_t>(pieces.size());
      for (const Mat4& m : pieces) f.matrices.push_back(b.model * m);
    }
    const std::size_t slots = std::max(r->MaterialCount(), mesh->SubMeshCount());
    for (std::size_t i = 0; i < slots; ++i) {
      const MaterialPtr m = r->DrawnMaterial(i);
      b.range = mesh->GetSubMesh(i);
      b.material = m.get();
      if (mesh->Data().chunks.empty() || !pieces.empty()) {
        AddCandidate(f, v, b, r->castShadows, r->receiveShadows, visible);
      } else {
        AddChunks(f, v, b, visible, r->castShadows, r->receiveShadows, stats);
      }
    }
  }
}

// The merged still scenery: each cell of each material culled on its own
// bounds against the camera, and kept for the light while it casts.
void CollectStatic(FrameState& f, const CameraView& v, RenderStats& stats) {
  for (const StaticGroup& g : f.statics.Groups()) {
    if (!v.SeesLayer(g.layer)) continue;
    const std::vector<MeshChunk>& chunks = g.mesh->Data().chunks;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      if (!f.statics.CellAlive(g.chunkCells[k])) continue;
      Bounded b;
      b.mesh = g.mesh.get();
      b.range = SubMesh{chunks[k].indexStart, chunks[k].indexCount};
      b.material = g.material.get();
      b.center = chunks[k].bounds.center;
      b.extents = chunks[k].bounds.extents;
      b.chunk = true;
      const bool visible = v.frustum.SeesBox(b.center, b.extents);
      if (!visible) {
        ++stats.culled;
        if (!g.castShadows) continue;
      }
      AddCandidate(f, v, b, g.castShadows, g.receiveShadows, visible);
    }
  }
}

// The mesh of a Geometry component, rebuilt when its shape changed.
const Mesh* GeometryMesh(FrameState& f, Geometry& g) {
  const std::uint64_t hash = HashGeometry(g);
  GeometryEntry* entry = nullptr;
  for (GeometryEntry& e : f.geometryMeshes) {
    if (e.owner.Get() == &g) entry = &e;
  }
  if (entry == nullptr) {
    f.geometryMeshes.push_back({ComponentRef(&g), 0, nullptr, false});
    entry = &f.geometryMeshes.back();
  }
  if (entry->hash != hash || (!entry->mesh && !entry->failed)) {
    std::string why;
    entry->hash = hash;
    entry->mesh = BuildGeometryMesh(g, &why);
    entry->failed = !entry->mesh;
    if (entry->failed) {
      log::Errorf("geometry of \"%s\" cannot be drawn: %s", g.GetObject().Name().c_str(), why.c_str());
    }
  }
  return entry->mesh.get();
}

void CollectGeometry(FrameState& f, const CameraView& v) {
  for (Geometry* g : f.geometries) {
    const Object& o = g->GetObject();
    if (!g->visible || !v.SeesLayer(o.Layer())) continue;
    const Mesh* mesh = GeometryMesh(f, *g);
    if (mesh == nullptr) continue;
    Bounded b;
    b.mesh = mesh;
    b.range = mesh->GetSubMesh(0);
    b.material = f.lit.get();
    b.model = WorldMatrix(o);
    WorldBounds(mesh->GetBounds(), b.model, b.center, b.extents);
    AddCandidate(f, v, b, true, true, v.frustum.SeesBox(b.center, b.extents));
  }
}

void CollectQueued(FrameState& f, const Camera& camera, const CameraView& v) {
  for (const QueuedMesh& q : f.queued) {
    if (q.camera != nullptr && q.camera != &camera) continue;
    if (!v.SeesLayer(q.layer) || !q.mesh || !q.material) continue;
    Bounded b;
    b.mesh = q.mesh.get();
    b.range = q.mesh->GetSubMesh(static_cast<std::size_t>(std::max(q.subMesh, 0)));
    b.material = q.material.get();
    b.model = q.transform;
    WorldBounds(q.mesh->GetBounds(), q.transform, b.center, b.extents);
    AddCandidate(f, v, b, q.castShadows, q.receiveShadows, v.frustum.SeesBox(b.center, b.extents));
  }
}

// Farthest first, so that nearer quads blend over them.
void SortBillboards(FrameState& f, const BillboardBatch& b, Vec3 eye) {
  f.billboardOrder.clear();
  f.billboardDistance.resize(b.count);
  for (std::size_t n = 0; n < b.count; ++n) {
    f.billboardOrder.push_back(static_cast<std::uint32_t>(n));
    const Vec3 to = f.billboards[b.start + n].position - eye;
    f.billboardDistance[n] = glm::dot(to, to);
  }
  std::sort(f.billboardOrder.begin(), f.billboardOrder.end(), [&](std::uint32_t x, std::uint32_t y) {
    return f.billboardDistance[x] > f.billboardDistance[y];
  });
}

// Half the quad's width (rx) and height (ry) as world vectors.
void BillboardAxes(const Billboard& bb, const CameraView& v, Vec3& rx, Vec3& ry) {
  const Vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
  const Vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
  const bool hasUp = bb.up != Vec3(0.0f);
  if (hasUp && bb.right != Vec3(0.0f)) {
    rx = bb.right;
    ry = bb.up;
    return;
  }
  const Vec3 toEye = v.eye - bb.position;
  const Vec3 side = hasUp ? glm::cross(bb.up, toEye) : Vec3(0.0f);
  const float sideLength = glm::length(side);
  if (hasUp && sideLength > 1e-6f) {
    // Seen end-on a stretched quad has no width to turn; it falls back
    // to facing the camera below.
    rx = side * (bb.size.x * 0.5f / sideLength);
    ry = glm::normalize(bb.up) * (bb.size.y * 0.5f);
  } else {
    const float a = bb.rotation * quat::kDegToRad;
    rx = (right * std::cos(a) + up * std::sin(a)) * (bb.size.x * 0.5f);
    ry = (up * std::cos(a) - right * std::sin(a)) * (bb.size.y * 0.5f);
  }
}

void AppendQuad(MeshData& d, const Billboard& bb, const CameraView& v) {
  Vec3 rx;
  Vec3 ry;
  BillboardAxes(bb, v, rx, ry);
  const auto base = static_cast<std::uint32_t>(d.positions.size());
  const Vec3 corners[4] = {bb.position - rx - ry, bb.position + rx - ry, bb.position - rx + ry,
                           bb.position + rx + ry};
  const Vec2 uvs[4] = {{bb.uvRect.x, bb.uvRect.y},
                       {bb.uvRect.x + bb.uvRect.z, bb.uvRect.y},
                       {bb.uvRect.x, bb.uvRect.y + bb.uvRect.w},
                       {bb.uvRect.x + bb.uvRect.z, bb.uvRect.y + bb.uvRect.w}};
  for (int k = 0; k < 4; ++k) {
    d.positions.push_back(corners[k]);
    d.normals.push_back(-v.forward);
    d.colors.push_back(bb.color);
    d.uvs.push_back(uvs[k]);
  }
  d.indices.insert(d.indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
}

// Billboards face this camera: their quads are built now, in a pooled mesh.
void CollectBillboards(FrameState& f, const Camera& camera, const CameraView& v) {
  for (const BillboardBatch& b : f.billboardBatches) {
    if (b.camera != nullptr && b.camera != &camera) continue;
    if (!v.SeesLayer(b.layer) || b.count == 0) continue;
    if (f.billboardMeshesUsed == f.billboardMeshes.size()) f.AddBillboardMesh(b.count);
    Mesh& mesh = *f.billboardMeshes[f.billboardMeshesUsed++];
    MeshData& d = mesh.Edit();
    d.Clear();
    if (b.sortByDistance) SortBillboards(f, b, v.eye);
    for (std::size_t n = 0; n < b.count; ++n) {
      AppendQuad(d, f.billboards[b.start + (b.sortByDistance ? f.billboardOrder[n] : n)], v);
    }
    mesh.Touch();
    Bounded bounded;
    bounded.mesh = &mesh;
    bounded.range = mesh.GetSubMesh(0);
    bounded.material = b.material.get();
    WorldBounds(mesh.GetBounds(), Mat4(1.0f), bounded.center, bounded.extents);
    AddCandidate(f, v, bounded, false, false, true);
  }
}

}  // namespace

float CameraView::ScreenHeight(Vec3 center, float radius) const {
  // projection[1][1] is 1 / tan(half the vertical view) in perspective and
  // 1 / half the view's height in orthographic views.
  const bool perspective = projection[3][3] == 0.0f;
  const float depth = perspective ? std::max(glm::dot(center - eye, forward), 1e-3f) : 1.0f;
  return radius * projection[1][1] / depth * targetHeight;
}

CameraView CameraView::Of(const Camera& camera) {
  CameraView v;
  v.view = camera.WorldToCameraMatrix();
  v.projection = camera.ProjectionMatrix();
  v.viewProjection = v.projection * v.view;
  v.eye = camera.WorldPosition();
  v.forward = -Vec3(v.view[0][2], v.view[1][2], v.view[2][2]);
  v.frustum = FrustumPlanes::From(v.viewProjection);
  v.cullingMask = camera.cullingMask;
  return v;
}

void CollectCandidates(FrameState& f, const Camera& camera, const CameraView& v, std::uint64_t frame,
                       RenderStats& stats) {
  f.opaque.clear();
  f.transparent.clear();
  f.casters.clear();
  f.matrices.clear();
  f.drawMatrices.clear();
  f.opaqueDraws.clear();
  f.casterDraws.clear();
  CollectRenderers(f, v, frame, stats);
  CollectStatic(f, v, stats);
  CollectGeometry(f, v);
  CollectQueued(f, camera, v);
  CollectBillboards(f, camera, v);
  BatchCandidates(f, f.opaque, f.opaqueDraws, true);
  // Transparent back to front, one by one: blending needs their order.
  std::sort(f.transparent.begin(), f.transparent.end(), [](const Candidate& a, const Candidate& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });
  for (Candidate& c : f.transparent) {
    const auto start = static_cast<std::uint32_t>(f.drawMatrices.size());
    f.drawMatrices.insert(f.drawMatrices.end(), f.matrices.begin() + c.matrixStart,
                          f.matrices.begin() + c.matrixStart + c.stride);
    c.matrixStart = start;
    c.instances = 1;
  }
}

namespace {

// A lone chunk whose range follows on from the last batch's, drawn the same
// way with the same matrix, extends that batch instead of adding a draw.
bool JoinsChunk(std::vector<Candidate>& out, std::size_t firstOut, const Candidate& c, bool byMaterial) {
  if (!c.chunk || out.size() <= firstOut) return false;
  Candidate& last = out.back();
  if (!last.chunk || last.instances != 1 || last.mesh != c.mesh || last.stride != 1 || c.stride != 1 ||
      last.mirrored != c.mirrored || last.range.indexStart + last.range.indexCount != c.range.indexStart ||
      last.model != c.model) {
    return false;
  }
  if (byMaterial && (last.material != c.material || last.queue != c.queue || last.receiveShadows != c.receiveShadows)) {
    return false;
  }
  last.range.indexCount += c.range.indexCount;
  last.distance = std::min(last.distance, c.distance);
  return true;
}

}  // namespace

void BatchCandidates(FrameState& f, std::vector<Candidate>& in, std::vector<Candidate>& out, bool byMaterial) {
  // Grouped by what one draw can share (ids, not addresses, so that the
  // order is the same from run to run), each group front to back.
  auto key = [byMaterial](const Candidate& c) {
    return std::make_tuple(byMaterial ? c.queue : 0, byMaterial ? c.material->Id() : 0, c.mesh->Id(), c.range.indexStart,
                           c.range.indexCount, c.stride, c.mirrored, byMaterial && c.receiveShadows);
  };
  std::sort(in.begin(), in.end(), [&](const Candidate& a, const Candidate& b) {
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb) return ka < kb;
    return a.distance < b.distance;
  });
  const std::size_t firstOut = out.size();
  for (std::size_t i = 0; i < in.size();) {
    std::size_t end = i + 1;
    while (end < in.size() && key(in[end]) == key(in[i])) ++end;
    if (end == i + 1 && JoinsChunk(out, firstOut, in[i], byMaterial)) {
      i = end;
      continue;
    }
    Candidate batch = in[i];
    batch.matrixStart = static_cast<std::uint32_t>(f.drawMatrices.size());
    batch.instances = static_cast<std::uint32_t>(end - i);
    for (std::size_t k = i; k < end; ++k) {
      const Candidate& c = in[k];
      f.drawMatrices.insert(f.drawMatrices.end(), f.matrices.begin() + c.matrixStart,
                            f.matrices.begin() + c.matrixStart + c.stride);
    }
    out.push_back(batch);
    i = end;
  }
  // Opaque front to back within a queue (less overdraw), by each batch's nearest.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(firstOut), out.end(), [](const Candidate& a, const Candidate& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
}

}  // namespace pasture::render
