// The few shapes every model of the game is made from, so that the sheep, the
// trees and the troll's hand share one look: faceted, vertex-coloured, each
// triangle with its own vertices and face normal.
#pragma once

#include "common/Hash.h"
#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Mesh.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace pasture::models {

/// 0xRRGGBB as a colour.
constexpr Rgba Hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}
/// Brightness times `k`, alpha kept.
Rgba Shade(Rgba c, float k);
Rgba Mix(Rgba a, Rgba b, float t);
// Hash01 (common/Hash.h) is the models' only source of variety, so that
// every build gives the same mesh.

/// One cross-section of a Loft: an ellipse in the plane z = center.z.
struct Ring {
  Vec3 center{0.0f};
  Vec2 radii{1.0f, 1.0f};  ///< half-width (x) and half-height (y); 0 and 0 is a point
  Rgba color{1, 1, 1, 1};  ///< of the band from this ring to the next
  /// The band's underside in another colour (a pale belly under a dark
  /// back); alpha 0 for none.
  Rgba under{0, 0, 0, 0};
};

class MeshBuilder {
 public:
  MeshBuilder();

  // --- placement: every shape goes through the current transform ----------
  /// Current = current x `m`; undo with Pop().
  void Push(const Mat4& m);
  /// Translation, then Euler turn (degrees, about z, then x, then y), then scale.
  void Push(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f));
  void Pop();

  /// Brightness of each following face varies by up to +-`amount` (0.04 reads
  /// as facets catching the light differently without looking noisy).
  void SetFacetJitter(float amount) { jitter_ = amount; }

  // --- shapes ---------------------------------------------------------------
  /// A triangle, clockwise from the front.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Rgba color);
  /// A flat quad a-b-c-d, clockwise from the front.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba color);
  /// A box of `size` centred on `center`; `chamfer` cuts its four edges along z.
  void Box(Vec3 center, Vec3 size, Rgba color, float chamfer = 0.0f);
  /// A faceted ellipsoid: an icosphere of `detail` 0..2 subdivisions (0 for
  /// balls under 0.03 across their widest radius), each
  /// corner pushed in or out by up to `lumps` of its radius (fleece, rocks,
  /// leaves). `seed` picks the lumps.
  void Ball(Vec3 center, Vec3 radii, int detail, Rgba color, float lumps = 0.0f, std::uint32_t seed = 1);
  /// Sections joined into a tube along +z with `sides` facets round; the ends
  /// are capped flat or close to a point when their radii are 0.
  void Loft(std::span<const Ring> rings, int sides, float twistDegrees = 0.0f);
  void Loft(std::initializer_list<Ring> rings, int sides, float twistDegrees = 0.0f) {
    Loft(std::span<const Ring>(rings.begin(), rings.size()), sides, twistDegrees);
  }
  /// A tapered round limb from `from` to `to`, capped at both ends.
  void Tube(Vec3 from, Vec3 to, float fromRadius, float toRadius, int sides, Rgba color);
  /// A solid of revolution about +y: `profile` holds (radius, height) from the
  /// bottom up; a radius of 0 at an end closes it to a point.
  void Lathe(std::span<const Vec2> profile, int sides, Rgba color);
  void Lathe(std::initializer_list<Vec2> profile, int sides, Rgba color) {
    Lathe(std::span<const Vec2>(profile.begin(), profile.size()), sides, color);
  }
  /// A flat outline (x, y; convex or star-shaped about its centroid) given
  /// thickness along z from z0 to z1; `sides` colours the rim.
  void Prism(std::span<const Vec2> outline, float z0, float z1, Rgba faces, Rgba sides);
  void Prism(std::initializer_list<Vec2> outline, float z0, float z1, Rgba faces, Rgba sides) {
    Prism(std::span<const Vec2>(outline.begin(), outline.size()), z0, z1, faces, sides);
  }

  /// Another mesh's triangles through the current transform.
  void Append(const MeshData& part);

  int TriangleCount() const { return static_cast<int>(data_.indices.size() / 3); }
  /// The mesh so far; the builder is empty afterwards.
  MeshData Take();

 private:
  /// A triangle whose front is turned to face away from `inside` (a point in
  /// the builder's local space), whatever order the corners come in.
  void FacingTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Rgba color);
  void Emit(Vec3 a, Vec3 b, Vec3 c, Rgba color);

  MeshData data_;
  std::vector<Mat4> stack_;
  float jitter_ = 0.0f;
  std::uint32_t faces_ = 0;
};

}  // namespace pasture::models
