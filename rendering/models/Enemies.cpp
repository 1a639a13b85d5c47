// The three predators, one per strength, apart in size, colour and outline:
// the weak one a small red fox with a huge white-tipped brush, the middle
// one a grey wolf with a ruff and yellow eyes, the strong one a big dark bear
// with a shoulder hump and round ears. All frown; none is gory. Each has a
// Mouth point in the prefab where a seized sheep hangs.
#include "rendering/models/AnimalParts.h"
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

namespace pasture::models {
namespace {

using namespace palette;

// The fox's main coat. The deeper orange below goes to the tail alone, so the brush stands apart
// from the body.
constexpr Rgba kFox = Hex(0xE0672A);
constexpr Rgba kFoxDeep = Hex(0xC9541F);
constexpr Rgba kFoxWhite = Hex(0xFBF3E6);
// Not only for the legs: the eye and ear calls in BuildFoxHead take it too, so a change here also
// shows on the head.
constexpr Rgba kFoxSock = Hex(0x2F2522);
constexpr Rgba kFoxEye = Hex(0xF2B233);

constexpr Rgba kWolf = Hex(0x8C9198);
constexpr Rgba kWolfDark = Hex(0x61666E);
constexpr Rgba kWolfLight = Hex(0xD3D5D8);
constexpr Rgba kWolfEye = Hex(0xF4C842);

constexpr Rgba kBear = Hex(0x5A3C2A);
constexpr Rgba kBearDark = Hex(0x46301F);
// Colours the insides of the ears as well as the snout.
constexpr Rgba kBearMuzzle = Hex(0xA9825E);
constexpr Rgba kClaw = Hex(0xE9DFC8);

// --- fox: body pivot 0.3 above the ground -----------------------------------

MeshData BuildFoxBody() {
  MeshBuilder b;
  // Shapes read the jitter as they are added and a new builder starts at 0, so this comes first; a
  // shape placed above it would keep one flat colour.
  b.SetFacetJitter(0.035f);
  // `under` belongs to the band that starts at its ring, so the pale belly runs from the second
  // ring to the fifth, z -0.18 to 0.17, while rump and neck stay orange. The last ring starts no
  // band; its colour only fills the end cap.
  b.Loft({Ring{{0.0f, 0.0f, -0.23f}, {0.05f, 0.05f}, kFox},
          Ring{{0.0f, 0.01f, -0.18f}, {0.085f, 0.085f}, kFox, kFoxWhite},
          Ring{{0.0f, 0.0f, -0.02f}, {0.078f, 0.08f}, kFox, kFoxWhite},
          Ring{{0.0f, 0.02f, 0.1f}, {0.085f, 0.095f}, kFox, kFoxWhite},
          Ring{{0.0f, 0.05f, 0.17f}, {0.065f, 0.075f}, kFox},
          Ring{{0.0f, 0.07f, 0.2f}, {0.035f, 0.04f}, kFox}},
         8);
  b.Tube(Vec3(0.0f, 0.04f, 0.13f), Vec3(0.0f, 0.1f, 0.18f), 0.06f, 0.05f, 7, kFox);
  // The chest patch reaches z 0.15 + 0.06 = 0.21, just past the last ring at 0.2, so white shows
  // in front. Seed 3 fixes which corners the lumps move.
  b.Ball(Vec3(0.0f, 0.0f, 0.15f), Vec3(0.065f, 0.08f, 0.06f), 1, kFoxWhite, 0.06f, 3);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fox/Body", BuildFoxBody);

// Modelled about the neck joint with the snout along +z. The snout's loft starts at z 0.05, inside
// the skull ball whose front is at 0.02 + 0.07 = 0.09, which hides its back cap; keep that overlap
// when moving either.
MeshData BuildFoxHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  b.Ball(Vec3(0.0f, 0.035f, 0.02f), Vec3(0.075f, 0.065f, 0.07f), 1, kFox);
  b.Loft({Ring{{0.0f, 0.025f, 0.05f}, {0.05f, 0.042f}, kFox},
          Ring{{0.0f, 0.012f, 0.13f}, {0.028f, 0.024f}, kFox},
          Ring{{0.0f, 0.005f, 0.175f}, {0.012f, 0.012f}, kFox}},
         6);
  // White cheeks and chin under the orange mask.
  b.Ball(Vec3(0.04f, 0.0f, 0.05f), Vec3(0.04f, 0.03f, 0.045f), 1, kFoxWhite);
  b.Ball(Vec3(-0.04f, 0.0f, 0.05f), Vec3(0.04f, 0.03f, 0.045f), 1, kFoxWhite);
  b.Ball(Vec3(0.0f, -0.005f, 0.1f), Vec3(0.025f, 0.015f, 0.05f), 1, kFoxWhite);
  // Asks for detail 1, but the widest radius, 0.013, is under Ball's limit of 0.03, so this comes
  // out as a plain icosahedron.
  b.Ball(Vec3(0.0f, 0.008f, 0.178f), Vec3(0.013f, 0.011f, 0.01f), 1, kNose);
  // The two eye calls, like the two ear calls, differ only in the sign of x and of the side
  // argument. Change them in pairs or the face turns lopsided.
  AddEye(b, Vec3(-0.035f, 0.05f, 0.075f), 0.014f, -1.0f, kFoxEye, kPupil, 1.0f, kFoxSock);
  AddEye(b, Vec3(0.035f, 0.05f, 0.075f), 0.014f, 1.0f, kFoxEye, kPupil, 1.0f, kFoxSock);
  AddPointedEar(b, Vec3(-0.04f, 0.075f, -0.01f), 0.07f, 0.1f, 0.02f, -1.0f, 16.0f, kFoxSock, kFoxWhite);
  AddPointedEar(b, Vec3(0.04f, 0.075f, -0.01f), 0.07f, 0.1f, 0.02f, 1.0f, 16.0f, kFoxSock, kFoxWhite);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fox/Head", BuildFoxHead);

// The brush: longer than the body, so a fox reads as a fox from any height.
MeshData BuildFoxTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Six points and six radii, one for each. The path starts at the origin, where the tail turns,
  // and swells to 0.085, the body's own greatest half-width, before narrowing to 0.01.
  AddTail(b, {{0.0f, 0.0f, 0.0f}, {0.0f, -0.03f, -0.07f}, {0.0f, -0.08f, -0.17f}, {0.0f, -0.1f, -0.28f},
              {0.0f, -0.08f, -0.38f}, {0.0f, -0.04f, -0.44f}},
          {0.03f, 0.06f, 0.085f, 0.08f, 0.055f, 0.01f}, kFoxDeep, kFoxWhite, 0.72f, 8);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fox/Tail", BuildFoxTail);

MeshData BuildFoxLeg() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  AddLeg(b, LegStyle{.length = 0.23f, .hipRadius = 0.034f, .footRadius = 0.022f, .upper = kFox, .lower = kFoxSock,
                     .sockFrom = 0.5f, .paw = kFoxSock});
  return b.Take();
}
PASTURE_REGISTER_MESH("Fox/Leg", BuildFoxLeg);

// Heights here count from the ground, not from the body pivot: 0.3 is that pivot's height. The
// last number repeats the leg length of 0.23, so new proportions for the fox need a change here
// too.
MeshData BuildFoxShadow() {
  return BuildShadowBlob(Vec3(0.0f, 0.3f, -0.05f), Vec3(0.08f, 0.09f, 0.25f), Vec3(0.0f, 0.43f, 0.24f), 0.08f, 0.23f);
}
PASTURE_REGISTER_MESH("Fox/ShadowCaster", BuildFoxShadow);

// --- wolf: body pivot 0.56 above the ground ----------------------------------

MeshData BuildWolfBody() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Runs from z -0.4 to 0.33, 0.73 long against the fox's 0.43. The chest is deepest at z 0.14,
  // where the belly drops to 0.02 - 0.18 = -0.16. Only the rump band has a dark back over
  // mid-grey.
  b.Loft({Ring{{0.0f, 0.02f, -0.4f}, {0.08f, 0.08f}, kWolfDark, kWolf},
          Ring{{0.0f, 0.03f, -0.33f}, {0.14f, 0.145f}, kWolf, kWolfLight},
          Ring{{0.0f, 0.0f, -0.08f}, {0.13f, 0.14f}, kWolf, kWolfLight},
          Ring{{0.0f, 0.02f, 0.14f}, {0.155f, 0.18f}, kWolf, kWolfLight},
          Ring{{0.0f, 0.06f, 0.28f}, {0.12f, 0.14f}, kWolf, kWolfLight},
          Ring{{0.0f, 0.1f, 0.33f}, {0.06f, 0.07f}, kWolf}},
         8);
  b.Tube(Vec3(0.0f, 0.06f, 0.2f), Vec3(0.0f, 0.14f, 0.3f), 0.1f, 0.085f, 7, kWolf);
  // The thick ruff round the neck.
  b.Ball(Vec3(0.0f, 0.07f, 0.25f), Vec3(0.15f, 0.16f, 0.12f), 1, kWolfLight, 0.09f, 7);
  return b.Take();
}
PASTURE_REGISTER_MESH("Wolf/Body", BuildWolfBody);

MeshData BuildWolfHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  b.Ball(Vec3(0.0f, 0.05f, 0.03f), Vec3(0.11f, 0.095f, 0.11f), 1, kWolf);
  b.Loft({Ring{{0.0f, 0.035f, 0.08f}, {0.07f, 0.06f}, kWolf},
          Ring{{0.0f, 0.015f, 0.19f}, {0.045f, 0.04f}, kWolf},
          Ring{{0.0f, 0.005f, 0.25f}, {0.03f, 0.028f}, kWolf}},
         7);
  // Sits low under the snout, so that only its lower part shows, as a pale jaw.
  b.Ball(Vec3(0.0f, -0.01f, 0.15f), Vec3(0.045f, 0.022f, 0.09f), 1, kWolfLight);
  b.Ball(Vec3(0.058f, 0.005f, 0.06f), Vec3(0.05f, 0.04f, 0.05f), 1, kWolfLight);
  b.Ball(Vec3(-0.058f, 0.005f, 0.06f), Vec3(0.05f, 0.04f, 0.05f), 1, kWolfLight);
  b.Ball(Vec3(0.0f, 0.012f, 0.255f), Vec3(0.022f, 0.018f, 0.016f), 1, kNose);
  AddEye(b, Vec3(-0.048f, 0.075f, 0.11f), 0.019f, -1.0f, kWolfEye, kPupil, 1.1f, kWolfDark);
  AddEye(b, Vec3(0.048f, 0.075f, 0.11f), 0.019f, 1.0f, kWolfEye, kPupil, 1.1f, kWolfDark);
  AddPointedEar(b, Vec3(-0.058f, 0.11f, -0.01f), 0.075f, 0.11f, 0.025f, -1.0f, 12.0f, kWolfDark, kWolfLight);
  AddPointedEar(b, Vec3(0.058f, 0.11f, -0.01f), 0.075f, 0.11f, 0.025f, 1.0f, 12.0f, kWolfDark, kWolfLight);
  return b.Take();
}
PASTURE_REGISTER_MESH("Wolf/Head", BuildWolfHead);

