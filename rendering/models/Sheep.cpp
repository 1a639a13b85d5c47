// The sheep: a cloud of cream fleece on four dark legs, with a dark friendly
// face. Two renderers in the prefab gather the pieces: the fleece (body, tail,
// the woolly cap) and the skin (face, ears, eyes, legs), so that a dying sheep
// swaps and fades just those two materials.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

namespace pasture::models {
namespace {

using namespace palette;

// The body's bounding ellipsoid, in the Body part's space (pivot at the
// body's centre, 0.41 above the ground). The puffs sit on its surface.
constexpr Vec3 kFleeceRadii{0.27f, 0.22f, 0.34f};

MeshData BuildFleece() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  b.Ball(Vec3(0.0f, 0.02f, 0.0f), kFleeceRadii, 1, kFleece, 0.05f, 3);
  // Puffs around the top and flanks give the cloud outline the player knows
  // a sheep by; none hangs low enough to hide the legs.
  struct Puff {
    Vec3 at;
    float r;
  };
  const Puff puffs[] = {
      {{0.0f, 0.2f, 0.12f}, 0.13f},    {{0.0f, 0.21f, -0.1f}, 0.14f},   {{0.15f, 0.13f, 0.02f}, 0.13f},
      {{-0.15f, 0.13f, 0.02f}, 0.13f}, {{0.14f, 0.1f, -0.2f}, 0.12f},   {{-0.14f, 0.1f, -0.2f}, 0.12f},
      {{0.13f, 0.1f, 0.2f}, 0.11f},    {{-0.13f, 0.1f, 0.2f}, 0.11f},   {{0.0f, 0.08f, -0.26f}, 0.12f},
      {{0.2f, -0.04f, -0.06f}, 0.11f}, {{-0.2f, -0.04f, -0.06f}, 0.11f}, {{0.0f, 0.12f, 0.26f}, 0.11f},
  };
  // The puffs on top, which the game's camera sees most, are rounder; the
  // low ones at the sides get by with fewer facets.
  std::uint32_t seed = 10;
  for (const Puff& p : puffs) {
    const int detail = p.at.y >= 0.12f ? 1 : 0;
    b.Ball(p.at, Vec3(p.r, p.r * 0.9f, p.r), detail, Mix(kFleece, kFleeceShade, Hash01(seed) * 0.5f), 0.06f, seed);
    ++seed;
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Fleece", BuildFleece);

MeshData BuildTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  b.Ball(Vec3(0.0f, -0.03f, -0.03f), Vec3(0.065f, 0.075f, 0.055f), 1, kFleece, 0.06f, 41);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Tail", BuildTail);

// The woolly cap on the head belongs to the fleece renderer.
MeshData BuildHeadWool() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  b.Ball(Vec3(0.0f, 0.085f, 0.0f), Vec3(0.095f, 0.06f, 0.085f), 1, kFleece, 0.08f, 51);
  b.Ball(Vec3(0.0f, 0.1f, 0.06f), Vec3(0.055f, 0.045f, 0.05f), 0, kFleece, 0.08f, 52);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/HeadWool", BuildHeadWool);

// Head part: pivot at the neck, the face reaching forward along +z.
MeshData BuildFace() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  const Rgba muzzle = Shade(kSheepFace, 1.12f);
  b.Loft({Ring{{0.0f, 0.01f, -0.05f}, {0.08f, 0.085f}, kSheepFace},
          Ring{{0.0f, 0.02f, 0.0f}, {0.108f, 0.115f}, kSheepFace},
          Ring{{0.0f, 0.01f, 0.09f}, {0.103f, 0.108f}, kSheepFace},
          Ring{{0.0f, -0.025f, 0.17f}, {0.078f, 0.08f}, muzzle},
          Ring{{0.0f, -0.04f, 0.225f}, {0.056f, 0.056f}, muzzle},
          Ring{{0.0f, -0.045f, 0.24f}, {0.032f, 0.032f}, muzzle}},
         8);
  // Nostrils and a small smile read from the game's camera height.
  b.Ball(Vec3(0.024f, -0.028f, 0.238f), Vec3(0.013f, 0.011f, 0.008f), 0, kNose);
  b.Ball(Vec3(-0.024f, -0.028f, 0.238f), Vec3(0.013f, 0.011f, 0.008f), 0, kNose);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Face", BuildFace);

// Ears: pivot at the base on the side of the head, pointing out along -x
// (left) or +x (right) and drooping a little.
MeshData BuildEar(float side) {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Push(Vec3(0.0f), Vec3(0.0f, 0.0f, -25.0f * side));
  b.Ball(Vec3(0.06f * side, 0.0f, 0.0f), Vec3(0.065f, 0.018f, 0.034f), 1, kSheepFace);
  b.Ball(Vec3(0.062f * side, 0.002f, 0.014f), Vec3(0.045f, 0.012f, 0.022f), 0, kPink);
  b.Pop();
  return b.Take();
}
MeshData BuildEarL() { return BuildEar(-1.0f); }
MeshData BuildEarR() { return BuildEar(1.0f); }
PASTURE_REGISTER_MESH("Sheep/EarL", BuildEarL);
PASTURE_REGISTER_MESH("Sheep/EarR", BuildEarR);

// Eyes: pivot at the eye's centre (a blink squashes it along y); the pupil
// looks forward and a little outward.
MeshData BuildEye(float side) {
  MeshBuilder b;
  b.Ball(Vec3(0.0f), Vec3(0.03f), 1, kEyeWhite);
  b.Ball(Vec3(0.011f * side, 0.004f, 0.019f), Vec3(0.018f), 0, kPupil);
  b.Ball(Vec3(0.013f * side, 0.013f, 0.031f), Vec3(0.005f), 0, kEyeWhite);
  return b.Take();
}
MeshData BuildEyeL() { return BuildEye(-1.0f); }
MeshData BuildEyeR() { return BuildEye(1.0f); }
PASTURE_REGISTER_MESH("Sheep/EyeL", BuildEyeL);
PASTURE_REGISTER_MESH("Sheep/EyeR", BuildEyeR);

// Legs: pivot at the hip inside the fleece, hanging 0.27 down to the ground.
MeshData BuildLeg() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Loft({Ring{{0.0f, 0.0f, 0.0f}, {0.052f, 0.052f}, kSheepFace},
          Ring{{0.0f, -0.18f, 0.0f}, {0.042f, 0.042f}, kSheepFace},
          Ring{{0.0f, -0.215f, 0.004f}, {0.046f, 0.046f}, kHoof},
          Ring{{0.0f, -0.27f, 0.008f}, {0.05f, 0.05f}, kHoof}},
         6);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Leg", BuildLeg);

// --- far away ----------------------------------------------------------------
// The same pieces in a few facets each, drawn where a sheep is a few dozen
// pixels tall: the cloud outline, the dark face and legs still read, at
// about a fifth of the triangles.

MeshData BuildFleeceFar() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  b.Ball(Vec3(0.0f, 0.03f, 0.0f), kFleeceRadii * 1.04f, 0, kFleece, 0.05f, 3);
  struct Puff {
    Vec3 at;
    float r;
  };
  const Puff puffs[] = {{{0.0f, 0.2f, 0.12f}, 0.14f},   {{0.0f, 0.21f, -0.1f}, 0.14f}, {{0.15f, 0.13f, 0.02f}, 0.14f},
                        {{-0.15f, 0.13f, 0.02f}, 0.14f}, {{0.14f, 0.1f, -0.2f}, 0.13f}, {{-0.14f, 0.1f, -0.2f}, 0.13f},
                        {{0.0f, 0.08f, -0.26f}, 0.12f},  {{0.0f, 0.12f, 0.26f}, 0.11f}};
  std::uint32_t seed = 10;
  for (const Puff& p : puffs) {
    b.Ball(p.at, Vec3(p.r, p.r * 0.9f, p.r), 0, Mix(kFleece, kFleeceShade, Hash01(seed) * 0.5f), 0.06f, seed);
    ++seed;
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Fleece@Far", BuildFleeceFar);

MeshData BuildTailFar() {
  MeshBuilder b;
  b.Ball(Vec3(0.0f, -0.03f, -0.03f), Vec3(0.065f, 0.075f, 0.055f), 0, kFleece);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Tail@Far", BuildTailFar);

MeshData BuildHeadWoolFar() {
  MeshBuilder b;
  b.Ball(Vec3(0.0f, 0.09f, 0.02f), Vec3(0.095f, 0.065f, 0.1f), 0, kFleece);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/HeadWool@Far", BuildHeadWoolFar);

MeshData BuildFaceFar() {
  MeshBuilder b;
  const Rgba muzzle = Shade(kSheepFace, 1.12f);
  b.Loft({Ring{{0.0f, 0.01f, -0.05f}, {0.08f, 0.085f}, kSheepFace},
          Ring{{0.0f, 0.02f, 0.04f}, {0.108f, 0.115f}, kSheepFace},
          Ring{{0.0f, -0.035f, 0.2f}, {0.065f, 0.066f}, muzzle},
          Ring{{0.0f, -0.045f, 0.24f}, {0.032f, 0.032f}, muzzle}},
         5);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Face@Far", BuildFaceFar);

MeshData BuildEarFar(float side) {
  MeshBuilder b;
  b.Push(Vec3(0.0f), Vec3(0.0f, 0.0f, -25.0f * side));
  b.Ball(Vec3(0.06f * side, 0.0f, 0.0f), Vec3(0.065f, 0.018f, 0.034f), 0, kSheepFace);
  b.Pop();
  return b.Take();
}
MeshData BuildEarLFar() { return BuildEarFar(-1.0f); }
MeshData BuildEarRFar() { return BuildEarFar(1.0f); }
PASTURE_REGISTER_MESH("Sheep/EarL@Far", BuildEarLFar);
PASTURE_REGISTER_MESH("Sheep/EarR@Far", BuildEarRFar);

// An eye is under a pixel far away: a dark dot is all that is left of it.
MeshData BuildEyeFar(float side) {
  MeshBuilder b;
  b.Ball(Vec3(0.011f * side, 0.004f, 0.012f), Vec3(0.026f), 0, kPupil);
  return b.Take();
}
MeshData BuildEyeLFar() { return BuildEyeFar(-1.0f); }
MeshData BuildEyeRFar() { return BuildEyeFar(1.0f); }
PASTURE_REGISTER_MESH("Sheep/EyeL@Far", BuildEyeLFar);
PASTURE_REGISTER_MESH("Sheep/EyeR@Far", BuildEyeRFar);

MeshData BuildLegFar() {
  MeshBuilder b;
  b.Loft({Ring{{0.0f, 0.0f, 0.0f}, {0.052f, 0.052f}, kSheepFace},
          Ring{{0.0f, -0.2f, 0.0f}, {0.044f, 0.044f}, kHoof},
          Ring{{0.0f, -0.27f, 0.008f}, {0.05f, 0.05f}, kHoof}},
         4);
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/Leg@Far", BuildLegFar);

// Cast in place of the model at the middle graphics levels: one cheap blob.
MeshData BuildShadowCaster() {
  MeshBuilder b;
  b.Ball(Vec3(0.0f, 0.46f, -0.03f), Vec3(0.3f, 0.24f, 0.38f), 0, Rgba{});
  b.Ball(Vec3(0.0f, 0.52f, 0.36f), Vec3(0.1f, 0.11f, 0.13f), 0, Rgba{});
  b.Box(Vec3(0.0f, 0.15f, 0.0f), Vec3(0.28f, 0.3f, 0.44f), Rgba{});
  return b.Take();
}
PASTURE_REGISTER_MESH("Sheep/ShadowCaster", BuildShadowCaster);

}  // namespace
}  // namespace pasture::models
