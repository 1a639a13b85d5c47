// Static scene geometry made from a few numbers: terrain, walls, rocks and
// floors. The same triangles feed the navigation mesh (when the scene loads),
// static mesh colliders for ray casts, and the renderer.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pasture {

class Geometry : public Component {
  PASTURE_COMPONENT(Geometry)

 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  /// "box": a closed box of `size`, centred on the object.
  /// "plane": a flat quad of `size.x` by `size.z` at the object's height.
  /// "heightfield": uneven ground `size.x` by `size.z`, `columns` x `rows`
  ///   samples, `amplitude` high hills of wavelength `wavelength`, from `seed`;
  ///   explicit `heights` (row by row, x fastest) replace the hills.
  std::string shape = "box";
  Vec3 size{1.0f, 1.0f, 1.0f};
  int columns = 33;
  int rows = 33;
  float amplitude = 0.0f;
  float wavelength = 20.0f;
  int seed = 1;
  std::vector<float> heights;
  /// Part of the navigation input at all (a wall that blocks is; a decoration not).
  bool navigation = true;
  /// Up-facing triangles may be walked on (false: it only blocks).
  bool walkable = true;
  /// Makes a static mesh collider on this object, on its layer, for ray casts.
  bool collider = false;
  Rgba color{0.5f, 0.7f, 0.35f, 1.0f};
  /// Drawn by the renderer (flat-shaded in `color`); false for invisible walls.
  bool visible = true;

  void Fields(FieldVisitor& v) override;

  /// Triangles in the object's local space; false with a reason for bad values.
  bool BuildMesh(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices,
                 std::string* error) const;
  /// Height of the heightfield at local (x, z), for placing things on it.
  float HeightAt(float x, float z) const;
};

}  // namespace pasture
