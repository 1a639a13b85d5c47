// The limits every loader of game data holds to, in one place. Data past
// them is damaged or hostile: a loader answers it with one error naming the
// file and what is wrong, and never lets it reach code that would take
// minutes, run out of memory or overflow its stack on it.
#pragma once

namespace pasture::limits {

/// Deepest nesting of arrays and objects in a JSON file. Real files stay
/// below 20; everything that walks a value (copies, messages, writing)
/// recurses.
constexpr int kMaxJsonDepth = 128;
/// Largest coordinate, size or scale in scene data, in world units. The
/// stages are a few hundred units across; a billion units away breaks the
/// navigation mesh's grid and the physics' precision long before.
constexpr float kMaxWorldCoordinate = 100000.0f;
/// Most tiles a navigation mesh may be cut into (a 200 x 200 stage has
/// about a hundred).
constexpr long kMaxNavTiles = 16384;

}  // namespace pasture::limits
