// The shepherd: a round-faced old man with a white beard and rosy cheeks, a
// wide straw hat, a cream tunic under a terracotta cloak, and his crook. The
// cloak's warm red is the one colour in the meadow that means "him".
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <cmath>
#include <vector>

namespace pasture::models {
namespace {

using namespace palette;

constexpr Rgba kSkin = Hex(0xF2C6A0);
constexpr Rgba kCheek = Hex(0xEE9C8C);
constexpr Rgba kBeard = Hex(0xF3EFE7);
constexpr Rgba kTunic = Hex(0x7295BA);
constexpr Rgba kTunicDark = Hex(0x5F7FA3);
constexpr Rgba kCloak = Hex(0xC0573C);
constexpr Rgba kCloakInside = Hex(0x94412E);
constexpr Rgba kTrousers = Hex(0x7B5A3E);
constexpr Rgba kBoot = Hex(0x4D3526);
constexpr Rgba kBelt = Hex(0x6A4630);
constexpr Rgba kStraw = Hex(0xE8C878);
constexpr Rgba kStrawDark = Hex(0xD2AE5E);
constexpr Rgba kHatBand = Hex(0x8E3B2E);
constexpr Rgba kCrook = Hex(0xC69561);

// Body part: pivot at the hips, 0.7 above the ground; shoulders at 0.4.
MeshData BuildBody() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  // Tunic from the skirt's hem up to the neck.
  b.Lathe({{0.19f, -0.2f}, {0.17f, -0.02f}, {0.155f, 0.12f}, {0.18f, 0.3f}, {0.18f, 0.38f}, {0.12f, 0.46f},
           {0.06f, 0.5f}},
          8, kTunic);
  b.Lathe({{0.171f, -0.03f}, {0.166f, 0.04f}}, 8, kBelt);
  b.Box(Vec3(0.0f, 0.005f, 0.168f), Vec3(0.07f, 0.06f, 0.02f), kStrawDark, 0.01f);
  // The cloak: a shell hanging from the shoulders, thick enough to read
  // from above.
  const int steps = 6;
  // Round the back only, clear of the arms that swing at the sides.
  const float from = -65.0f * quat::kDegToRad;
  const float to = 65.0f * quat::kDegToRad;
  struct Level {
    float y;
    float r;
  };
  const Level levels[] = {{0.42f, 0.2f}, {0.36f, 0.24f}, {0.15f, 0.25f}, {-0.1f, 0.27f}, {-0.32f, 0.29f}};
  const float thick = 0.025f;
  auto at = [&](const Level& l, int i, float extra) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    // Angle 0 points to the back (-z); the opening faces +z.
    return Vec3(std::sin(a) * (l.r + extra), l.y, -std::cos(a) * (l.r + extra));
  };
  for (std::size_t k = 0; k + 1 < std::size(levels); ++k) {
    for (int i = 0; i < steps; ++i) {
      const Rgba outside = Shade(kCloak, 1.0f - 0.04f * static_cast<float>(k % 2));
      b.Quad(at(levels[k], i, thick), at(levels[k], i + 1, thick), at(levels[k + 1], i + 1, thick),
             at(levels[k + 1], i, thick), outside);
      b.Quad(at(levels[k], i + 1, 0.0f), at(levels[k], i, 0.0f), at(levels[k + 1], i, 0.0f),
             at(levels[k + 1], i + 1, 0.0f), kCloakInside);
    }
    // The cloak's front edges and hem.
    b.Quad(at(levels[k], 0, 0.0f), at(levels[k], 0, thick), at(levels[k + 1], 0, thick), at(levels[k + 1], 0, 0.0f),
           kCloakInside);
    b.Quad(at(levels[k], steps, thick), at(levels[k], steps, 0.0f), at(levels[k + 1], steps, 0.0f),
           at(levels[k + 1], steps, thick), kCloakInside);
  }
  const Level& hem = levels[std::size(levels) - 1];
  for (int i = 0; i < steps; ++i) {
    b.Quad(at(hem, i + 1, 0.0f), at(hem, i, 0.0f), at(hem, i, thick), at(hem, i + 1, thick), kCloakInside);
  }
  // The mantle over the shoulders carries the cloak's red round to the front.
  b.Lathe({{0.29f, 0.3f}, {0.305f, 0.36f}, {0.26f, 0.43f}, {0.1f, 0.52f}}, 10, kCloak);
  b.Ball(Vec3(0.0f, 0.45f, 0.2f), Vec3(0.03f), 1, kStraw);
  return b.Take();
}
PASTURE_REGISTER_MESH("Shepherd/Body", BuildBody);

