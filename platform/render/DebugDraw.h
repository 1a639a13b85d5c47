// Lines for the development views: navigation mesh, paths, chains, volumes.
// They are queued in world space during a drawn frame (by an OverlayProvider,
// so that they show the state the frame ended in), projected through the view
// they were set up with and drawn as flat strips of a fixed pixel width over
// the whole picture, after every camera and above the interface, clipped to
// the view's rectangle. Depth is not tested: a line behind a hill still shows,
// which is what an inspection wants.
//
// The list keeps its room from frame to frame, so a warm list queues and
// draws without allocating. It is emptied after every drawn frame.
#pragma once

#include "common/Mat4.h"
#include "common/Quat.h"
#include "common/Rgba.h"
#include "common/Vec.h"

#include <cstddef>
#include <vector>

namespace pasture {

struct MeshData;
struct PixelRect;

class DebugLines {
 public:
  /// Room kept from the start; more is allowed and is kept once grown.
  static constexpr std::size_t kReservedLines = 16384;
  /// Overlay order of the strips: above the interface's own orders.
  static constexpr int kOverlayOrder = 1000000;

  DebugLines();

  /// The view the lines are seen through: the camera's projection times its
  /// world-to-camera matrix, and where on the final image that camera's
  /// picture lands (pixels, origin bottom-left). Until it is set nothing draws.
  void SetView(const Mat4& viewProjection, float x, float y, float width, float height);
  bool HasView() const { return hasView_; }
  /// A world point's pixel on the final image (origin bottom-left); false for
  /// a point behind the view or with no view set.
  bool Project(Vec3 world, Vec2& pixel) const;

  /// Strip width in pixels of the lines queued from now on (0.5 to 32).
  void SetWidth(float pixels);
  float Width() const { return width_; }

  void Line(Vec3 a, Vec3 b, Rgba color);
  /// The twelve edges of a box of half size `halfExtents`, turned by `rotation`.
  void Box(Vec3 center, Vec3 halfExtents, const Quat& rotation, Rgba color);
  /// A circle in the ground plane (y = center.y); `segments` 3..128.
  void Circle(Vec3 center, float radius, Rgba color, int segments = 24);
  /// Three short lines crossing at `p`, `size` long.
  void Cross(Vec3 p, float size, Rgba color);

  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  void Clear() { lines_.clear(); }

  /// The queued lines as pixel-space quads (two triangles each, with colours)
  /// into `out`, whose vectors keep their room: a line with an end behind the
  /// view is cut at the near plane, one wholly behind it is left out. Returns
  /// the number of quads.
  std::size_t BuildStrips(MeshData& out) const;
  /// The view's rectangle, as the overlay clips to it.
  PixelRect Viewport() const;

 private:
  struct Entry {
    Vec3 a;
    Vec3 b;
    Rgba color;
    float width;
  };
  std::vector<Entry> lines_;
  Mat4 viewProjection_{1.0f};
  float viewport_[4] = {0, 0, 1, 1};
  float width_ = 2.0f;
  bool hasView_ = false;
};

}  // namespace pasture
