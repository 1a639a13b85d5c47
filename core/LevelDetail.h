// The level of detail each graphics level draws with, besides what the
// resolution, shadow, post-processing and water tables fix: level 0 draws
// everything as modelled, the cheaper levels trade the detail a small
// picture cannot show for frame time.
#pragma once

#include <algorithm>
#include <array>

namespace pasture::level_detail {

struct Detail {
  /// Models with a far version draw it where their bounds span fewer pixels
  /// of the camera's target height than this; 0 never.
  float farModelBelow = 0.0f;
  /// Most splits of each ground triangle (TerrainPainter::detail is cut to
  /// this): the paths' edges step coarser, the hills keep their shape.
  int terrainDetail = 2;
  /// Most further splits of the ground triangles a path edge crosses
  /// (TerrainPainter::edgeDetail is cut to this).
  int terrainEdgeDetail = 4;
};

/// Indexed by graphics level, 0 (richest) to 4.
inline constexpr std::array<Detail, 5> kByLevel{{
    {0.0f, 2, 4},
    {32.0f, 2, 4},
    {48.0f, 0, 1},
    {48.0f, 0, 1},
    {48.0f, 0, 1},
}};

/// The row of `_graphicLevel`, clamped into the table.
inline const Detail& For(int _graphicLevel) {
  return kByLevel[static_cast<std::size_t>(std::clamp(_graphicLevel, 0, static_cast<int>(kByLevel.size()) - 1))];
}

}  // namespace pasture::level_detail
