// The blower that pushes sheep along its axis: a red drum on a wooden stand,
// open towards +z, with a fan that turns inside it (the blades are a mesh of
// their own so that they can spin). Red stands out on grass, so the player
// spots it and sees which way it blows.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <cmath>

namespace pasture::models {
namespace {

using namespace palette;

constexpr float kDrumRadius = 0.75f;
constexpr float kDrumLength = 0.7f;
// Height of the drum's axis above the ground.
constexpr float kAxisHeight = 1.05f;

MeshData BuildBlower() {
  MeshBuilder b;
  b.SetFacetJitter(0.02f);
  // The stand: two splayed legs each side and a cross beam.
  for (float x : {-0.55f, 0.55f}) {
    for (float z : {-0.3f, 0.3f}) {
      b.Tube(Vec3(x * 1.2f, 0.0f, z * 1.4f), Vec3(x, kAxisHeight - 0.55f, z), 0.07f, 0.06f, 6, kWoodDark);
    }
  }
  b.Box(Vec3(0.0f, kAxisHeight - 0.6f, 0.0f), Vec3(1.3f, 0.14f, 0.7f), kWood, 0.03f);
  // The drum, a little wider at its mouth.
  b.Push(Vec3(0.0f, kAxisHeight, -kDrumLength * 0.5f));
  b.Loft({{Vec3(0.0f), Vec2(kDrumRadius * 0.55f), kIron},
          {Vec3(0.0f, 0.0f, 0.12f), Vec2(kDrumRadius * 0.95f), kFlagRed},
          {Vec3(0.0f, 0.0f, kDrumLength), Vec2(kDrumRadius), kFlagRed},
          {Vec3(0.0f, 0.0f, kDrumLength + 0.08f), Vec2(kDrumRadius * 1.08f), kMarker}},
         14);
  b.Pop();
  // A hub on three struts at the back, for the blades to turn on.
  b.Push(Vec3(0.0f, kAxisHeight, -0.05f));
  b.Ball(Vec3(0.0f), Vec3(0.16f), 1, kIron);
  for (int i = 0; i < 3; ++i) {
    const float a = static_cast<float>(i) * 2.0944f + 0.5f;
    b.Tube(Vec3(0.0f), Vec3(std::cos(a) * kDrumRadius * 0.9f, std::sin(a) * kDrumRadius * 0.9f, -0.1f), 0.03f, 0.03f,
           5, kIron);
  }
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("Gimmick/Blower", BuildBlower);

// Four cream blades round a hub, about the drum's axis (+z) at the origin.
MeshData BuildBlowerBlades() {
  MeshBuilder b;
  b.SetFacetJitter(0.0f);
  b.Ball(Vec3(0.0f), Vec3(0.13f, 0.13f, 0.1f), 1, kMarkerEdge);
  for (int i = 0; i < 4; ++i) {
    b.Push(Vec3(0.0f), Vec3(0.0f, 0.0f, 90.0f * static_cast<float>(i)));
    b.Push(Vec3(0.0f, 0.36f, 0.0f), Vec3(0.0f, 25.0f, 0.0f));
    b.Box(Vec3(0.0f), Vec3(0.26f, 0.5f, 0.04f), kFlowerWhite, 0.02f);
    b.Pop();
    b.Pop();
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Gimmick/BlowerBlades", BuildBlowerBlades);

}  // namespace
}  // namespace pasture::models
