// The two sheep dogs, told apart at a glance: a tall black-and-white collie
// with a white ruff and a long plumed tail, and a low tan corgi with short
// legs, big upright ears and a stub tail. Each part is modelled in its own
// space (pivot at its joint), as the prefabs place them.
#include "rendering/models/AnimalParts.h"
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

namespace pasture::models {
namespace {

using namespace palette;

constexpr Rgba kCollieBlack = Hex(0x2C2A2F);
constexpr Rgba kCollieWhite = Hex(0xF7F4EC);
constexpr Rgba kCollieTan = Hex(0xC98A4B);
constexpr Rgba kCorgiTan = Hex(0xDB8C45);
constexpr Rgba kCorgiCream = Hex(0xFBF1DF);
// Iris colour of both dogs.
constexpr Rgba kDogEye = Hex(0x3A2418);

// --- collie: body pivot 0.36 above the ground ------------------------------

MeshData BuildCollieBody() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  // The rings run from rump to chest along z. Their centres climb from y = 0 to 0.08 at the front,
  // so the trunk rises to meet the neck.
  b.Loft({Ring{{0.0f, 0.0f, -0.29f}, {0.06f, 0.06f}, kCollieBlack},
          Ring{{0.0f, 0.01f, -0.23f}, {0.1f, 0.105f}, kCollieBlack, kCollieWhite},
          Ring{{0.0f, 0.0f, -0.06f}, {0.095f, 0.1f}, kCollieBlack, kCollieWhite},
          Ring{{0.0f, 0.02f, 0.09f}, {0.11f, 0.125f}, kCollieBlack, kCollieWhite},
          Ring{{0.0f, 0.05f, 0.19f}, {0.09f, 0.105f}, kCollieBlack},
          Ring{{0.0f, 0.08f, 0.24f}, {0.05f, 0.06f}, kCollieBlack}},
         8);
  // Neck up to the head's pivot, then the white ruff that makes a collie.
  b.Tube(Vec3(0.0f, 0.05f, 0.15f), Vec3(0.0f, 0.13f, 0.22f), 0.075f, 0.06f, 7, kCollieBlack);
  // Larger than the chest ring at z = 0.19 (radii 0.1 by 0.12 against 0.09 by 0.105) and reaching
  // z = 0.255, past the trunk's end at 0.24. Shrink it below those sizes and the black trunk
  // swallows the white.
  b.Ball(Vec3(0.0f, 0.02f, 0.17f), Vec3(0.1f, 0.12f, 0.085f), 1, kCollieWhite, 0.07f, 3);
  return b.Take();
}
PASTURE_REGISTER_MESH("Collie/Body", BuildCollieBody);

// Head pivot at the top of the neck.
MeshData BuildCollieHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Ball(Vec3(0.0f, 0.05f, 0.03f), Vec3(0.085f, 0.08f, 0.09f), 1, kCollieBlack);
  // The muzzle begins at z = 0.06, well inside the skull, whose front is at 0.12, so the joint
  // stays hidden.
  b.Loft({Ring{{0.0f, 0.035f, 0.06f}, {0.058f, 0.052f}, kCollieWhite},
          Ring{{0.0f, 0.02f, 0.15f}, {0.04f, 0.036f}, kCollieWhite},
          Ring{{0.0f, 0.012f, 0.2f}, {0.026f, 0.024f}, kCollieWhite}},
         7);
  // Straddles the muzzle's end at z = 0.2, covering the tip.
  b.Ball(Vec3(0.0f, 0.02f, 0.203f), Vec3(0.019f, 0.016f, 0.014f), 1, kNose);
  // The white blaze up the forehead.
  b.Ball(Vec3(0.0f, 0.1f, 0.07f), Vec3(0.021f, 0.03f, 0.06f), 1, kCollieWhite);
  b.Ball(Vec3(0.0f, 0.0f, 0.12f), Vec3(0.03f, 0.012f, 0.012f), 0, kPink);
  // The centre lies close to the skull's surface, which is at about z = 0.102 here, so roughly
  // half the eye shows. The sign of side has to match the sign of x, or the eye turns inward. No
  // brow is passed, which keeps the look friendly.
  AddEye(b, Vec3(-0.043f, 0.075f, 0.1f), 0.017f, -1.0f, kDogEye, kPupil);
  AddEye(b, Vec3(0.043f, 0.075f, 0.1f), 0.017f, 1.0f, kDogEye, kPupil);
  // A tipFold of 0.4 leaves 0.6 x 0.085 = 0.051 standing and adds a tip 0.085 x 0.4 x 1.3 = 0.0442
  // long that flops forward. The base at y = 0.105 is just under the skull's surface, so the ear
  // has no gap beneath it.
  AddPointedEar(b, Vec3(-0.05f, 0.105f, 0.0f), 0.075f, 0.085f, 0.022f, -1.0f, 28.0f, kCollieBlack, kCollieTan, 0.4f);
  AddPointedEar(b, Vec3(0.05f, 0.105f, 0.0f), 0.075f, 0.085f, 0.022f, 1.0f, 28.0f, kCollieBlack, kCollieTan, 0.4f);
  // Tan brows over the eyes: the third colour of a tricolour collie.
  b.Ball(Vec3(-0.04f, 0.1f, 0.105f), Vec3(0.014f, 0.009f, 0.01f), 0, kCollieTan);
  b.Ball(Vec3(0.04f, 0.1f, 0.105f), Vec3(0.014f, 0.009f, 0.01f), 0, kCollieTan);
  return b.Take();
}
PASTURE_REGISTER_MESH("Collie/Head", BuildCollieHead);

