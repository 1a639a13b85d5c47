// What the dog-command tests share: a 40 x 40 field seen from straight above
// from 30 units, whose clock runs at graphics level 4 so that the 3D image
// (427 x 240) is far smaller than the 1920 x 1080 screen that touches come
// from; the markers the dogs copy and the preview marker with its barking
// ring; and the requested markers still ahead in a walker's queue.
#pragma once

#include "herding/PathManager.h"
#include "herding/PathObject.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pasture::test {

/// The ground, the camera, the path folder and the clock: the first objects
/// of a field scene, each followed by a comma.
inline constexpr const char* kDogFieldHead = R"(
  {"name": "Ground", "layer": 15,
   "components": [{"type": "Geometry", "shape": "plane", "size": [40, 0, 40]}, {"type": "MeshCollider"}]},
  {"id": "cam", "name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam", "pathFolder": "folder",
                                    "graphicLevel": 4}]},
)";

/// The 3D image drawn straight to the screen, without a picture of its own.
inline constexpr const char* kDogFieldResolution = R"(
  {"name": "Resolution", "components": [{"type": "ResolutionManager", "camera3D": "cam", "draw3DImage": false}]},
)";

/// The inactive marker the dogs copy ("templete") and the preview marker
/// ("preview") with its barking ring, each followed by a comma.
inline constexpr const char* kDogFieldMarkers = R"(
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"id": "preview", "name": "Preview",
   "components": [{"type": "PathController", "barkingRadius": "ring"}],
   "children": [{"id": "ring", "name": "Ring", "components": [{"type": "ParticleSystem"}]}]},
)";

/// The requested markers still ahead in a queue (not the corners the
/// navigation put between them).
inline std::vector<PathObject*> RequestedAhead(const PathManager& _queue) {
  std::vector<PathObject*> out;
  for (std::size_t i = static_cast<std::size_t>(std::max(_queue.currentIndex, 0)); i < _queue.pathes.size(); ++i) {
    if (_queue.pathes[i]->isImportant) out.push_back(_queue.pathes[i]);
  }
  return out;
}

}  // namespace pasture::test
