#include "rendering/RigidSkinRenderer.h"

#include "common/Mat4.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"

#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace pasture {

PASTURE_REGISTER_COMPONENT(RigidSkinRenderer);

namespace {

// Local transforms multiplied up the chain: exact also under scaled parents
// (a blink squashes an eye inside a turned head).
Mat4 WorldOf(const Object& o) {
  Mat4 m = mat4::TRS(o.LocalPosition(), o.LocalRotation(), o.LocalScale());
  for (const Object* p = o.Parent(); p != nullptr; p = p->Parent()) {
    m = mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
  }
  return m;
}

// Every sheep of a flock is made of the same pieces: they share one mesh, so
// that the device can draw them together. Held weakly: the mesh dies with the
// last renderer that draws it.
std::map<std::string, std::weak_ptr<const Mesh>>& SharedMeshes() {
  static std::map<std::string, std::weak_ptr<const Mesh>> meshes;
  return meshes;
}

}  // namespace

void RigidSkinRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("pieces", pieces);
}

void RigidSkinRenderer::OnLoaded() {
  Renderer::OnLoaded();
  DrawnMesh();
}

namespace {

// The pieces' meshes laid end to end, each vertex naming its piece; shared by
// every renderer made of the same pieces.
std::shared_ptr<const Mesh> Join(const std::string& key, const std::vector<std::shared_ptr<const Mesh>>& sources) {
  std::weak_ptr<const Mesh>& shared = SharedMeshes()[key];
  if (std::shared_ptr<const Mesh> mesh = shared.lock()) return mesh;
  MeshData data;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const MeshData& d = sources[i]->Data();
    const auto base = static_cast<std::uint32_t>(data.positions.size());
    data.positions.insert(data.positions.end(), d.positions.begin(), d.positions.end());
    data.normals.insert(data.normals.end(), d.normals.begin(), d.normals.end());
    if (d.colors.empty()) {
      data.colors.insert(data.colors.end(), d.positions.size(), Rgba{});
    } else {
      data.colors.insert(data.colors.end(), d.colors.begin(), d.colors.end());
    }
    data.pieces.insert(data.pieces.end(), d.positions.size(), static_cast<std::uint16_t>(i));
    for (std::uint32_t k : d.indices) data.indices.push_back(base + k);
  }
  auto mesh = std::make_shared<Mesh>("RigidSkin", std::move(data));
  shared = mesh;
  return mesh;
}

}  // namespace

bool RigidSkinRenderer::Assemble() {
  std::string key;
  std::string farKey;
  bool anyFar = false;
  pieceBounds_.clear();
  std::vector<std::shared_ptr<const Mesh>> sources;
  std::vector<std::shared_ptr<const Mesh>> farSources;
  for (const Piece& p : pieces) {
    auto mesh = MeshLibrary::Instance().Get(p.mesh);
    if (!mesh) {
      log::Errorf("object \"%s\": RigidSkinRenderer has no mesh \"%s\"", GetObject().Name().c_str(), p.mesh.c_str());
      return false;
    }
    // A piece without a far version keeps its own mesh far away too.
    const std::string farName = p.mesh + kFarMeshSuffix;
    std::shared_ptr<const Mesh> far = MeshLibrary::Instance().Knows(farName) ? MeshLibrary::Instance().Get(farName) : nullptr;
    anyFar = anyFar || far != nullptr;
    farKey += far ? farName : p.mesh;
    farKey += '\n';
    farSources.push_back(far ? far : mesh);
    pieceBounds_.push_back(mesh->GetBounds());
    sources.push_back(std::move(mesh));
    key += p.mesh;
    key += '\n';
  }
  if (pieces.size() > std::numeric_limits<std::uint16_t>::max()) {
    log::Errorf("object \"%s\": RigidSkinRenderer has more pieces than a vertex can name", GetObject().Name().c_str());
    return false;
  }
  matrices_.assign(pieces.size(), Mat4(1.0f));
  mesh_ = Join(key, sources);
  farMesh_ = anyFar ? Join(farKey, farSources) : nullptr;
  return true;
}

