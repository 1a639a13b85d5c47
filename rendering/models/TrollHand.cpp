// The troll's hand: a giant right hand of mossy green-grey stone, palm down
// with the fingers along +z, big enough (about 6 across with the thumb) to
// cover a knot of sheep. Palm, thumb and three fingers are separate parts so
// the strike can curl and spread them.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <vector>

namespace pasture::models {
namespace {

using namespace palette;

constexpr Rgba kTroll = Hex(0x7E8C74);
constexpr Rgba kTrollDark = Hex(0x647160);
constexpr Rgba kTrollLight = Hex(0x98A58B);
constexpr Rgba kNail = Hex(0xD4C590);
constexpr Rgba kTrollMoss = Hex(0x76945A);

// Hand part: pivot at the wrist end of the palm, at the palm's mid-height;
// the palm reaches 3 forward and its underside touches the ground at y -0.55.
MeshData BuildPalm() {
  MeshBuilder b;
  b.SetFacetJitter(0.07f);
  b.Loft({Ring{{0.0f, 0.05f, -0.1f}, {1.25f, 0.5f}, kTroll, kTrollDark},
          Ring{{0.0f, 0.05f, 0.5f}, {1.55f, 0.56f}, kTroll, kTrollDark},
          Ring{{0.0f, 0.02f, 1.7f}, {1.75f, 0.56f}, kTroll, kTrollDark},
          Ring{{0.0f, 0.0f, 2.7f}, {1.7f, 0.48f}, kTroll, kTrollDark},
          Ring{{0.0f, -0.02f, 3.05f}, {1.35f, 0.32f}, kTroll, kTrollDark}},
         9);
  // Knuckles standing up at the fingers' roots.
  for (float x : {-1.1f, 0.0f, 1.1f}) {
    b.Ball(Vec3(x, 0.36f, 2.75f), Vec3(0.42f, 0.28f, 0.36f), 1, kTrollLight, 0.1f, static_cast<std::uint32_t>(x * 10 + 40));
  }
  // The forearm rising back and up out of the picture, with a stone cuff.
  b.Loft({Ring{{0.0f, 0.1f, 0.2f}, {1.05f, 0.55f}, kTroll, kTrollDark},
          Ring{{0.0f, 0.5f, -0.9f}, {1.0f, 0.72f}, kTroll, kTrollDark},
          Ring{{0.0f, 1.6f, -2.2f}, {1.05f, 0.85f}, kTroll, kTrollDark},
          Ring{{0.0f, 3.0f, -3.3f}, {1.15f, 0.95f}, kTroll}},
         9);
  b.Loft({Ring{{0.0f, 0.85f, -1.35f}, {1.12f, 0.86f}, kStoneDark}, Ring{{0.0f, 1.15f, -1.7f}, {1.14f, 0.9f}, kStoneDark}},
         9);
  // Cushions of moss on the back of the hand, and stony warts.
  struct Cushion {
    Vec3 at;
    float r;
  };
  const Cushion moss[] = {{{-0.5f, 0.5f, 1.3f}, 0.3f},  {{-0.15f, 0.5f, 1.5f}, 0.22f}, {{-0.7f, 0.48f, 1.65f}, 0.2f},
                          {{0.65f, 0.52f, 0.55f}, 0.22f}, {{0.85f, 0.5f, 0.8f}, 0.15f}};
  std::uint32_t seed = 70;
  for (const Cushion& c : moss) b.Ball(c.at, Vec3(c.r, c.r * 0.55f, c.r), 0, kTrollMoss, 0.25f, ++seed);
  b.Ball(Vec3(0.9f, 0.5f, 1.9f), Vec3(0.18f, 0.12f, 0.18f), 0, kTrollLight, 0.1f, 9);
  b.Ball(Vec3(-1.0f, 0.45f, 0.5f), Vec3(0.15f, 0.1f, 0.15f), 0, kTrollLight, 0.1f, 10);
  return b.Take();
}
PASTURE_REGISTER_MESH("TrollHand/Palm", BuildPalm);

// A finger from its knuckle pivot along +z: two stony joints, slightly bent
// down to rest on the ground, with a yellowed nail.
MeshData BuildFinger(float length, float radius, std::uint32_t seed) {
  MeshBuilder b;
  b.SetFacetJitter(0.07f);
  const float l = length;
  const float r = radius;
  b.Loft({Ring{{0.0f, 0.0f, -0.2f}, {r * 1.05f, r}, kTroll, kTrollDark},
          Ring{{0.0f, 0.0f, l * 0.45f}, {r * 0.95f, r * 0.9f}, kTroll, kTrollDark},
          Ring{{0.0f, -0.05f * l, l * 0.55f}, {r * 0.98f, r * 0.92f}, kTrollLight, kTrollDark},
          Ring{{0.0f, -0.12f * l, l * 0.9f}, {r * 0.82f, r * 0.75f}, kTroll, kTrollDark},
          Ring{{0.0f, -0.16f * l, l}, {r * 0.45f, r * 0.4f}, kTroll, kTrollDark}},
         8);
  b.Ball(Vec3(0.0f, -0.05f * l, l * 0.5f), Vec3(r * 1.05f, r * 0.95f, r * 0.7f), 1, kTrollLight, 0.08f, seed);
  b.Push(Vec3(0.0f, -0.11f * l + r * 0.62f, l * 0.86f), Vec3(-14.0f, 0.0f, 0.0f));
  b.Box(Vec3(0.0f), Vec3(r * 1.1f, r * 0.25f, r * 1.0f), kNail, r * 0.1f);
  b.Pop();
  return b.Take();
}
MeshData BuildFinger1() { return BuildFinger(2.3f, 0.42f, 11); }
MeshData BuildFinger2() { return BuildFinger(2.6f, 0.45f, 12); }
MeshData BuildFinger3() { return BuildFinger(2.1f, 0.4f, 13); }
PASTURE_REGISTER_MESH("TrollHand/Finger1", BuildFinger1);
PASTURE_REGISTER_MESH("TrollHand/Finger2", BuildFinger2);
PASTURE_REGISTER_MESH("TrollHand/Finger3", BuildFinger3);

// The thumb, on the left of a right hand seen from above: pivot at its root,
// pointing forward and out to -x.
MeshData BuildThumb() {
  MeshBuilder b;
  b.SetFacetJitter(0.07f);
  b.Push(Vec3(0.0f), Vec3(0.0f, -42.0f, 0.0f));
  b.Append(BuildFinger(2.0f, 0.52f, 14));
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("TrollHand/Thumb", BuildThumb);

}  // namespace
}  // namespace pasture::models
