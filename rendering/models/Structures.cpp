// Built things of the pasture, all in warm wood: fence sections, the bridge
// that swings up and down, and the gate that slides up in its frame. Planks
// differ a little in tone and lie a little crooked, so nothing looks machined.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

namespace pasture::models {
namespace {

using namespace palette;

Rgba PlankTone(std::uint32_t seed) { return Mix(kWood, kWoodLight, Hash01(seed) * 0.8f); }

// A post from the ground up to `height`, with a pointed cap.
void AddPost(MeshBuilder& b, Vec3 at, float width, float height, Rgba color) {
  b.Box(at + Vec3(0.0f, height * 0.5f - 0.05f, 0.0f), Vec3(width, height + 0.1f, width), color, width * 0.15f);
  b.Push(at + Vec3(0.0f, height + 0.05f, 0.0f), Vec3(0.0f, 45.0f, 0.0f));
  b.Lathe({{width * 0.72f, -0.001f}, {0.0f, width * 0.7f}}, 4, Shade(color, 1.05f));
  b.Pop();
}

// --- fences: one section spans x -1..1 ----------------------------------------

void AddRails(MeshBuilder& b, std::uint32_t seed) {
  const float heights[] = {0.42f, 0.78f};
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t s = seed + static_cast<std::uint32_t>(i) * 31u;
    b.Push(Vec3(0.0f, heights[i], 0.09f), Vec3(0.0f, 0.0f, (Hash01(s) - 0.5f) * 3.0f));
    b.Box(Vec3(0.0f), Vec3(2.06f, 0.13f, 0.06f), PlankTone(s), 0.02f);
    b.Pop();
  }
}

// Posts at both ends: a fence that stands alone.
MeshData BuildFence() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  AddPost(b, Vec3(-1.0f, 0.0f, 0.0f), 0.14f, 1.0f, kWoodDark);
  AddPost(b, Vec3(1.0f, 0.0f, 0.0f), 0.14f, 1.0f, kWoodDark);
  AddRails(b, 5);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fence/Section", BuildFence);

// One post, at x -1: sections set 2 apart join without doubled posts.
MeshData BuildFenceLink() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  AddPost(b, Vec3(-1.0f, 0.0f, 0.0f), 0.14f, 1.0f, kWoodDark);
  AddRails(b, 9);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fence/Link", BuildFenceLink);

MeshData BuildFencePost() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  AddPost(b, Vec3(0.0f), 0.14f, 1.0f, kWoodDark);
  return b.Take();
}
PASTURE_REGISTER_MESH("Fence/Post", BuildFencePost);

// --- bridge ----------------------------------------------------------------------

constexpr float kBridgeLength = 6.0f;
constexpr float kBridgeWidth = 2.0f;

// The swinging deck: pivot at the hinge end, reaching along +z; its top lies
// at the pivot's height so actors walk on level ground onto it.
MeshData BuildBridgeDeck() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  const int planks = 15;
  const float pitch = kBridgeLength / planks;
  for (int i = 0; i < planks; ++i) {
    const auto s = static_cast<std::uint32_t>(i) * 17u + 3u;
    const float z = pitch * (static_cast<float>(i) + 0.5f);
    b.Push(Vec3((Hash01(s) - 0.5f) * 0.06f, -0.05f - Hash01(s + 1) * 0.012f, z),
           Vec3(0.0f, (Hash01(s + 2) - 0.5f) * 3.0f, 0.0f));
    b.Box(Vec3(0.0f), Vec3(kBridgeWidth + (Hash01(s + 3) - 0.5f) * 0.1f, 0.1f, pitch - 0.035f), PlankTone(s), 0.02f);
    b.Pop();
  }
  // Stringers under the planks, and rails on posts along both sides.
  for (float x : {-0.75f, 0.75f}) {
    b.Box(Vec3(x, -0.19f, kBridgeLength * 0.5f), Vec3(0.16f, 0.18f, kBridgeLength), kWoodDark, 0.03f);
  }
  for (float x : {-1.02f, 1.02f}) {
    for (float z : {0.25f, kBridgeLength * 0.5f, kBridgeLength - 0.25f}) {
      b.Box(Vec3(x, 0.3f, z), Vec3(0.12f, 0.8f, 0.12f), kWoodDark, 0.02f);
    }
    b.Box(Vec3(x, 0.72f, kBridgeLength * 0.5f), Vec3(0.1f, 0.1f, kBridgeLength - 0.1f), kWood, 0.02f);
    b.Box(Vec3(x, 0.38f, kBridgeLength * 0.5f), Vec3(0.06f, 0.08f, kBridgeLength - 0.2f), kWoodLight, 0.015f);
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Bridge/Deck", BuildBridgeDeck);

// The fixed part at the hinge: two stout posts with rope coils.
MeshData BuildBridgeHinge() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  for (float x : {-1.25f, 1.25f}) {
    AddPost(b, Vec3(x, -0.4f, -0.1f), 0.26f, 1.8f, kWoodDark);
    b.Push(Vec3(x, 0.0f, -0.1f));
    b.Lathe({{0.17f, 1.0f}, {0.18f, 1.06f}, {0.18f, 1.14f}, {0.17f, 1.2f}}, 8, kRope);
    b.Pop();
  }
  b.Box(Vec3(0.0f, -0.12f, -0.1f), Vec3(2.5f, 0.16f, 0.22f), kWoodDark, 0.03f);
  return b.Take();
}
PASTURE_REGISTER_MESH("Bridge/Hinge", BuildBridgeHinge);