MeshData BuildCollieTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Five points need five radii, since a missing one falls back to 0.02. The points fall at
  // fractions 0, 0.25, 0.5, 0.75 and 1, so tipFrom 0.7 turns the last two rings white. Raising it
  // above 0.75 would leave only the final ring white.
  AddTail(b, {{0.0f, 0.0f, 0.0f}, {0.0f, -0.06f, -0.06f}, {0.0f, -0.16f, -0.1f}, {0.0f, -0.25f, -0.09f},
              {0.0f, -0.3f, -0.04f}},
          {0.035f, 0.055f, 0.062f, 0.05f, 0.018f}, kCollieBlack, kCollieWhite, 0.7f);
  return b.Take();
}
PASTURE_REGISTER_MESH("Collie/Tail", BuildCollieTail);

MeshData BuildCollieLegFront() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  // With thigh left at 0 the leg has no thigh ring and tapers straight from hip to sock.
  AddLeg(b, LegStyle{.length = 0.28f, .hipRadius = 0.045f, .footRadius = 0.032f, .upper = kCollieBlack,
                     .lower = kCollieWhite, .sockFrom = 0.45f, .paw = kCollieWhite});
  return b.Take();
}
PASTURE_REGISTER_MESH("Collie/LegFront", BuildCollieLegFront);

MeshData BuildCollieLegBack() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  // The thigh widens the hip to 0.045 + 0.025 = 0.07 and adds a ring at y = -0.084, set back by
  // 0.01. The sock starts lower than on the front leg, at -0.168 instead of -0.126.
  AddLeg(b, LegStyle{.length = 0.28f, .hipRadius = 0.045f, .footRadius = 0.032f, .thigh = 0.025f,
                     .upper = kCollieBlack, .lower = kCollieWhite, .sockFrom = 0.6f, .paw = kCollieWhite});
  return b.Take();
}
PASTURE_REGISTER_MESH("Collie/LegBack", BuildCollieLegBack);

MeshData BuildCollieShadow() {
  // Measured from the ground, so the body's height is the 0.36 pivot plus 0.02. The last value
  // repeats the legs' length; change both together, along with the centres if the pivot moves.
  return BuildShadowBlob(Vec3(0.0f, 0.38f, -0.02f), Vec3(0.11f, 0.12f, 0.28f), Vec3(0.0f, 0.53f, 0.3f), 0.09f, 0.28f);
}
PASTURE_REGISTER_MESH("Collie/ShadowCaster", BuildCollieShadow);

// --- corgi: body pivot 0.26 above the ground --------------------------------

MeshData BuildCorgiBody() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Loft({Ring{{0.0f, 0.0f, -0.33f}, {0.07f, 0.07f}, kCorgiTan},
          Ring{{0.0f, 0.01f, -0.27f}, {0.12f, 0.115f}, kCorgiTan, kCorgiCream},
          Ring{{0.0f, 0.0f, -0.05f}, {0.125f, 0.115f}, kCorgiTan, kCorgiCream},
          Ring{{0.0f, 0.01f, 0.12f}, {0.13f, 0.125f}, kCorgiTan, kCorgiCream},
          Ring{{0.0f, 0.04f, 0.21f}, {0.1f, 0.1f}, kCorgiTan},
          Ring{{0.0f, 0.07f, 0.25f}, {0.06f, 0.06f}, kCorgiTan}},
         8);
  // Starts inside the trunk and ends where the head's pivot belongs, so moving the far end calls
  // for moving the head too.
  b.Tube(Vec3(0.0f, 0.04f, 0.17f), Vec3(0.0f, 0.12f, 0.24f), 0.08f, 0.065f, 7, kCorgiTan);
  // The cream bib.
  b.Ball(Vec3(0.0f, 0.0f, 0.2f), Vec3(0.09f, 0.1f, 0.07f), 1, kCorgiCream, 0.05f, 5);
  return b.Take();
}
PASTURE_REGISTER_MESH("Corgi/Body", BuildCorgiBody);

