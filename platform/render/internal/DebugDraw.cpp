// The development views' line list and its strips in pixels.
#include "platform/render/DebugDraw.h"

#include "platform/render/Mesh.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

namespace pasture {

namespace {
// Ends nearer than this to the eye plane (in clip w) are cut back to it, so
// that a line running past the camera never flips across the picture.
constexpr float kNearW = 1e-3f;
}  // namespace

// Reserving up front spares the first lines a reallocation; the list can still grow past it.
DebugLines::DebugLines() { lines_.reserve(kReservedLines); }

// Lines are kept in world space and projected only in BuildStrips, so the view may be set before
// or after they are added, but Project and BuildStrips yield nothing until it is.
void DebugLines::SetView(const Mat4& viewProjection, float x, float y, float width, float height) {
  viewProjection_ = viewProjection;
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = std::max(width, 1.0f);
  viewport_[3] = std::max(height, 1.0f);
  hasView_ = true;
}

PixelRect DebugLines::Viewport() const { return {viewport_[0], viewport_[1], viewport_[2], viewport_[3]}; }

bool DebugLines::Project(Vec3 world, Vec2& pixel) const {
  if (!hasView_) return false;
  const Vec4 c = viewProjection_ * Vec4(world, 1.0f);
  // Written as a negation so that a NaN w is rejected as well.
  if (!(c.w > kNearW)) return false;
  // Clip -1..1 maps onto the viewport: x/w of 0.5 in a viewport 800 wide starting at 0 gives (0.25
  // + 0.5) * 800 = 600.
  pixel = {viewport_[0] + (c.x / c.w * 0.5f + 0.5f) * viewport_[2],
           viewport_[1] + (c.y / c.w * 0.5f + 0.5f) * viewport_[3]};
  return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

void DebugLines::SetWidth(float pixels) {
  // Clamping would let a NaN through, so a width that is not finite leaves the old one in place.
  if (std::isfinite(pixels)) width_ = std::clamp(pixels, 0.5f, 32.0f);
}

// Each line stores the current width, so SetWidth affects only lines added after it.
void DebugLines::Line(Vec3 a, Vec3 b, Rgba color) { lines_.push_back({a, b, color, width_}); }

void DebugLines::Box(Vec3 center, Vec3 halfExtents, const Quat& rotation, Rgba color) {
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: corner 5 (binary 101) is +x, -y, +z.
    const Vec3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                     (i & 4) ? halfExtents.z : -halfExtents.z};
    corner[i] = center + rotation * local;
  }
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Going only from a clear bit to a set one draws each of the 12 edges once.
      if ((i & bit) == 0) Line(corner[i], corner[i | bit], color);
    }
  }
}

// The circle lies level, in the XZ plane.
void DebugLines::Circle(Vec3 center, float radius, Rgba color, int segments) {
  const int n = std::clamp(segments, 3, 128);
  Vec3 previous = center + Vec3(radius, 0.0f, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const Vec3 next = center + Vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    Line(previous, next, color);
    previous = next;
  }
}

void DebugLines::Cross(Vec3 p, float size, Rgba color) {
  // `size` is the full length of each arm: 2 reaches 1 to either side of p.
  const float h = 0.5f * size;
  Line(p - Vec3(h, 0, 0), p + Vec3(h, 0, 0), color);
  Line(p - Vec3(0, h, 0), p + Vec3(0, h, 0), color);
  Line(p - Vec3(0, 0, h), p + Vec3(0, 0, h), color);
}

// Emits four vertices and six indices per line, positions in pixels with z at 0, and returns the
// number of quads. `out` is emptied first, even when there is no view.
std::size_t DebugLines::BuildStrips(MeshData& out) const {
  out.positions.clear();
  out.normals.clear();
  out.colors.clear();
  out.uvs.clear();
  out.pieces.clear();
  out.indices.clear();
  out.subMeshes.clear();
  if (!hasView_) return 0;
  std::size_t quads = 0;
  for (const Entry& e : lines_) {
    Vec4 a = viewProjection_ * Vec4(e.a, 1.0f);
    Vec4 b = viewProjection_ * Vec4(e.b, 1.0f);
    if (a.w <= kNearW && b.w <= kNearW) continue;
    // Moves the end along the line to w = kNearW: with a.w = -1 and b.w = 3 the step is 1.001 / 4,
    // about a quarter of the way. The other end is beyond kNearW, so the divisor cannot be zero.
    if (a.w <= kNearW) a = a + (b - a) * ((kNearW - a.w) / (b.w - a.w));
    if (b.w <= kNearW) b = b + (a - b) * ((kNearW - b.w) / (a.w - b.w));
    const Vec2 pa{viewport_[0] + (a.x / a.w * 0.5f + 0.5f) * viewport_[2],
                  viewport_[1] + (a.y / a.w * 0.5f + 0.5f) * viewport_[3]};
    const Vec2 pb{viewport_[0] + (b.x / b.w * 0.5f + 0.5f) * viewport_[2],
                  viewport_[1] + (b.y / b.w * 0.5f + 0.5f) * viewport_[3]};
    if (!std::isfinite(pa.x) || !std::isfinite(pa.y) || !std::isfinite(pb.x) || !std::isfinite(pb.y)) continue;
    Vec2 d = pb - pa;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line seen end-on still shows, as a dot of the strip's width.
    d = length > 1e-4f ? d / length : Vec2(1.0f, 0.0f);
    const float h = 0.5f * e.width;
    // For a level line from x 10 to 20 with width 4, h is 2: the quad spans x 8 to 22 and 2 pixels
    // above and below.
    const Vec2 side = Vec2(-d.y, d.x) * h;
    // The ends reach half a width past the points, so corners of a polyline close.
    const Vec2 along = d * h;
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const Vec2 p0 = pa - along + side;
    const Vec2 p1 = pa - along - side;
    const Vec2 p2 = pb + along + side;
    const Vec2 p3 = pb + along - side;
    out.positions.push_back({p0.x, p0.y, 0.0f});
    out.positions.push_back({p1.x, p1.y, 0.0f});
    out.positions.push_back({p2.x, p2.y, 0.0f});
    out.positions.push_back({p3.x, p3.y, 0.0f});
    for (int k = 0; k < 4; ++k) out.colors.push_back(e.color);
    // Both triangles share the p1-p2 diagonal and wind the same way.
    for (std::uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) out.indices.push_back(base + i);
    ++quads;
  }
  return quads;
}

}  // namespace pasture
