// The water surface: a flat grid with texture coordinates, so that the water
// shaders can displace it and sample reflections across it, in two blues
// that give still water some depth before any shader touches it.
#include "rendering/models/MeshBuilder.h"
#include "rendering/models/Palette.h"

#include <algorithm>
#include <cmath>

namespace pasture::models {
namespace {

using namespace palette;

// 10 by 10 units about the origin at height 0, 20 by 20 cells; scale the
// object for other sizes.
MeshData BuildWaterSurface() {
  constexpr int kCells = 20;
  constexpr float kSize = 10.0f;
  constexpr float kShore = 1.0f;
  MeshData d;
  for (int k = 0; k < kCells; ++k) {
    for (int i = 0; i < kCells; ++i) {
      const float x0 = (static_cast<float>(i) / kCells - 0.5f) * kSize;
      const float x1 = (static_cast<float>(i + 1) / kCells - 0.5f) * kSize;
      const float z0 = (static_cast<float>(k) / kCells - 0.5f) * kSize;
      const float z1 = (static_cast<float>(k + 1) / kCells - 0.5f) * kSize;
      for (int t = 0; t < 2; ++t) {
        const auto s = static_cast<std::uint32_t>((k * kCells + i) * 2 + t);
        const Rgba c = Mix(kWater, kWaterDeep, Hash01(s * 7u + 5u) * 0.35f);
        const Vec3 corners[2][3] = {{{x0, 0.0f, z0}, {x0, 0.0f, z1}, {x1, 0.0f, z1}},
                                    {{x0, 0.0f, z0}, {x1, 0.0f, z1}, {x1, 0.0f, z0}}};
        const auto base = static_cast<std::uint32_t>(d.positions.size());
        for (const Vec3& p : corners[t]) {
          // Clear towards the rim, so that the water meets the bank softly.
          const float edge = kSize * 0.5f - std::max(std::abs(p.x), std::abs(p.z));
          const float fade = std::clamp(edge / kShore, 0.0f, 1.0f);
          d.positions.push_back(p);
          d.normals.push_back(vec::Up);
          d.colors.push_back(Rgba{c.r, c.g, c.b, c.a * (0.25f + 0.75f * fade)});
          d.uvs.push_back(Vec2(p.x / kSize + 0.5f, p.z / kSize + 0.5f));
        }
        d.indices.insert(d.indices.end(), {base, base + 1, base + 2});
      }
    }
  }
  return d;
}
PASTURE_REGISTER_MESH("Water/Surface", BuildWaterSurface);

}  // namespace
}  // namespace pasture::models