MeshData BuildCorgiHead() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Ball(Vec3(0.0f, 0.05f, 0.03f), Vec3(0.098f, 0.088f, 0.092f), 1, kCorgiTan);
  // Fox-like cream muzzle and cheeks.
  b.Loft({Ring{{0.0f, 0.025f, 0.06f}, {0.06f, 0.05f}, kCorgiCream},
          Ring{{0.0f, 0.012f, 0.14f}, {0.04f, 0.034f}, kCorgiCream},
          Ring{{0.0f, 0.006f, 0.18f}, {0.025f, 0.022f}, kCorgiCream}},
         7);
  b.Ball(Vec3(0.055f, 0.01f, 0.07f), Vec3(0.04f, 0.035f, 0.04f), 1, kCorgiCream);
  b.Ball(Vec3(-0.055f, 0.01f, 0.07f), Vec3(0.04f, 0.035f, 0.04f), 1, kCorgiCream);
  // A blaze mostly sunk in the skull: at y = 0.1 the skull's front is near z = 0.106, and this
  // ball reaches 0.12.
  b.Ball(Vec3(0.0f, 0.1f, 0.07f), Vec3(0.018f, 0.035f, 0.05f), 1, kCorgiCream);
  b.Ball(Vec3(0.0f, 0.013f, 0.185f), Vec3(0.018f, 0.015f, 0.013f), 1, kNose);
  b.Ball(Vec3(0.0f, -0.012f, 0.115f), Vec3(0.028f, 0.012f, 0.014f), 0, kPink);
  AddEye(b, Vec3(-0.045f, 0.075f, 0.095f), 0.018f, -1.0f, kDogEye, kPupil);
  AddEye(b, Vec3(0.045f, 0.075f, 0.095f), 0.018f, 1.0f, kDogEye, kPupil);
  // The big upright ears are the corgi's silhouette.
  AddPointedEar(b, Vec3(-0.055f, 0.11f, -0.01f), 0.085f, 0.14f, 0.024f, -1.0f, 14.0f, kCorgiTan, kPink);
  // Without a tipFold the full 0.14 stands up, against 0.051 on the collie, and the tilt is half
  // as wide.
  AddPointedEar(b, Vec3(0.055f, 0.11f, -0.01f), 0.085f, 0.14f, 0.024f, 1.0f, 14.0f, kCorgiTan, kPink);
  return b.Take();
}
PASTURE_REGISTER_MESH("Corgi/Head", BuildCorgiHead);

MeshData BuildCorgiTail() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  // Spans z from -0.075 to 0.015, crossing the pivot so that the stub stays sunk in the rump when
  // it wags.
  b.Ball(Vec3(0.0f, 0.01f, -0.03f), Vec3(0.05f, 0.05f, 0.045f), 1, kCorgiCream, 0.08f, 9);
  return b.Take();
}
PASTURE_REGISTER_MESH("Corgi/Tail", BuildCorgiTail);

MeshData BuildCorgiLeg() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  AddLeg(b, LegStyle{.length = 0.16f, .hipRadius = 0.048f, .footRadius = 0.038f, .upper = kCorgiTan,
                     .lower = kCorgiCream, .sockFrom = 0.45f, .paw = kCorgiCream});
  return b.Take();
}
PASTURE_REGISTER_MESH("Corgi/Leg", BuildCorgiLeg);

MeshData BuildCorgiShadow() {
  // The trunk runs from z = -0.33 to 0.25, hence the centre at -0.04 and a half length of 0.3,
  // slightly over the true 0.29. The belly at 0.14 dips into the leg block, which ends at 0.16.
  return BuildShadowBlob(Vec3(0.0f, 0.26f, -0.04f), Vec3(0.13f, 0.12f, 0.3f), Vec3(0.0f, 0.43f, 0.29f), 0.1f, 0.16f);
}
PASTURE_REGISTER_MESH("Corgi/ShadowCaster", BuildCorgiShadow);

}  // namespace
}  // namespace pasture::models
