/*
 * Turns simple shapes into one flat-shaded mesh. Box is built on Prism and Tube on Loft; these,
 * Ball and Lathe work out corners in local space and let FacingTriangle settle the winding, while
 * Triangle, Quad and Append trust the order given. All of them end in Emit, which applies the top
 * of the transform stack and appends to the mesh that Take hands over. The running face count
 * picks each face's tint, so adding or reordering shapes changes the tints of those that follow.
 */
#include "rendering/models/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace pasture::models {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Smaller triangles are slivers that only cost time and confuse normals.
constexpr float kMinDoubleArea = 1e-9f;

}  // namespace

Rgba Shade(Rgba c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// `t` is not clamped, so values outside 0..1 overshoot. Alpha is blended too.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The identity at the bottom lets Emit and Push read the top unchecked.
MeshBuilder::MeshBuilder() { stack_.push_back(mat4::Identity()); }

void MeshBuilder::Push(const Mat4& m) { stack_.push_back(stack_.back() * m); }

void MeshBuilder::Push(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
  Push(mat4::TRS(position, quat::Euler(eulerDegrees), scale));
}

// A surplus Pop is ignored, which keeps that bottom entry in place.
void MeshBuilder::Pop() {
  if (stack_.size() > 1) stack_.pop_back();
}

void MeshBuilder::Emit(Vec3 a, Vec3 b, Vec3 c, Rgba color) {
  const Mat4& m = stack_.back();
  a = mat4::MultiplyPoint3x4(m, a);
  b = mat4::MultiplyPoint3x4(m, b);
  c = mat4::MultiplyPoint3x4(m, c);
  // A mirroring transform turns the winding over; keep fronts in front.
  if (glm::determinant(glm::mat3(m)) < 0.0f) std::swap(b, c);
  // Taken after the transform, so uneven scales still give a true normal. Its length is twice the
  // triangle's area.
  const Vec3 n = vec::Cross(b - a, c - a);
  const float len = vec::Length(n);
  // Written as a negation so that a NaN length is dropped as well.
  if (!(len > kMinDoubleArea)) return;
  const Vec3 normal = n / len;
  const auto base = static_cast<std::uint32_t>(data_.positions.size());
  for (const Vec3& p : {a, b, c}) {
    data_.positions.push_back(p);
    data_.normals.push_back(normal);
    data_.colors.push_back(color);
  }
  data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
}

namespace {

// With amount 0.04 a hash of 0 gives 0.96 times the brightness, 0.5 leaves it and 1 gives 1.04.
// The face number decides, so the same calls in the same order repeat the same tints.
Rgba Jittered(Rgba color, float amount, std::uint32_t face) {
  if (amount <= 0.0f) return color;
  return Shade(color, 1.0f + amount * (2.0f * Hash01(face * 2654435761u + 97u) - 1.0f));
}

}  // namespace

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Rgba color) { Emit(a, b, c, Jittered(color, jitter_, faces_++)); }

// One tint for both halves keeps the quad reading as a single facet. A bent quad folds along a-c.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba color) {
  const Rgba k = Jittered(color, jitter_, faces_++);
  Emit(a, b, c, k);
  Emit(a, c, d, k);
}

// Tested before the transform, in the same space as `inside`; Emit corrects for mirroring later.
// If `inside` lies in the triangle's plane, the given order stands.
void MeshBuilder::FacingTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Rgba color) {
  const Vec3 n = vec::Cross(b - a, c - a);
  const Vec3 out = (a + b + c) / 3.0f - inside;
  if (vec::Dot(n, out) < 0.0f) std::swap(b, c);
  Emit(a, b, c, color);
}

void MeshBuilder::Box(Vec3 center, Vec3 size, Rgba color, float chamfer) {
  const float hx = size.x * 0.5f;
  const float hy = size.y * 0.5f;
  // Stops short of the smaller half-size so the eight corners stay apart: for 1 by 0.4, a chamfer
  // of 0.3 becomes 0.18.
  const float c = std::clamp(chamfer, 0.0f, std::min(hx, hy) * 0.9f);
  Push(center);
  if (c <= 0.0f) {
    Prism({{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}}, -size.z * 0.5f, size.z * 0.5f, color, color);
  } else {
    Prism({{-hx + c, hy}, {hx - c, hy}, {hx, hy - c}, {hx, -hy + c}, {hx - c, -hy}, {-hx + c, -hy}, {-hx, -hy + c},
           {-hx, hy - c}},
          -size.z * 0.5f, size.z * 0.5f, color, color);
  }
  Pop();
}

