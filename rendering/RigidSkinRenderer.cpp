#include "rendering/RigidSkinRenderer.h"

#include "common/Mat4.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"

#include <glm/mat3x3.hpp>

#include <cmath>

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

}  // namespace

void RigidSkinRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("pieces", pieces);
}

bool RigidSkinRenderer::Assemble() {
  MeshData data;
  sources_.clear();
  for (const Piece& p : pieces) {
    auto mesh = MeshLibrary::Instance().Get(p.mesh);
    if (!mesh) {
      log::Errorf("object \"%s\": RigidSkinRenderer has no mesh \"%s\"", GetObject().Name().c_str(), p.mesh.c_str());
      return false;
    }
    const MeshData& d = mesh->Data();
    const auto base = static_cast<std::uint32_t>(data.positions.size());
    sources_.push_back({mesh, base});
    data.positions.insert(data.positions.end(), d.positions.begin(), d.positions.end());
    data.normals.insert(data.normals.end(), d.normals.begin(), d.normals.end());
    if (d.colors.empty()) {
      data.colors.insert(data.colors.end(), d.positions.size(), Rgba{});
    } else {
      data.colors.insert(data.colors.end(), d.colors.begin(), d.colors.end());
    }
    for (std::uint32_t i : d.indices) data.indices.push_back(base + i);
  }
  mesh_ = std::make_shared<Mesh>(GetObject().Name() + "/RigidSkin", std::move(data));
  mesh_->dynamic = true;
  return true;
}

void RigidSkinRenderer::Pose() {
  if (!mesh_ && !failed_) failed_ = !Assemble();
  if (!mesh_) return;
  const Mat4 toLocal = glm::inverse(WorldOf(GetObject()));
  MeshData& out = mesh_->Edit();
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const Object* bone = pieces[i].bone.Get();
    const Mat4 m = bone != nullptr ? toLocal * WorldOf(*bone) : Mat4(1.0f);
    const glm::mat3 linear(m);
    // A part squashed flat (a closed eye) has no inverse; its own axes then
    // serve for the normals, which only shade a sliver.
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-9f ? glm::transpose(glm::inverse(linear)) : linear;
    const MeshData& src = sources_[i].mesh->Data();
    const std::uint32_t base = sources_[i].firstVertex;
    for (std::size_t k = 0; k < src.positions.size(); ++k) {
      out.positions[base + k] = mat4::MultiplyPoint3x4(m, src.positions[k]);
      const Vec3 n = normalMatrix * src.normals[k];
      const float len = glm::length(n);
      out.normals[base + k] = len > 1e-12f ? n / len : src.normals[k];
    }
  }
  mesh_->Touch();
}

std::shared_ptr<const Mesh> RigidSkinRenderer::DrawnMesh() {
  const std::uint64_t frame = render::RenderedFrame();
  if (frame != posedFrame_ || !mesh_) {
    posedFrame_ = frame;
    Pose();
  }
  return mesh_;
}

}  // namespace pasture