// Head part: pivot at the neck. A big head keeps his face readable from the
// game's high camera.
MeshData BuildHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.025f);
  b.Push(Vec3(0.0f), Vec3(0.0f), Vec3(1.25f));
  b.Ball(Vec3(0.0f, 0.15f, 0.0f), Vec3(0.135f, 0.145f, 0.13f), 1, kSkin);
  b.Ball(Vec3(0.0f, 0.14f, 0.132f), Vec3(0.032f, 0.03f, 0.03f), 1, Shade(kSkin, 0.95f));
  // Small dark eyes with a glint, rosy cheeks, bushy white brows.
  for (float side : {-1.0f, 1.0f}) {
    b.Ball(Vec3(0.05f * side, 0.175f, 0.118f), Vec3(0.016f, 0.02f, 0.012f), 1, kPupil);
    b.Ball(Vec3(0.054f * side, 0.182f, 0.128f), Vec3(0.005f), 0, kEyeWhite);
    b.Ball(Vec3(0.085f * side, 0.12f, 0.1f), Vec3(0.03f, 0.022f, 0.02f), 1, kCheek);
    b.Push(Vec3(0.052f * side, 0.212f, 0.112f), Vec3(0.0f, 0.0f, -12.0f * side));
    b.Box(Vec3(0.0f), Vec3(0.05f, 0.016f, 0.02f), kBeard, 0.005f);
    b.Pop();
  }
  // Beard and moustache, lumpy like the fleece he tends.
  b.Ball(Vec3(0.0f, 0.05f, 0.075f), Vec3(0.115f, 0.11f, 0.075f), 1, kBeard, 0.08f, 21);
  b.Ball(Vec3(0.0f, -0.02f, 0.07f), Vec3(0.07f, 0.08f, 0.06f), 1, kBeard, 0.08f, 22);
  b.Ball(Vec3(0.035f, 0.108f, 0.125f), Vec3(0.04f, 0.018f, 0.02f), 1, kBeard);
  b.Ball(Vec3(-0.035f, 0.108f, 0.125f), Vec3(0.04f, 0.018f, 0.02f), 1, kBeard);
  // Hair under the hat at the back and sides.
  b.Ball(Vec3(0.0f, 0.17f, -0.045f), Vec3(0.13f, 0.09f, 0.1f), 1, kBeard, 0.05f, 23);
  // The straw hat: a brim drooping a little at the edge, crown and band.
  b.Lathe({{0.13f, 0.255f}, {0.31f, 0.232f}, {0.316f, 0.25f}, {0.14f, 0.285f}, {0.135f, 0.33f}, {0.125f, 0.39f},
           {0.09f, 0.42f}, {0.0f, 0.425f}},
          12, kStraw);
  b.Lathe({{0.144f, 0.282f}, {0.14f, 0.325f}}, 12, kHatBand);
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("Shepherd/Head", BuildHead);

// Arms: pivot at the shoulder, hanging down; a mitten of a hand at the end.
MeshData BuildArm(float side) {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Loft({Ring{{0.0f, 0.0f, 0.0f}, {0.062f, 0.062f}, kTunic},
          Ring{{0.01f * side, -0.2f, 0.0f}, {0.055f, 0.055f}, kTunic},
          Ring{{0.015f * side, -0.33f, 0.01f}, {0.052f, 0.052f}, kTunic},
          Ring{{0.015f * side, -0.37f, 0.012f}, {0.05f, 0.05f}, kTunicDark}},
         7);
  b.Ball(Vec3(0.015f * side, -0.42f, 0.015f), Vec3(0.052f, 0.058f, 0.052f), 1, kSkin);
  return b.Take();
}
MeshData BuildArmL() { return BuildArm(-1.0f); }
MeshData BuildArmR() { return BuildArm(1.0f); }
PASTURE_REGISTER_MESH("Shepherd/ArmL", BuildArmL);
PASTURE_REGISTER_MESH("Shepherd/ArmR", BuildArmR);

// Legs: pivot at the hip, trousers down to a boot on the ground.
MeshData BuildLeg() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Loft({Ring{{0.0f, 0.0f, 0.0f}, {0.08f, 0.08f}, kTrousers},
          Ring{{0.0f, -0.32f, 0.0f}, {0.07f, 0.07f}, kTrousers},
          Ring{{0.0f, -0.58f, 0.0f}, {0.062f, 0.062f}, kTrousers}},
         7);
  b.Lathe({{0.07f, -0.7f}, {0.073f, -0.6f}, {0.068f, -0.56f}, {0.0f, -0.55f}}, 7, kBoot);
  b.Box(Vec3(0.0f, -0.66f, 0.06f), Vec3(0.13f, 0.08f, 0.14f), kBoot, 0.03f);
  return b.Take();
}
PASTURE_REGISTER_MESH("Shepherd/Leg", BuildLeg);

// The crook: pivot in the hand, the staff reaching down to the ground and up
// past the head to its hook.
MeshData BuildCrook() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  b.Tube(Vec3(0.0f, -0.67f, 0.0f), Vec3(0.0f, 0.88f, 0.0f), 0.022f, 0.02f, 6, kCrook);
  // The hook curls forward over the top.
  std::vector<Ring> hook;
  const float R = 0.085f;
  for (int i = 0; i <= 8; ++i) {
    const float a = 3.4f * static_cast<float>(i) / 8.0f;
    hook.push_back(Ring{Vec3(0.0f, 0.88f + std::sin(a) * R, R - std::cos(a) * R), {0.02f, 0.02f}, kCrook});
  }
  b.Loft(hook, 6);
  b.Ball(Vec3(0.0f, 0.88f + std::sin(3.4f) * R, R - std::cos(3.4f) * R), Vec3(0.024f), 0, Shade(kCrook, 0.85f));
  return b.Take();
}
PASTURE_REGISTER_MESH("Shepherd/Crook", BuildCrook);

MeshData BuildShadowCaster() {
  MeshBuilder b;
  const Rgba white{};
  b.Lathe({{0.2f, 0.0f}, {0.24f, 0.5f}, {0.3f, 1.1f}, {0.12f, 1.22f}}, 6, white);
  b.Ball(Vec3(0.0f, 1.44f, 0.0f), Vec3(0.18f), 0, white);
  b.Lathe({{0.38f, 1.53f}, {0.16f, 1.58f}, {0.0f, 1.76f}}, 6, white);
  return b.Take();
}
PASTURE_REGISTER_MESH("Shepherd/ShadowCaster", BuildShadowCaster);

}  // namespace
}  // namespace pasture::models
