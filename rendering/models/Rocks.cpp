// Rocks in three shapes: a round boulder with a cap of moss, a tall standing
// stone leaning on a smaller one, and a low cluster of pebbles. Each sits a
// little sunk into the ground, so that none floats on a gentle slope.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

namespace pasture::models {
namespace {

using namespace palette;

MeshData BuildRock1() {
  MeshBuilder b;
  b.SetFacetJitter(0.06f);
  b.Ball(Vec3(0.0f, 0.42f, 0.0f), Vec3(0.85f, 0.6f, 0.72f), 1, kStone, 0.14f, 101);
  b.Ball(Vec3(0.05f, 0.66f, -0.05f), Vec3(0.62f, 0.4f, 0.52f), 1, kMoss, 0.16f, 102);
  b.Ball(Vec3(0.75f, 0.12f, 0.35f), Vec3(0.26f, 0.2f, 0.24f), 0, kStoneLight, 0.12f, 103);
  return b.Take();
}
PASTURE_REGISTER_MESH("Rock/1", BuildRock1);

MeshData BuildRock2() {
  MeshBuilder b;
  b.SetFacetJitter(0.06f);
  b.Push(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 8.0f));
  b.Ball(Vec3(0.0f, 0.8f, 0.0f), Vec3(0.42f, 0.95f, 0.36f), 1, kStoneLight, 0.12f, 201);
  b.Pop();
  b.Ball(Vec3(0.5f, 0.25f, 0.15f), Vec3(0.42f, 0.34f, 0.38f), 1, kStone, 0.14f, 202);
  b.Ball(Vec3(-0.35f, 0.12f, 0.3f), Vec3(0.22f, 0.16f, 0.2f), 0, kStoneDark, 0.12f, 203);
  b.Ball(Vec3(-0.1f, 0.08f, 0.0f), Vec3(0.55f, 0.12f, 0.5f), 1, kMoss, 0.2f, 204);
  return b.Take();
}
PASTURE_REGISTER_MESH("Rock/2", BuildRock2);

MeshData BuildRock3() {
  MeshBuilder b;
  b.SetFacetJitter(0.06f);
  b.Ball(Vec3(0.0f, 0.2f, 0.0f), Vec3(0.45f, 0.32f, 0.4f), 1, kStone, 0.15f, 301);
  b.Ball(Vec3(0.55f, 0.12f, -0.2f), Vec3(0.28f, 0.2f, 0.26f), 0, kStoneLight, 0.15f, 302);
  b.Ball(Vec3(-0.4f, 0.1f, 0.35f), Vec3(0.25f, 0.17f, 0.22f), 0, kStoneDark, 0.15f, 303);
  b.Ball(Vec3(0.15f, 0.07f, 0.5f), Vec3(0.16f, 0.11f, 0.15f), 0, kStoneLight, 0.15f, 304);
  return b.Take();
}
PASTURE_REGISTER_MESH("Rock/3", BuildRock3);

}  // namespace
}  // namespace pasture::models