void MeshBuilder::Ball(Vec3 center, Vec3 radii, int detail, Rgba color, float lumps, std::uint32_t seed) {
  // Facets on a ball smaller than this are below a pixel from the game's
  // camera; the plain icosahedron costs a quarter of the triangles.
  if (std::max({radii.x, radii.y, radii.z}) < 0.03f) detail = 0;
  std::vector<Vec3> v;
  std::vector<std::array<std::uint32_t, 3>> faces;
  meshgen::Icosphere(std::clamp(detail, 0, 2), v, faces);
  // Corners are shared between faces, so the lumps never open a crack.
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Depends on seed and corner number, not on the face count, so a ball keeps its lumps wherever
    // it is added. Lumps of 0.06 scale a corner by 0.94 to 1.06.
    const float k = 1.0f + lumps * (2.0f * Hash01(seed * 7919u + static_cast<std::uint32_t>(i) * 104729u) - 1.0f);
    v[i] = center + v[i] * radii * k;
  }
  for (const auto& f : faces) {
    FacingTriangle(v[f[0]], v[f[1]], v[f[2]], center, Jittered(color, jitter_, faces_++));
  }
}

void MeshBuilder::Loft(std::span<const Ring> rings, int sides, float twistDegrees) {
  const std::size_t n = rings.size();
  if (n < 2) return;
  sides = std::clamp(sides, 3, 64);
  // Each ring stands across the line through its neighbours; its axes are
  // carried from ring to ring (parallel transport), so a bending tail keeps
  // its facets lined up instead of twisting where it turns.
  const Vec3 whole = rings[n - 1].center - rings[0].center;
  const Vec3 fallback = vec::Length(whole) > 1e-7f ? vec::Normalized(whole) : Vec3(0.0f, 0.0f, 1.0f);
  std::vector<Vec3> tangent(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Uses both neighbours, or the one there is at an end; coinciding centres take the fallback.
    const Vec3 d = rings[std::min(i + 1, n - 1)].center - rings[i > 0 ? i - 1 : 0].center;
    tangent[i] = vec::Length(d) > 1e-7f ? vec::Normalized(d) : fallback;
  }
  std::vector<Vec3> side(n);
  std::vector<Vec3> up(n);
  // Up cannot serve for a nearly vertical start, as the cross product would vanish. The z sign is
  // chosen so that `side` is +x for a tube going straight up or down.
  const Vec3 ref = std::abs(tangent[0].y) > 0.9f ? Vec3(0.0f, 0.0f, tangent[0].y > 0.0f ? -1.0f : 1.0f) : vec::Up;
  side[0] = vec::Normalized(vec::Cross(ref, tangent[0]));
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) {
      // Removes the part of the old side that lies along the new tangent; if nothing is left, the
      // old side is kept.
      const Vec3 s = side[i - 1] - tangent[i] * vec::Dot(side[i - 1], tangent[i]);
      side[i] = vec::Length(s) > 1e-6f ? vec::Normalized(s) : side[i - 1];
    }
    up[i] = vec::Cross(tangent[i], side[i]);
  }
  // The extra half facet puts a flat face, not an edge, on top when no twist is asked for.
  const float twist = twistDegrees * quat::kDegToRad + kTwoPi * 0.5f / static_cast<float>(sides);
  auto point = [&](std::size_t i, int j) {
    const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(sides) + twist;
    const Ring& r = rings[i];
    return r.center + side[i] * (std::sin(a) * r.radii.x) + up[i] * (std::cos(a) * r.radii.y);
  };
  auto isPoint = [](const Ring& r) { return r.radii.x <= 1e-6f && r.radii.y <= 1e-6f; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Ring& r0 = rings[i];
    const Ring& r1 = rings[i + 1];
    if (isPoint(r0) && isPoint(r1)) continue;
    const Vec3 inside = (r0.center + r1.center) * 0.5f;
    for (int j = 0; j < sides; ++j) {
      const float middle = kTwoPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(sides) + twist;
      // With 8 sides the facet middles fall every 45 degrees, so those at 135, 180 and 225 pass
      // and three facets take the under colour.
      const bool below = r0.under.a > 0.0f && std::cos(middle) < -0.35f;
      const Rgba k = Jittered(below ? r0.under : r0.color, jitter_, faces_++);
      const Vec3 a = point(i, j);
      const Vec3 b = point(i, j + 1);
      const Vec3 c = point(i + 1, j + 1);
      const Vec3 d = point(i + 1, j);
      // At a point two corners of the quad coincide, so one triangle is enough.
      if (isPoint(r0)) {
        FacingTriangle(a, c, d, inside, k);
      } else if (isPoint(r1)) {
        FacingTriangle(a, b, c, inside, k);
      } else {
        FacingTriangle(a, b, c, inside, k);
        FacingTriangle(a, c, d, inside, k);
      }
    }
  }
  auto cap = [&](std::size_t i, Vec3 towardsInside) {
    const Ring& r = rings[i];
    if (isPoint(r)) return;
    const Vec3 inside = r.center + towardsInside;
    const Rgba k = Jittered(r.color, jitter_, faces_++);
    for (int j = 0; j < sides; ++j) FacingTriangle(r.center, point(i, j), point(i, j + 1), inside, k);
  };
  // Only the direction of this small step counts: inside is ahead of the first ring and behind the
  // last.
  cap(0, tangent[0] * 0.01f);
  cap(n - 1, tangent[n - 1] * -0.01f);
}