MeshData BuildWolfTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Drops 0.42 but goes back no further than 0.18, so the tail hangs where the fox's trails
  // behind. The last point comes forward again, which curls the tip.
  AddTail(b, {{0.0f, 0.0f, 0.0f}, {0.0f, -0.07f, -0.1f}, {0.0f, -0.2f, -0.17f}, {0.0f, -0.33f, -0.18f},
              {0.0f, -0.42f, -0.14f}},
          {0.045f, 0.075f, 0.08f, 0.06f, 0.015f}, kWolf, kWolfDark, 0.74f, 8);
  return b.Take();
}
PASTURE_REGISTER_MESH("Wolf/Tail", BuildWolfTail);

MeshData BuildWolfLegFront() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  AddLeg(b, LegStyle{.length = 0.43f, .hipRadius = 0.055f, .footRadius = 0.037f, .upper = kWolf, .lower = kWolfLight,
                     .sockFrom = 0.7f, .paw = kWolfLight});
  return b.Take();
}
PASTURE_REGISTER_MESH("Wolf/LegFront", BuildWolfLegFront);

// Differs from BuildWolfLegFront only in setting `thigh`; change the shared numbers in both.
MeshData BuildWolfLegBack() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  AddLeg(b, LegStyle{.length = 0.43f, .hipRadius = 0.055f, .footRadius = 0.037f, .thigh = 0.03f, .upper = kWolf,
                     .lower = kWolfLight, .sockFrom = 0.7f, .paw = kWolfLight});
  return b.Take();
}
PASTURE_REGISTER_MESH("Wolf/LegBack", BuildWolfLegBack);

