// The development views drawn in the world: the navigation mesh and its
// obstacles, the actors' queued paths, the flock's chains, the trigger
// volumes by kind and the enemies' states. Each frame they read the scene as
// the frame left it and queue lines (platform/render/DebugDraw.h) and short
// labels; they change nothing they read.
#pragma once

#include "app/dev/DebugViews.h"
#include "common/Rgba.h"
#include "common/Vec.h"

#include <vector>

namespace pasture {
class Collider;
class DebugLines;
class Engine;
class NavMeshObstacle;
class Object;
}  // namespace pasture

namespace pasture::dev {

class WorldViews {
 public:
  /// Labels and volumes kept ready, so that drawing allocates nothing.
  static constexpr std::size_t kReservedItems = 1024;

  WorldViews();

  /// Queues the lines of every world view that `views` has on; the labels
  /// go to Labels(). `pixelScale` widens the lines on larger screens.
  void Draw(Engine& engine, ViewSet views, DebugLines& lines, float pixelScale);

  struct Label {
    Vec3 world;
    Rgba color;
    const char* text;  ///< a name with static storage
  };
  const std::vector<Label>& Labels() const { return labels_; }

 private:
  void Gather(Object& object);
  void DrawNavmesh(Engine& engine, DebugLines& lines, float pixelScale);
  void DrawPaths(DebugLines& lines, float pixelScale);
  void DrawChains(DebugLines& lines, float pixelScale);
  void DrawTriggers(DebugLines& lines, float pixelScale);
  void DrawEnemies(DebugLines& lines, float pixelScale);

  // Found by this frame's walk over the scenes; good for this frame only.
  std::vector<Collider*> triggers_;
  std::vector<NavMeshObstacle*> obstacles_;
  std::vector<Label> labels_;
};

}  // namespace pasture::dev
