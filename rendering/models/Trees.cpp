// Trees in three kinds: a round leafy tree, a pine of stacked tiers, and a
// small apple tree with red fruit. Crowns are lumpy balls in two or three
// greens so that they read as foliage, not as spheres.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <cmath>

namespace pasture::models {
namespace {

using namespace palette;

void AddTrunk(MeshBuilder& b, float height, float radius) {
  b.Loft({Ring{{0.0f, -0.15f, 0.0f}, {radius * 1.35f, radius * 1.35f}, kBark},
          Ring{{0.0f, 0.2f, 0.0f}, {radius * 1.05f, radius * 1.05f}, kBark},
          Ring{{0.02f, height * 0.6f, 0.0f}, {radius * 0.85f, radius * 0.85f}, kBark},
          Ring{{0.04f, height, 0.02f}, {radius * 0.6f, radius * 0.6f}, kBark}},
         7);
}

MeshData BuildTree1() {
  MeshBuilder b;
  b.SetFacetJitter(0.05f);
  AddTrunk(b, 2.0f, 0.2f);
  b.Tube(Vec3(0.02f, 1.3f, 0.0f), Vec3(0.55f, 1.9f, 0.1f), 0.1f, 0.06f, 5, kBark);
  b.Tube(Vec3(0.0f, 1.5f, 0.0f), Vec3(-0.45f, 2.1f, -0.2f), 0.09f, 0.05f, 5, kBark);
  struct Blob {
    Vec3 at;
    Vec3 r;
    Rgba color;
  };
  const Blob crown[] = {
      {{0.0f, 2.7f, 0.0f}, {1.25f, 1.05f, 1.2f}, kLeaf},
      {{0.75f, 2.35f, 0.3f}, {0.75f, 0.65f, 0.7f}, kLeafDark},
      {{-0.7f, 2.45f, -0.25f}, {0.8f, 0.7f, 0.75f}, kLeafDark},
      {{0.15f, 3.35f, -0.2f}, {0.75f, 0.6f, 0.7f}, kLeafLight},
      {{-0.2f, 2.5f, 0.75f}, {0.65f, 0.55f, 0.6f}, kLeaf},
  };
  std::uint32_t seed = 400;
  for (const Blob& c : crown) b.Ball(c.at, c.r, 1, c.color, 0.12f, ++seed);
  return b.Take();
}
PASTURE_REGISTER_MESH("Tree/1", BuildTree1);

MeshData BuildTree2() {
  MeshBuilder b;
  b.SetFacetJitter(0.05f);
  AddTrunk(b, 1.2f, 0.16f);
  // Tiers from the bottom up, each a drooping cone, alternately darker.
  struct Tier {
    float y, r, h;
  };
  const Tier tiers[] = {{0.6f, 1.15f, 1.3f}, {1.35f, 0.92f, 1.15f}, {2.05f, 0.7f, 1.0f}, {2.7f, 0.45f, 0.9f}};
  for (int i = 0; i < 4; ++i) {
    const Tier& t = tiers[i];
    const Rgba color = (i % 2) == 0 ? kPine : kPineDark;
    b.Push(Vec3(0.0f, t.y, 0.0f), Vec3(0.0f, 22.0f * static_cast<float>(i), 0.0f));
    b.Lathe({{t.r * 0.55f, 0.12f}, {t.r, 0.0f}, {t.r * 0.6f, t.h * 0.35f}, {0.0f, t.h}}, 8, color);
    b.Pop();
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Tree/2", BuildTree2);

MeshData BuildTree3() {
  MeshBuilder b;
  b.SetFacetJitter(0.05f);
  AddTrunk(b, 1.3f, 0.17f);
  b.Tube(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.5f, 1.5f, -0.1f), 0.08f, 0.05f, 5, kBark);
  b.Tube(Vec3(0.0f, 1.1f, 0.0f), Vec3(-0.5f, 1.55f, 0.15f), 0.08f, 0.05f, 5, kBark);
  b.Ball(Vec3(0.0f, 1.95f, 0.0f), Vec3(1.2f, 0.8f, 1.15f), 1, kLeafLight, 0.12f, 501);
  b.Ball(Vec3(0.6f, 1.75f, 0.45f), Vec3(0.6f, 0.5f, 0.55f), 1, kLeaf, 0.12f, 502);
  b.Ball(Vec3(-0.55f, 1.8f, -0.4f), Vec3(0.6f, 0.5f, 0.55f), 1, kLeaf, 0.12f, 503);
  b.Ball(Vec3(0.0f, 2.45f, -0.1f), Vec3(0.6f, 0.45f, 0.6f), 1, kLeafLight, 0.12f, 504);
  // Apples just proud of the crown's surface, where the camera sees them.
  const Vec3 apples[] = {{0.9f, 2.0f, 0.55f}, {-0.5f, 1.7f, 0.95f}, {0.2f, 2.5f, 0.62f}, {-1.05f, 2.05f, 0.25f},
                         {0.55f, 1.55f, -0.85f}, {1.1f, 1.6f, -0.3f}, {-0.3f, 2.6f, -0.5f}, {0.0f, 1.5f, 1.15f}};
  for (const Vec3& a : apples) b.Ball(a, Vec3(0.11f), 0, kApple);
  return b.Take();
}
PASTURE_REGISTER_MESH("Tree/3", BuildTree3);

}  // namespace
}  // namespace pasture::models
