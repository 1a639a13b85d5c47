/*
 * Turns the material and mesh names held by a renderer into loaded objects, and looks them up
 * again when the names change. Accessors resolve on demand, so a field may be edited at any time
 * and takes effect at the next call. Each material slot pairs a shared material with an optional
 * private copy, which wins when drawing. Visibility is a comparison of the renderer's frame stamp
 * with the last rendered frame.
 */
#include "platform/render/Renderer.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(Renderer);
PASTURE_REGISTER_COMPONENT(MeshRenderer);

namespace {
std::uint64_t g_renderedFrame = 0;
}  // namespace

namespace render {
std::uint64_t RenderedFrame() { return g_renderedFrame; }
void SetRenderedFrame(std::uint64_t frame) { g_renderedFrame = frame; }
}  // namespace render

// --- Renderer ----------------------------------------------------------------

void Renderer::Fields(FieldVisitor& v) {
  v("castShadows", castShadows);
  v("receiveShadows", receiveShadows);
  v("materials", materials);
}

void Renderer::OnLoaded() { Resolve(); }

// Rebuilding drops private copies and materials set in code, which otherwise survive because
// neither touches the names. At least one slot with a non-null shared material is left, and the
// accessors' size() - 1 relies on that.
void Renderer::Resolve() {
  if (resolved_ && resolvedNames_ == materials) return;
  resolved_ = true;
  resolvedNames_ = materials;
  slots_.clear();
  if (materials.empty()) {
    slots_.push_back({Material::Load("Lit"), nullptr});
  } else {
    for (const std::string& name : materials) {
      MaterialPtr m = Material::Load(name);
      if (!m) m = Material::Load("Lit");
      slots_.push_back({std::move(m), nullptr});
    }
  }
  for (Slot& s : slots_) {
    if (!s.shared) s.shared = std::make_shared<Material>("Lit");
  }
}

MaterialPtr Renderer::sharedMaterial(std::size_t index) {
  Resolve();
  return slots_[std::min(index, slots_.size() - 1)].shared;
}

void Renderer::SetSharedMaterial(MaterialPtr m, std::size_t index) {
  Resolve();
  // The gap is filled with copies of the last slot, its private copy included: with one slot,
  // index 3 makes slots 1 and 2 repeat slot 0.
  if (index >= slots_.size()) slots_.resize(index + 1, slots_.back());
  slots_[index] = {std::move(m), nullptr};
  if (!slots_[index].shared) slots_[index].shared = std::make_shared<Material>("Lit");
}

// The first call clones the shared material, even if the caller only reads it, and the slot draws
// with the clone from then on.
MaterialPtr Renderer::material(std::size_t index) {
  Resolve();
  Slot& s = slots_[std::min(index, slots_.size() - 1)];
  if (!s.own) s.own = s.shared->Clone();
  return s.own;
}

std::size_t Renderer::MaterialCount() {
  Resolve();
  return slots_.size();
}

MaterialPtr Renderer::DrawnMaterial(std::size_t index) {
  Resolve();
  const Slot& s = slots_[std::min(index, slots_.size() - 1)];
  return s.own ? s.own : s.shared;
}

Rgba Renderer::GetColor() const {
  auto* self = const_cast<Renderer*>(this);  // resolving the names changes no visible state
  return self->DrawnMaterial(0)->GetColor("_Color");
}

void Renderer::SetColor(Rgba color) { material(0)->SetColor("_Color", color); }

bool Renderer::IsVisible() const {
  // Zero means never stamped; without that test a new renderer would count as visible while the
  // frame counter is still 0.
  return visibleFrame_ != 0 && visibleFrame_ == render::RenderedFrame();
}

// --- MeshRenderer ------------------------------------------------------------

void MeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("mesh", mesh);
}

void MeshRenderer::OnLoaded() {
  Renderer::OnLoaded();
  DrawnMesh();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
  mesh_ = std::move(m);
  farMesh_.reset();
  // An empty resolved name marks the mesh as set in code, so DrawnMesh ignores the name field; a
  // null mesh makes it use the name again.
  resolvedName_.clear();
}

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() {
  if (mesh_ && resolvedName_.empty()) return mesh_;  // set in code
  if (mesh.empty()) return nullptr;
  // A failed lookup leaves mesh_ null, so it is tried again at the next call.
  if (!mesh_ || resolvedName_ != mesh) {
    mesh_ = MeshLibrary::Instance().Get(mesh);
    resolvedName_ = mesh;
    // The library's far version of the model, where it has one.
    const std::string farName = mesh + kFarMeshSuffix;
    farMesh_ = MeshLibrary::Instance().Knows(farName) ? MeshLibrary::Instance().Get(farName) : nullptr;
    if (!mesh_) return nullptr;
  }
  return mesh_;
}

std::shared_ptr<const Mesh> MeshRenderer::FarMesh() {
  if (!DrawnMesh() || resolvedName_.empty()) return nullptr;
  return farMesh_;
}

}  // namespace pasture
