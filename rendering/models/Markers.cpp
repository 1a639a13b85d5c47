// Signs the player reads rather than scenery: the bright triangle that hovers
// over every point a dog is sent to, and the goal's glowing ring and flag.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <cmath>

namespace pasture::models {
namespace {

using namespace palette;

// The triangle points down at its spot; the marker squashes and stretches it
// about the ground, so it is modelled hovering: tip 0.5 up, top edge 1.1.
MeshData BuildPathTriangle() {
  MeshBuilder b;
  const float w = 0.33f;
  const float top = 1.1f;
  const float tip = 0.5f;
  const float c = 0.04f;  // rounded corners read friendlier than sharp ones
  b.Prism({{-w + c, top}, {w - c, top}, {w, top - c}, {c * 0.5f, tip + c}, {-c * 0.5f, tip + c}, {-w, top - c}},
          -0.065f, 0.065f, kMarker, kMarkerEdge);
  // A white inset on both faces gives it a crisp edge against grass and dirt.
  const float s = 0.55f;
  const float mid = (top + tip) * 0.5f + 0.06f;
  for (float z : {-0.066f, 0.066f}) {
    const float z1 = z + (z > 0.0f ? 0.004f : -0.004f);
    b.Prism({{-w * s, mid + (top - mid) * s}, {w * s, mid + (top - mid) * s}, {0.0f, mid - (mid - tip) * s}},
            std::min(z, z1), std::max(z, z1), Hex(0xFFF6D0), Hex(0xFFF6D0));
  }
  return b.Take();
}
PASTURE_REGISTER_MESH("Marker/Triangle", BuildPathTriangle);

// The goal: a soft ring of light on the ground, drawn additively, with a
// faint curtain rising from it. Alpha carries the glow's falloff.
MeshData BuildGoalGlow() {
  MeshData d;
  const int sides = 40;
  auto vertex = [&](float r, float y, float a, float alpha) {
    d.positions.push_back(Vec3(std::sin(a) * r, y, std::cos(a) * r));
    d.colors.push_back(Rgba{kGoalGlow.r, kGoalGlow.g, kGoalGlow.b, alpha});
  };
  // Each band: inner radius, outer radius, heights and alphas at both edges.
  struct Band {
    float r0, r1, y0, y1, a0, a1;
  };
  const Band bands[] = {
      {1.15f, 1.5f, 0.07f, 0.07f, 0.0f, 0.9f},   // ring, rising to its bright line
      {1.5f, 1.85f, 0.07f, 0.07f, 0.9f, 0.0f},   // and fading outward
      {1.5f, 1.5f, 0.07f, 1.3f, 0.45f, 0.0f},    // the curtain
  };
  for (const Band& band : bands) {
    for (int i = 0; i < sides; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / sides;
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
      const auto base = static_cast<std::uint32_t>(d.positions.size());
      vertex(band.r0, band.y0, a0, band.a0);
      vertex(band.r0, band.y0, a1, band.a0);
      vertex(band.r1, band.y1, a1, band.a1);
      vertex(band.r1, band.y1, a0, band.a1);
      // Facing up for the ring, outward for the curtain; the glow material
      // draws both sides.
      if (band.r0 == band.r1) {
        d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      } else {
        d.indices.insert(d.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    }
  }
  meshgen::MakeFlat(d);
  return d;
}
PASTURE_REGISTER_MESH("Goal/Glow", BuildGoalGlow);

// The goal flag: a white pole with a gold knob and a red pennant.
MeshData BuildGoalFlag() {
  MeshBuilder b;
  b.Tube(Vec3(0.0f, -0.1f, 0.0f), Vec3(0.0f, 2.3f, 0.0f), 0.045f, 0.038f, 8, kFlowerWhite);
  b.Ball(Vec3(0.0f, 2.34f, 0.0f), Vec3(0.08f), 1, kFlowerYellow);
  b.Lathe({{0.18f, -0.05f}, {0.2f, 0.06f}, {0.09f, 0.1f}}, 8, kStoneLight);
  // The pennant waves a little: two slanted panels.
  b.Push(Vec3(0.0f, 2.2f, 0.0f));
  b.Prism({{0.03f, 0.0f}, {0.45f, -0.1f}, {0.45f, -0.4f}, {0.03f, -0.5f}}, -0.015f, 0.015f, kFlagRed,
          Shade(kFlagRed, 0.8f));
  b.Push(Vec3(0.45f, 0.0f, 0.0f), Vec3(0.0f, -20.0f, 0.0f));
  b.Prism({{0.0f, -0.1f}, {0.4f, -0.25f}, {0.0f, -0.4f}}, -0.015f, 0.015f, kFlagRed, Shade(kFlagRed, 0.8f));
  b.Pop();
  b.Pop();
  return b.Take();
}
PASTURE_REGISTER_MESH("Goal/Flag", BuildGoalFlag);

}  // namespace
}  // namespace pasture::models