// Measured from the ground like the fox's, with the leg length 0.43 repeated at the end.
MeshData BuildWolfShadow() {
  return BuildShadowBlob(Vec3(0.0f, 0.57f, -0.03f), Vec3(0.15f, 0.17f, 0.38f), Vec3(0.0f, 0.75f, 0.38f), 0.11f, 0.43f);
}
PASTURE_REGISTER_MESH("Wolf/ShadowCaster", BuildWolfShadow);

// --- bear: body pivot 0.72 above the ground -----------------------------------

MeshData BuildBearBody() {
  MeshBuilder b;
  // The ring at z 0.1 makes the hump: its top is at 0.12 + 0.42 = 0.54, against 0.36 behind and
  // 0.42 ahead. Its centre is raised along with its height, so the belly stays nearly level, at
  // -0.30 after -0.32.
  b.SetFacetJitter(0.04f);
  // The hump over the shoulders gives the bear its outline from above.
  b.Loft({Ring{{0.0f, 0.0f, -0.6f}, {0.16f, 0.16f}, kBear},
          Ring{{0.0f, 0.02f, -0.52f}, {0.3f, 0.3f}, kBear},
          Ring{{0.0f, 0.02f, -0.22f}, {0.34f, 0.34f}, kBear},
          Ring{{0.0f, 0.12f, 0.1f}, {0.36f, 0.42f}, kBear},
          Ring{{0.0f, 0.1f, 0.36f}, {0.3f, 0.32f}, kBear},
          Ring{{0.0f, 0.1f, 0.5f}, {0.15f, 0.16f}, kBear}},
         9);
  return b.Take();
}
PASTURE_REGISTER_MESH("Bear/Body", BuildBearBody);

