/*
 * Holds the ids of dead meshes and textures, under one mutex, until a device collects them. Ids
 * are recorded only while the tracker count is above zero, so the lists do not grow without a
 * device.
 */
#include "platform/render/internal/Resources.h"

#include <mutex>

namespace pasture::render {
namespace {

struct Queue {
  std::mutex mutex;
  int trackers = 0;
  std::vector<std::uint64_t> meshes;
  std::vector<std::uint64_t> textures;
};

Queue& Q() {
  static Queue* q = new Queue;  // outlives static meshes destroyed at exit
  return *q;
}

// Made at start-up rather than by the first mesh released mid-stage.
[[maybe_unused]] const bool g_queueMade = (Q(), true);

}  // namespace

void ReleaseMesh(std::uint64_t id) {
  Queue& q = Q();
  std::lock_guard lock(q.mutex);
  if (q.trackers > 0) q.meshes.push_back(id);
}

void ReleaseTexture(std::uint64_t id) {
  Queue& q = Q();
  std::lock_guard lock(q.mutex);
  if (q.trackers > 0) q.textures.push_back(id);
}

void TakeReleased(std::vector<std::uint64_t>& meshes, std::vector<std::uint64_t>& textures) {
  Queue& q = Q();
  std::lock_guard lock(q.mutex);
  meshes.swap(q.meshes);
  textures.swap(q.textures);
  // After the swap these hold whatever the caller passed in, which is discarded.
  q.meshes.clear();
  q.textures.clear();
}

void SetTracking(bool on) {
  Queue& q = Q();
  std::lock_guard lock(q.mutex);
  // Counted, not a flag: with two devices on, turning one off keeps recording.
  q.trackers += on ? 1 : -1;
  if (q.trackers <= 0) {
    q.trackers = 0;
    q.meshes.clear();
    q.textures.clear();
  }
}

}  // namespace pasture::render
