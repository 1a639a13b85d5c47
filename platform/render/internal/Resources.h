// Device objects outlive nothing: when a mesh or texture dies its id is queued
// here, and the live GPU device frees the matching buffers at its next frame,
// on the thread that owns the GL context.
#pragma once

#include <cstdint>
#include <vector>

namespace pasture::render {

void ReleaseMesh(std::uint64_t id);
void ReleaseTexture(std::uint64_t id);
/// Ids released since the last call (empty unless a GPU device is tracking).
void TakeReleased(std::vector<std::uint64_t>& meshes, std::vector<std::uint64_t>& textures);
/// While at least one GPU device lives, releases are recorded.
void SetTracking(bool on);

}  // namespace pasture::render
