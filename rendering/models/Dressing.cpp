// Small things scattered over the meadow to break up the grass: tufts of
// blades, and clumps of daisies, buttercups and pink and blue flowers. They
// cast no shadow and stand clear of the paths in the stages that use them.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <cmath>

namespace pasture::models {
namespace {

using namespace palette;

// One blade: a thin two-sided sheet, leaning out and bending at its middle.
void AddBlade(MeshBuilder& b, float yaw, float lean, float height, float width, Rgba color) {
  b.Push(Vec3(0.0f), Vec3(lean, yaw, 0.0f));
  b.Prism({{-width, 0.0f}, {width, 0.0f}, {width * 0.5f, height * 0.55f}, {-width * 0.5f, height * 0.55f}}, -0.004f,
          0.004f, color, color);
  b.Push(Vec3(0.0f, height * 0.55f, 0.0f), Vec3(lean * 0.8f, 0.0f, 0.0f));
  b.Prism({{-width * 0.5f, 0.0f}, {width * 0.5f, 0.0f}, {0.0f, height * 0.45f}}, -0.004f, 0.004f,
          Shade(color, 1.08f), Shade(color, 1.08f));
  b.Pop();
  b.Pop();
}

MeshData BuildGrassTuft() {
  MeshBuilder b;
  const int blades = 13;
  for (int i = 0; i < blades; ++i) {
    const auto s = static_cast<std::uint32_t>(i) * 19u + 7u;
    const float yaw = 360.0f * static_cast<float>(i) / blades + Hash01(s) * 30.0f;
    const Rgba color = Mix(kGrassDark, kGrassLight, Hash01(s + 1));
    b.Push(Vec3((Hash01(s + 2) - 0.5f) * 0.16f, -0.02f, (Hash01(s + 3) - 0.5f) * 0.16f));
    AddBlade(b, yaw, 16.0f + Hash01(s + 4) * 22.0f, 0.18f + Hash01(s + 5) * 0.14f, 0.045f, color);
    b.Pop();
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Dressing/GrassTuft", BuildGrassTuft);

void AddFlower(MeshBuilder& b, Vec3 at, float height, Rgba petals, Rgba heart, std::uint32_t seed) {
  const Vec3 top = at + Vec3((Hash01(seed) - 0.5f) * 0.05f, height, (Hash01(seed + 1) - 0.5f) * 0.05f);
  b.Tube(at - Vec3(0.0f, 0.02f, 0.0f), top, 0.012f, 0.009f, 4, kLeafDark);
  b.Push(top, Vec3(-15.0f + Hash01(seed + 2) * 30.0f, Hash01(seed + 3) * 360.0f, 0.0f));
  // Five round petals as one flat star, lying face up.
  Vec2 outline[10];
  for (int i = 0; i < 10; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 10.0f;
    const float r = (i % 2) == 0 ? 0.072f : 0.05f;
    outline[i] = Vec2(std::sin(a) * r, std::cos(a) * r);
  }
  b.Push(Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f));
  b.Prism(outline, -0.006f, 0.006f, petals, Shade(petals, 0.9f));
  b.Pop();
  b.Ball(Vec3(0.0f, 0.01f, 0.0f), Vec3(0.024f, 0.014f, 0.024f), 0, heart);
  b.Pop();
  // A leaf at the foot of the stem.
  b.Push(at, Vec3(60.0f, Hash01(seed + 4) * 360.0f, 0.0f));
  b.Ball(Vec3(0.0f, 0.05f, 0.0f), Vec3(0.035f, 0.06f, 0.008f), 0, kLeaf);
  b.Pop();
}

// Where a clump's flowers stand, in the near and the far version alike.
const Vec3 kFlowerSpots[] = {{0.0f, 0.0f, 0.0f},    {0.15f, 0.0f, 0.07f},   {-0.12f, 0.0f, 0.12f},
                             {0.06f, 0.0f, -0.15f}, {-0.15f, 0.0f, -0.08f}, {0.2f, 0.0f, -0.12f},
                             {-0.02f, 0.0f, 0.22f}};

MeshData BuildFlowers(Rgba a, Rgba b2, std::uint32_t seed) {
  MeshBuilder b;
  std::uint32_t s = seed;
  for (const Vec3& p : kFlowerSpots) {
    const bool first = Hash01(s) < 0.6f;
    AddFlower(b, p, 0.1f + Hash01(s + 9) * 0.08f, first ? a : b2, first ? kFlowerYellow : kFlowerWhite, s);
    s += 11;
  }
  return b.Take();
}
MeshData BuildDaisies() { return BuildFlowers(kFlowerWhite, kFlowerYellow, 600); }
MeshData BuildPinkFlowers() { return BuildFlowers(kFlowerPink, kFlowerBlue, 700); }
PASTURE_REGISTER_MESH("Dressing/Daisies", BuildDaisies);
PASTURE_REGISTER_MESH("Dressing/PinkFlowers", BuildPinkFlowers);

// --- far away ----------------------------------------------------------------
// A few pixels across at the cheap levels: the tuft keeps its colour and
// spread with fewer, simpler blades; each flower is a stem and a flat star.

MeshData BuildGrassTuftFar() {
  MeshBuilder b;
  const int blades = 6;
  for (int i = 0; i < blades; ++i) {
    const auto s = static_cast<std::uint32_t>(i) * 41u + 7u;
    const float yaw = 360.0f * static_cast<float>(i) / blades + Hash01(s) * 30.0f;
    const Rgba color = Mix(kGrassDark, kGrassLight, Hash01(s + 1));
    const float height = 0.2f + Hash01(s + 5) * 0.12f;
    b.Push(Vec3((Hash01(s + 2) - 0.5f) * 0.2f, -0.02f, (Hash01(s + 3) - 0.5f) * 0.2f),
           Vec3(26.0f + Hash01(s + 4) * 14.0f, yaw, 0.0f));
    b.Prism({{-0.06f, 0.0f}, {0.06f, 0.0f}, {0.0f, height}}, -0.004f, 0.004f, color, color);
    b.Pop();
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Dressing/GrassTuft@Far", BuildGrassTuftFar);

MeshData BuildFlowersFar(Rgba a, Rgba b2, std::uint32_t seed) {
  MeshBuilder b;
  std::uint32_t s = seed;
  for (const Vec3& p : kFlowerSpots) {
    const bool first = Hash01(s) < 0.6f;
    const Vec3 top = p + Vec3(0.0f, 0.1f + Hash01(s + 9) * 0.08f, 0.0f);
    b.Tube(p - Vec3(0.0f, 0.02f, 0.0f), top, 0.014f, 0.01f, 3, kLeafDark);
    b.Push(top, Vec3(90.0f, Hash01(s + 3) * 360.0f, 0.0f));
    Vec2 outline[5];
    for (int i = 0; i < 5; ++i) {
      const float ang = 6.2831853f * static_cast<float>(i) / 5.0f;
      outline[i] = Vec2(std::sin(ang) * 0.07f, std::cos(ang) * 0.07f);
    }
    const Rgba petals = first ? a : b2;
    b.Prism(outline, -0.006f, 0.006f, petals, Shade(petals, 0.9f));
    b.Pop();
    s += 11;
  }
  return b.Take();
}
MeshData BuildDaisiesFar() { return BuildFlowersFar(kFlowerWhite, kFlowerYellow, 600); }
MeshData BuildPinkFlowersFar() { return BuildFlowersFar(kFlowerPink, kFlowerBlue, 700); }
PASTURE_REGISTER_MESH("Dressing/Daisies@Far", BuildDaisiesFar);
PASTURE_REGISTER_MESH("Dressing/PinkFlowers@Far", BuildPinkFlowersFar);

}  // namespace
}  // namespace pasture::models