void MeshBuilder::Tube(Vec3 from, Vec3 to, float fromRadius, float toRadius, int sides, Rgba color) {
  // Without this, Loft would still draw two caps on the same spot.
  if (vec::Length(to - from) <= 1e-6f) return;
  Loft({Ring{from, {fromRadius, fromRadius}, color}, Ring{to, {toRadius, toRadius}, color}}, sides);
}

void MeshBuilder::Lathe(std::span<const Vec2> profile, int sides, Rgba color) {
  const std::size_t n = profile.size();
  if (n < 2) return;
  sides = std::clamp(sides, 3, 64);
  const float offset = kTwoPi * 0.5f / static_cast<float>(sides);
  auto point = [&](Vec2 p, int j) {
    const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(sides) + offset;
    return Vec3(std::sin(a) * p.x, p.y, std::cos(a) * p.x);
  };
  // The profile runs round the solid's outline from the bottom up, so each
  // segment's outward side is its direction turned a quarter clockwise; that
  // holds for flat steps (a hat's brim) where the axis gives no hint.
  auto band = [&](Vec2 p, Vec2 q, Rgba k) {
    const Vec2 dir = q - p;
    // Going up a wall, (0, 1) gives (1, 0), outward; stepping in over the top, (-1, 0) gives (0,
    // 1), up. A profile listed from the top down would turn the solid inside out.
    const Vec2 out2(dir.y, -dir.x);
    for (int j = 0; j < sides; ++j) {
      const float a = kTwoPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(sides) + offset;
      const Vec3 out(std::sin(a) * out2.x, out2.y, std::cos(a) * out2.x);
      const Vec3 pa = point(p, j);
      const Vec3 pb = point(p, j + 1);
      const Vec3 qb = point(q, j + 1);
      const Vec3 qa = point(q, j);
      const Vec3 mid = (pa + pb + qa + qb) * 0.25f - out;
      // An end on the axis drops the triangle that would have no width.
      if (p.x > 1e-6f) FacingTriangle(pa, pb, qb, mid, k);
      if (q.x > 1e-6f) FacingTriangle(p.x > 1e-6f ? pa : pb, qb, qa, mid, k);
    }
  };
  // The tint is drawn once per band, so all facets round it match, unlike in Loft.
  for (std::size_t i = 0; i + 1 < n; ++i) band(profile[i], profile[i + 1], Jittered(color, jitter_, faces_++));
  // Open ends close with flat caps.
  if (profile[0].x > 1e-6f) band(Vec2(0.0f, profile[0].y), profile[0], Jittered(color, jitter_, faces_++));
  if (profile[n - 1].x > 1e-6f) band(profile[n - 1], Vec2(0.0f, profile[n - 1].y), Jittered(color, jitter_, faces_++));
}

void MeshBuilder::Prism(std::span<const Vec2> outline, float z0, float z1, Rgba faces, Rgba sides) {
  if (outline.size() < 3) return;
  Vec2 c(0.0f);
  for (const Vec2& p : outline) c += p;
  c /= static_cast<float>(outline.size());
  const float zm = (z0 + z1) * 0.5f;
  const Vec3 inside(c.x, c.y, zm);
  const Rgba front = Jittered(faces, jitter_, faces_++);
  const Rgba back = Jittered(faces, jitter_, faces_++);
  const std::size_t n = outline.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Vec2 p = outline[j];
    const Vec2 q = outline[(j + 1) % n];
    // The caps face -z and +z even when the prism is flat (a two-sided sheet).
    FacingTriangle(Vec3(c, z0), Vec3(p, z0), Vec3(q, z0), Vec3(c, z0 + 1.0f), front);
    FacingTriangle(Vec3(c, z1), Vec3(p, z1), Vec3(q, z1), Vec3(c, z1 - 1.0f), back);
    // A sheet without thickness gets no rim; z0 must be below z1 for one.
    if (z1 - z0 > 1e-6f) {
      const Rgba k = Jittered(sides, jitter_, faces_++);
      FacingTriangle(Vec3(p, z0), Vec3(q, z0), Vec3(q, z1), inside, k);
      FacingTriangle(Vec3(p, z0), Vec3(q, z1), Vec3(p, z1), inside, k);
    }
  }
}

// Takes each triangle's colour from its first corner and works out normals afresh. No jitter is
// added and the face count stays put.
void MeshBuilder::Append(const MeshData& part) {
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const std::uint32_t a = part.indices[i];
    const std::uint32_t b = part.indices[i + 1];
    const std::uint32_t c = part.indices[i + 2];
    const Rgba color = part.colors.empty() ? Rgba{} : part.colors[a];
    Emit(part.positions[a], part.positions[b], part.positions[c], color);
  }
}

// Transforms and jitter survive for the next mesh; the face count restarts, so its tints begin as
// in a new builder.
MeshData MeshBuilder::Take() {
  MeshData out = std::move(data_);
  data_ = MeshData{};
  faces_ = 0;
  return out;
}

}  // namespace pasture::models
