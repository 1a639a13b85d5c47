// Renderers: a mesh drawn with its object's world transform and its materials.
// Without a GPU they still learn whether a camera saw them, so game logic that
// asks IsVisible() behaves as with a screen.
#pragma once

#include "common/Rgba.h"
#include "platform/render/ColorTarget.h"
#include "platform/scene/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pasture {

/// Draws a mesh with its object's world transform. The base of MeshRenderer;
/// actor code switches shadow casting per renderer by graphics level.
///
/// `materials` names material assets or gives inline colours ("#RRGGBB",
/// "#RRGGBBAA": a plain lit material of that colour); material i draws
/// sub-mesh i (the last sub-mesh again for extra materials). Empty: "Lit".
class Renderer : public Component, public ColorTarget {
  PASTURE_COMPONENT(Renderer)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  bool castShadows = true;
  bool receiveShadows = true;
  std::vector<std::string> materials;

  void Fields(FieldVisitor& v) override;
  /// Resolves the materials now: scenery first seen mid-stage, or a renderer
  /// switched on with its area, then draws without allocating.
  void OnLoaded() override;

  /// The shared material (the asset itself; changing it changes every user).
  MaterialPtr sharedMaterial(std::size_t index = 0);
  void SetSharedMaterial(MaterialPtr material, std::size_t index = 0);
  /// This renderer's own copy, made from the shared one on first access;
  /// setting a shared material afterwards drops the copy.
  MaterialPtr material(std::size_t index = 0);
  std::size_t MaterialCount();
  /// The material drawn in slot `index` (the own copy if made, else shared).
  MaterialPtr DrawnMaterial(std::size_t index);

  /// "_Color" of material 0 (its own copy when setting).
  Rgba GetColor() const override;
  void SetColor(Rgba color) override;

  /// A camera drew (did not cull) this renderer in the last rendered frame.
  bool IsVisible() const;
  /// The render system's note that a camera drew it in frame `frame`.
  void MarkVisible(std::uint64_t frame) { visibleFrame_ = frame; }

  /// What gets drawn; null draws nothing.
  virtual std::shared_ptr<const Mesh> DrawnMesh() { return nullptr; }
  /// A cheaper mesh of the same sub-meshes (and pieces) drawn where the
  /// renderer is small in the picture (render::SetFarDetailBelow); null: the
  /// drawn mesh at every size.
  virtual std::shared_ptr<const Mesh> FarMesh() { return nullptr; }
  /// A mesh of rigid pieces is posed on the graphics device: its vertices stay
  /// as built, each names its piece (MeshData::pieces), and these are the
  /// pieces' matrices into this object's space for the frame being rendered.
  /// Empty: the mesh is drawn as it is.
  virtual std::span<const Mat4> PieceMatrices() { return {}; }
  /// Culling bounds of what is drawn, in this object's space.
  virtual Bounds DrawnBounds(const Mesh& mesh) { return mesh.GetBounds(); }

 private:
  void Resolve();
  struct Slot {
    MaterialPtr shared;
    MaterialPtr own;
  };
  std::vector<Slot> slots_;
  std::vector<std::string> resolvedNames_;
  bool resolved_ = false;
  std::uint64_t visibleFrame_ = 0;
};

/// A model's far version is registered in the MeshLibrary under its name
/// followed by this ("Sheep/Leg@Far"), with the same sub-meshes.
inline constexpr const char* kFarMeshSuffix = "@Far";

namespace render {
/// Number of the frame being (or last) rendered; 0 before the first.
std::uint64_t RenderedFrame();
void SetRenderedFrame(std::uint64_t frame);
}  // namespace render

class MeshRenderer : public Renderer {
  PASTURE_COMPONENT(MeshRenderer)
 public:
  /// Name in the MeshLibrary ("Sheep/Body"), unless a mesh is set in code.
  std::string mesh;

  void Fields(FieldVisitor& v) override;
  /// Also looks up the named mesh now.
  void OnLoaded() override;

  /// Draws this mesh instead of the named one (per-object generated meshes).
  void SetMesh(std::shared_ptr<const Mesh> m);
  std::shared_ptr<const Mesh> DrawnMesh() override;
  /// The library's "NAME@Far" beside the named mesh, where registered.
  std::shared_ptr<const Mesh> FarMesh() override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Mesh> farMesh_;
  std::string resolvedName_;
};

}  // namespace pasture
