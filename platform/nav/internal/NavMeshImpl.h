// What a NavMesh owns: the Detour mesh, its tile cache and the query scratch,
// shared by the build (NavMeshBuild.cpp) and the queries (NavMesh.cpp).
#pragma once

#include "platform/nav/Navigation.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <cstring>
#include <memory>
#include <vector>

namespace pasture::nav {

// NavPath keeps polygon refs as uint32_t so that its header stays free of Detour.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "Detour built with 64-bit polygon refs");
static_assert(sizeof(dtObstacleRef) == sizeof(uint32_t));
// Corners and the queries hand Vec3 arrays to Detour as packed float triples.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && alignof(Vec3) == alignof(float));

inline constexpr unsigned short kWalkFlag = 0x01;
inline constexpr unsigned char kGroundArea = 0;

// Tiles are small and rebuilt rarely, so storing them uncompressed costs little
// memory and saves a compression library.
struct CopyCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxSize, int* compressedSize) override {
    if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every polygon the tile cache keeps is plain ground that agents may walk on;
// obstacles remove polygons rather than flagging them.
struct GroundMeshProcess final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) {
        polyAreas[i] = kGroundArea;
        polyFlags[i] = kWalkFlag;
      } else {
        polyFlags[i] = 0;
      }
    }
  }
};

struct DetourDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

struct NavMeshImpl {
  NavBuildSettings settings;
  NavBounds bounds;
  // How far the build kept the mesh from walls: agentRadius rounded up to cells.
  float wallClearance = 0.0f;

  // The tile cache keeps pointers to these three: they must outlive it.
  dtTileCacheAlloc tileAlloc;
  CopyCompressor compressor;
  GroundMeshProcess meshProcess;

  std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
  std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
  // Declared last so that it goes before the mesh it searches.
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
  dtQueryFilter filter;

  // The live obstacle per tile cache slot (ref 0 = free), so that stale or
  // repeated removals are caught before they reach the tile cache.
  struct ObstacleSlot {
    dtObstacleRef ref = 0;
    int touchedTiles = 0;
  };
  std::vector<ObstacleSlot> obstacles;
  int obstacleCount = 0;

  // Requests handed to the tile cache and the tiles they will rebuild. The tile
  // cache takes at most 64 of each per update and silently drops tiles beyond
  // that, so requests are flushed before either would overflow.
  int pendingRequests = 0;
  int pendingTiles = 0;

  uint32_t revision = 0;
  uint32_t reportedRevision = 0;
};

}  // namespace pasture::nav