MeshData BuildBearHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  b.Ball(Vec3(0.0f, 0.05f, 0.05f), Vec3(0.2f, 0.18f, 0.19f), 1, kBear);
  b.Loft({Ring{{0.0f, 0.0f, 0.14f}, {0.11f, 0.095f}, kBearMuzzle},
          Ring{{0.0f, -0.02f, 0.25f}, {0.085f, 0.07f}, kBearMuzzle},
          Ring{{0.0f, -0.025f, 0.29f}, {0.055f, 0.045f}, kBearMuzzle}},
         8);
  b.Ball(Vec3(0.0f, 0.005f, 0.29f), Vec3(0.045f, 0.032f, 0.028f), 1, kNose);
  // Passes the pupil's colour where the fox and wolf pass a bright one, so the bear's eyes stay
  // dark.
  AddEye(b, Vec3(-0.085f, 0.1f, 0.2f), 0.025f, -1.0f, kPupil, kPupil, 1.2f, kBearDark);
  AddEye(b, Vec3(0.085f, 0.1f, 0.2f), 0.025f, 1.0f, kPupil, kPupil, 1.2f, kBearDark);
  // Round ears, the bear's second tell-tale.
  for (float side : {-1.0f, 1.0f}) {
    b.Ball(Vec3(0.14f * side, 0.2f, -0.02f), Vec3(0.07f, 0.07f, 0.035f), 1, kBear);
    // The inner ear's front is at 0.008 + 0.012 = 0.02, only 0.005 ahead of the outer ear's -0.02
    // + 0.035 = 0.015. Set it further back and it sinks out of sight.
    b.Ball(Vec3(0.14f * side, 0.195f, 0.008f), Vec3(0.04f, 0.04f, 0.012f), 1, kBearMuzzle);
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Bear/Head", BuildBearHead);

MeshData BuildBearTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Spans about z -0.09 to 0.03, so the pivot lies inside the ball and a turn hardly shifts it.
  b.Ball(Vec3(0.0f, 0.0f, -0.03f), Vec3(0.07f, 0.07f, 0.06f), 1, kBearDark, 0.08f, 9);
  return b.Take();
}
PASTURE_REGISTER_MESH("Bear/Tail", BuildBearTail);

MeshData BuildBearLeg() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  AddLeg(b, LegStyle{.length = 0.5f, .hipRadius = 0.12f, .footRadius = 0.085f, .upper = kBear, .lower = kBearDark,
                     .sockFrom = 0.6f, .paw = kBearDark});
  for (float x : {-0.045f, 0.0f, 0.045f}) {
    // The turn of 80 degrees about x lays the cone's +y axis almost flat along +z, so the claws
    // point forward and slightly up. Each Push needs its Pop, or the next claw would be placed in
    // the turned frame of the last.
    b.Push(Vec3(x, -0.485f, 0.12f), Vec3(80.0f, 0.0f, 0.0f));
    // The radius of 0 closes the tip to a point; the open base gets a flat cap from Lathe.
    b.Lathe({{0.018f, 0.0f}, {0.0f, 0.045f}}, 5, kClaw);
    b.Pop();
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Bear/Leg", BuildBearLeg);

// Follows the body's widest half-width, 0.36, and the leg length, 0.5; keep them in step.
MeshData BuildBearShadow() {
  return BuildShadowBlob(Vec3(0.0f, 0.75f, -0.04f), Vec3(0.36f, 0.38f, 0.58f), Vec3(0.0f, 0.9f, 0.62f), 0.2f, 0.5f);
}
PASTURE_REGISTER_MESH("Bear/ShadowCaster", BuildBearShadow);

}  // namespace
}  // namespace pasture::models
