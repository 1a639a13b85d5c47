// A renderer whose mesh is made of rigid pieces, each riding on one part of an
// animated model. The sheep's fleece moves with its body, head and tail, yet
// stays one draw with one material that the game can swap and fade.
//
// The pieces' vertices never change: each carries its piece's index, and the
// graphics device moves it by that piece's matrix, so a flock costs a few
// matrices per sheep and frame, and sheep that share pieces and a material are
// drawn together.
#pragma once

#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pasture {

class RigidSkinRenderer : public Renderer {
  PASTURE_COMPONENT(RigidSkinRenderer)
 public:
  struct Piece {
    /// The part the piece follows; none keeps it still in this object's space.
    ObjectRef bone;
    /// Name in the MeshLibrary, modelled in the bone's own space.
    std::string mesh;
    template <class V>
    void Fields(V& v) {
      v("bone", bone);
      v("mesh", mesh);
    }
  };
  std::vector<Piece> pieces;

  void Fields(FieldVisitor& v) override;
  /// Builds the pieces' mesh now, so that the first frame does not.
  void OnLoaded() override;
  /// The pieces in their own spaces, one mesh shared by every renderer made
  /// of the same pieces; the device poses it with PieceMatrices().
  std::shared_ptr<const Mesh> DrawnMesh() override;
  /// The same pieces from their far versions ("NAME@Far" in the
  /// MeshLibrary, where one exists); null when no piece has one.
  std::shared_ptr<const Mesh> FarMesh() override;
  /// Where the pieces' bones stand now, taken once per rendered frame.
  std::span<const Mat4> PieceMatrices() override;
  /// The pieces' own bounds carried by their matrices.
  Bounds DrawnBounds(const Mesh& mesh) override;
  /// Takes the pieces' matrices now (tests, and code that poses between frames).
  void Pose();
  /// The vertices where the device puts them, in this object's space (tests
  /// and tools; allocates).
  MeshData PosedData();

 private:
  bool Assemble();
  void PoseIfStale();
  /// `bone`'s matrix into this object's space, given the first `posed`
  /// pieces' matrices and the parent's space into this one's.
  Mat4 BoneToLocal(const Object& bone, std::size_t posed, const Mat4& fromParent) const;
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Mesh> farMesh_;
  /// Each piece's bounds in its bone's space.
  std::vector<Bounds> pieceBounds_;
  std::vector<Mat4> matrices_;
  Bounds bounds_;
  std::uint64_t posedFrame_ = ~std::uint64_t{0};
  bool failed_ = false;
};

}  // namespace pasture