// A bone's transform into this object's space: its local transforms multiplied
// up to this object or its parent (an actor's renderers sit beside its bones
// under one model), stopping at a bone posed earlier in the list (pieces hang
// from a few shared bones, so most walks end after a step or two). A bone
// elsewhere goes through the world instead.
Mat4 RigidSkinRenderer::BoneToLocal(const Object& bone, std::size_t posed, const Mat4& fromParent) const {
  const Object* self = ObjectPtr();
  const Object* parent = self->Parent();
  Mat4 m(1.0f);
  for (const Object* p = &bone; p != nullptr; p = p->Parent()) {
    if (p == self) return m;
    if (p == parent) return fromParent * m;
    for (std::size_t j = 0; j < posed; ++j) {
      if (pieces[j].bone.Get() == p) return matrices_[j] * m;
    }
    m = mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
  }
  return glm::inverse(WorldOf(*self)) * WorldOf(bone);
}

void RigidSkinRenderer::Pose() {
  if (!mesh_ && !failed_) failed_ = !Assemble();
  if (!mesh_) return;
  const Object& self = GetObject();
  const Mat4 fromParent = glm::inverse(mat4::TRS(self.LocalPosition(), self.LocalRotation(), self.LocalScale()));
  Vec3 lo(std::numeric_limits<float>::max());
  Vec3 hi(-std::numeric_limits<float>::max());
  for (std::size_t i = 0; i < matrices_.size(); ++i) {
    const Object* bone = pieces[i].bone.Get();
    const Mat4& m = matrices_[i] = bone != nullptr ? BoneToLocal(*bone, i, fromParent) : Mat4(1.0f);
    const Bounds& b = pieceBounds_[i];
    const Vec3 center = mat4::MultiplyPoint3x4(m, b.center);
    const Vec3 extents = mat4::TransformExtents(m, b.extents);
    lo = glm::min(lo, center - extents);
    hi = glm::max(hi, center + extents);
  }
  bounds_ = matrices_.empty() ? Bounds{} : Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void RigidSkinRenderer::PoseIfStale() {
  const std::uint64_t frame = render::RenderedFrame();
  if (frame != posedFrame_ || !mesh_) {
    posedFrame_ = frame;
    Pose();
  }
}

std::shared_ptr<const Mesh> RigidSkinRenderer::DrawnMesh() {
  if (!mesh_ && !failed_) failed_ = !Assemble();
  return mesh_;
}

std::shared_ptr<const Mesh> RigidSkinRenderer::FarMesh() {
  if (!mesh_ && !failed_) failed_ = !Assemble();
  return farMesh_;
}

std::span<const Mat4> RigidSkinRenderer::PieceMatrices() {
  PoseIfStale();
  return matrices_;
}

Bounds RigidSkinRenderer::DrawnBounds(const Mesh& /*mesh*/) {
  PoseIfStale();
  return bounds_;
}

MeshData RigidSkinRenderer::PosedData() {
  PoseIfStale();
  MeshData out;
  if (!mesh_) return out;
  out = mesh_->Data();
  for (std::size_t v = 0; v < out.positions.size(); ++v) {
    const std::size_t piece = out.pieces.empty() ? 0 : out.pieces[v];
    if (piece >= matrices_.size()) continue;
    const Mat4& m = matrices_[piece];
    const glm::mat3 linear(m);
    // A part squashed flat (a closed eye) has no inverse; its own axes then
    // serve for the normals, which only shade a sliver.
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-9f ? glm::transpose(glm::inverse(linear)) : linear;
    out.positions[v] = mat4::MultiplyPoint3x4(m, out.positions[v]);
    const Vec3 n = normalMatrix * out.normals[v];
    const float len = glm::length(n);
    if (len > 1e-12f) out.normals[v] = n / len;
  }
  return out;
}

}  // namespace pasture
