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

/// A replay file: its size, the frames it plays and the input events it
/// holds (an hour at 240 frames a second, with a few events in every one).
constexpr long kMaxReplayBytes = 64L * 1024 * 1024;
constexpr long kMaxReplayFrames = 3600L * 240;
constexpr long kMaxReplayEvents = 4L * 1024 * 1024;
/// A save file carried in a replay. [Units: bytes]
constexpr long kMaxReplaySaveBytes = 64L * 1024;
/// Screen positions and sizes in replays and window settings. [Units: px]
constexpr int kMaxScreenPixels = 32768;
/// The window settings file: a handful of numbers. [Units: bytes]
constexpr long kMaxSettingsBytes = 4096;

}  // namespace pasture::limits
