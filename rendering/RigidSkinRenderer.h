// A renderer whose mesh is made of rigid pieces, each riding on one part of an
// animated model. The sheep's fleece moves with its body, head and tail, yet
// stays one draw with one material that the game can swap and fade.
#pragma once

#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <memory>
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
  /// The pieces where their bones stand now, posed once per rendered frame.
  std::shared_ptr<const Mesh> DrawnMesh() override;
  /// Poses the pieces now (tests, and code that reads the mesh itself).
  void Pose();

 private:
  bool Assemble();
  std::shared_ptr<Mesh> mesh_;
  struct Source {
    std::shared_ptr<const Mesh> mesh;
    std::uint32_t firstVertex = 0;
  };
  std::vector<Source> sources_;
  std::uint64_t posedFrame_ = ~std::uint64_t{0};
  bool failed_ = false;
};

}  // namespace pasture