// --- door ------------------------------------------------------------------------

constexpr float kDoorWidth = 2.4f;
constexpr float kDoorHeight = 1.5f;

// The frame the gate slides in: two posts and a lintel high enough to take
// the gate when it is fully raised.
MeshData BuildDoorFrame() {
  MeshBuilder b;
  b.SetFacetJitter(0.04f);
  const float x = kDoorWidth * 0.5f + 0.16f;
  for (float side : {-1.0f, 1.0f}) {
    b.Box(Vec3(x * side, 1.6f, 0.0f), Vec3(0.3f, 3.3f, 0.34f), kWoodDark, 0.04f);
    b.Box(Vec3(x * side, 0.12f, 0.0f), Vec3(0.46f, 0.24f, 0.5f), kStone, 0.06f);
    // Guides the gate runs in.
    b.Box(Vec3((x - 0.17f) * side, 1.6f, 0.12f), Vec3(0.05f, 3.1f, 0.06f), kWood, 0.01f);
    b.Box(Vec3((x - 0.17f) * side, 1.6f, -0.12f), Vec3(0.05f, 3.1f, 0.06f), kWood, 0.01f);
  }
  b.Box(Vec3(0.0f, 3.32f, 0.0f), Vec3(kDoorWidth + 0.9f, 0.28f, 0.4f), kWood, 0.05f);
  // A small roof keeps it from reading as a goalpost.
  b.Push(Vec3(0.0f, 3.46f, 0.0f));
  b.Prism({{-(kDoorWidth * 0.5f + 0.6f), 0.0f}, {0.0f, 0.42f}, {kDoorWidth * 0.5f + 0.6f, 0.0f}}, -0.36f, 0.36f,
          kWoodDark, Hex(0xB35A3C));
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("Door/Frame", BuildDoorFrame);

// The gate: pivot at its bottom centre, standing in the frame's plane.
MeshData BuildDoorGate() {
  MeshBuilder b;
  b.SetFacetJitter(0.035f);
  const int boards = 6;
  const float bw = kDoorWidth / boards;
  for (int i = 0; i < boards; ++i) {
    const auto s = static_cast<std::uint32_t>(i) * 13u + 101u;
    const float x = -kDoorWidth * 0.5f + bw * (static_cast<float>(i) + 0.5f);
    const float h = kDoorHeight - 0.06f * Hash01(s);
    b.Box(Vec3(x, h * 0.5f, 0.0f), Vec3(bw - 0.03f, h, 0.1f), PlankTone(s), 0.02f);
  }
  // Battens and the brace on the front; iron studs on the battens.
  for (float y : {0.3f, kDoorHeight - 0.3f}) {
    b.Box(Vec3(0.0f, y, 0.075f), Vec3(kDoorWidth - 0.1f, 0.16f, 0.06f), kWoodDark, 0.02f);
    for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) b.Ball(Vec3(x, y, 0.11f), Vec3(0.03f, 0.03f, 0.015f), 0, kIron);
  }
  b.Push(Vec3(0.0f, kDoorHeight * 0.5f, 0.075f), Vec3(0.0f, 0.0f, 26.0f));
  b.Box(Vec3(0.0f), Vec3(kDoorWidth * 0.95f, 0.14f, 0.05f), kWoodDark, 0.02f);
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("Door/Gate", BuildDoorGate);

// --- switch plate -------------------------------------------------------------------

// The stone ring a switch sits in: its well is dark, so that the plate shows
// plainly when it is trodden down into it.
MeshData BuildSwitchPlate() {
  MeshBuilder b;
  b.SetFacetJitter(0.05f);
  b.Lathe({{0.9f, -0.05f}, {0.93f, 0.05f}, {0.86f, 0.11f}, {0.7f, 0.11f}, {0.68f, 0.0f}}, 12, kStone);
  b.Lathe({{0.69f, -0.02f}, {0.69f, 0.01f}}, 12, kStoneDark);
  return b.Take();
}
PASTURE_REGISTER_MESH("Gimmick/SwitchPlate", BuildSwitchPlate);

// The plate itself, pale so that its material's colour tells whether it is
// pressed (the switch tints it); a raised ring and a footprint-sized boss say
// "step here".
MeshData BuildSwitchPlateTop() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  b.Lathe({{0.64f, 0.0f}, {0.64f, 0.13f}, {0.6f, 0.17f}, {0.0f, 0.17f}}, 12, kFlowerWhite);
  b.Lathe({{0.44f, 0.165f}, {0.44f, 0.19f}, {0.38f, 0.2f}, {0.0f, 0.2f}}, 12, kStoneLight);
  return b.Take();
}
PASTURE_REGISTER_MESH("Gimmick/SwitchPlateTop", BuildSwitchPlateTop);

}  // namespace
}  // namespace pasture::models
