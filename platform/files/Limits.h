// The limits every loader of game data holds to, in one place. Data past
// them is damaged or hostile: a loader answers it with one error naming the
// file and what is wrong (the object, component and field where there are
// such), and never lets it reach code that would take minutes, run out of
// memory or overflow its stack on it. Each limit stands well above what the
// game's own files need, so that only broken data meets it.
#pragma once

#include <cstddef>

namespace pasture::limits {

// --- files ---------------------------------------------------------------------

/// Largest data file a loader reads: scenes, prefabs, effects, materials,
/// animation, texts and settings. The largest the game has, the 1,000-sheep
/// stress scene, is under 600 KB.
constexpr std::size_t kMaxDataFileBytes = std::size_t{16} << 20;
/// Largest save file: a record is a few hundred bytes.
constexpr std::size_t kMaxSaveFileBytes = std::size_t{64} << 10;

// --- JSON ----------------------------------------------------------------------

/// Deepest nesting of arrays and objects in a JSON file. Real files stay
/// below 20; everything that walks a value (copies, messages, writing)
/// recurses.
constexpr int kMaxJsonDepth = 128;
/// Most elements of one JSON array. The longest real ones are heightfields
/// of about 20,000 samples.
constexpr std::size_t kMaxJsonElements = std::size_t{1} << 20;
/// Most members of one JSON object. Real objects have at most 18; the
/// key-ordered objects look each new key up among the ones before it, so
/// one of 1,000,000 members took minutes to read, and a whole data file of
/// objects of 4,096 members five seconds (of 256: half a second).
constexpr std::size_t kMaxJsonMembers = 256;
/// Longest string (or key) in a JSON file, in bytes: names, paths, texts,
/// and a replay's starting save, which travels as hex (twice its bytes; the
/// save itself is held to kMaxSaveFileBytes, 64 KiB, below).
constexpr std::size_t kMaxJsonStringBytes = std::size_t{256} << 10;

// --- scenes --------------------------------------------------------------------

/// Largest coordinate, size or scale in scene data, in world units. The
/// stages are a few hundred units across; a billion units away breaks the
/// navigation mesh's grid and the physics' precision long before.
constexpr float kMaxWorldCoordinate = 100000.0f;
/// Most tiles a navigation mesh may be cut into (a 200 x 200 stage has
/// about a hundred).
constexpr long kMaxNavTiles = 16384;
/// Most objects one scene makes, the parts of its prefab instances counted.
/// The 1,000-sheep stress scene makes about 9,000.
constexpr std::size_t kMaxSceneObjects = 65536;
/// Deepest nesting of prefab instances inside prefabs.
constexpr int kMaxPrefabDepth = 8;
/// Most samples of one heightfield (a 2,000 x 2,000 grid).
constexpr long long kMaxHeightfieldSamples = 4'000'000;
/// Most copies one effect ring of a scene's effect pool may hold: each is a
/// whole copy of its template, made when the scene starts.
constexpr int kMaxEffectPool = 256;
/// Most blank points an actor's path queue keeps ready (20 by default).
constexpr int kMaxPathPool = 4096;
/// Most followers one sheep (or the shepherd) keeps slots for (3 by default).
constexpr int kMaxFollowers = 1024;
/// Most wading actors a wave surface draws in one frame (8 by default).
constexpr int kMaxWaveInputs = 4096;

// --- effects -------------------------------------------------------------------

/// Particles one emitter may hold.
constexpr int kMaxParticlesPerEmitter = 4096;
/// Emitters one effect may hold.
constexpr int kMaxEmitters = 8;

// --- materials -----------------------------------------------------------------

/// Entries of one array property of a material.
constexpr std::size_t kMaxMaterialArrayLength = 64;
/// Latest render queue of a material or an effect (overlays draw at 4000).
constexpr int kMaxRenderQueue = 5000;

// --- texts ---------------------------------------------------------------------

/// Lines (entries) of one text resource; the game's have under a hundred.
constexpr std::size_t kMaxTextEntries = 4096;
/// Bytes of one entry's text.
constexpr std::size_t kMaxTextEntryBytes = 4096;
/// Largest font size of a text entry, in points (the glyph atlas holds each
/// glyph at that size).
constexpr int kMaxFontSize = 512;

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
