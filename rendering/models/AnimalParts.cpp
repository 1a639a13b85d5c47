/*
 * Appends legs, eyes, ears and tails to a MeshBuilder the caller owns, while the shadow blob fills
 * its own builder and returns the finished mesh. Pieces are laid down in the builder's current
 * frame, and each Push is matched by a Pop, so that frame is unchanged afterwards.
 */
#include "rendering/models/AnimalParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pasture::models {

void AddLeg(MeshBuilder& b, const LegStyle& s) {
  const float L = s.length;
  const float r = s.footRadius;
  const float hip = s.hipRadius + s.thigh;
  // Rings from the hip down; each colours the band below it. The sock line
  // sits between the knee and the ankle.
  const float sock = -L * std::clamp(s.sockFrom, 0.4f, 0.85f);
  // The rings have to keep descending. The clamp holds the sock below the thigh ring at 0.3 L, and
  // the ankle stays below the sock at any setting only while footRadius is under a sixth of
  // length. Length 0.28, sockFrom 0.45 and footRadius 0.032 give a sock at -0.126 and an ankle at
  // -0.2512.
  const float ankle = -L + r * 0.9f;
  std::vector<Ring> rings;
  rings.push_back(Ring{{0.0f, 0.0f, 0.0f}, {hip, hip}, s.upper});
  if (s.thigh > 0.0f) {
    rings.push_back(Ring{{0.0f, -L * 0.3f, -s.thigh * 0.4f},
                         {s.hipRadius + s.thigh * 0.6f, s.hipRadius + s.thigh * 0.8f}, s.upper});
  }
  rings.push_back(Ring{{0.0f, sock, 0.0f}, {r * 1.08f, r * 1.08f}, s.lower});
  rings.push_back(Ring{{0.0f, ankle, 0.0f}, {r, r}, s.lower});
  b.Loft(rings, 6);
  b.Ball(Vec3(0.0f, -L + r * 0.75f, r * 0.45f), Vec3(r * 1.25f, r * 0.8f, r * 1.5f), 1, s.paw);
}

void AddEye(MeshBuilder& b, Vec3 at, float radius, float side, Rgba iris, Rgba pupil, float brow, Rgba browColor) {
  const Rgba white{1.0f, 0.99f, 0.96f, 1.0f};
  b.Push(at, Vec3(0.0f, 18.0f * side, 0.0f));
  b.Ball(Vec3(0.0f), Vec3(radius), 1, iris);
  // The pupil reaches 1.12 radii forward and the glint 1.15, so each stands proud of the layer
  // behind it.
  b.Ball(Vec3(0.0f, 0.0f, radius * 0.62f), Vec3(radius * 0.55f, radius * 0.6f, radius * 0.5f), 0, pupil);
  b.Ball(Vec3(radius * 0.3f * side, radius * 0.35f, radius * 0.95f), Vec3(radius * 0.2f), 0, white);
  if (brow > 0.0f) {
    // Slanting down towards the nose: the one cue that says "predator".
    b.Push(Vec3(-radius * 0.1f * side, radius * 1.15f, radius * 0.35f), Vec3(0.0f, 0.0f, 24.0f * side));
    b.Box(Vec3(0.0f), Vec3(radius * 2.3f * brow, radius * 0.45f, radius * 0.7f), browColor, radius * 0.12f);
    b.Pop();
  }
  b.Pop();
}

void AddPointedEar(MeshBuilder& b, Vec3 base, float width, float height, float depth, float side, float tilt,
                   Rgba outer, Rgba inner, float tipFold) {
  b.Push(base, Vec3(-8.0f, 0.0f, -tilt * side));
  const float w = width * 0.5f;
  const float h = tipFold > 0.0f ? height * (1.0f - tipFold) : height;
  // Back: a thick triangle; front: a thinner, smaller one in the inner colour.
  b.Prism({{-w, 0.0f}, {0.0f, h}, {w, 0.0f}}, -depth * 0.5f, depth * 0.5f, outer, outer);
  // Starts 0.0005 inside the back triangle's front face, so the two overlap instead of merely
  // touching.
  b.Prism({{-w * 0.62f, h * 0.08f}, {0.0f, h * 0.78f}, {w * 0.62f, h * 0.08f}}, depth * 0.5f - 0.0005f,
          depth * 0.5f + depth * 0.35f, inner, inner);
  if (tipFold > 0.0f) {
    // The folded tip of a collie's ear, tipping forward.
    b.Push(Vec3(0.0f, h * 0.97f, 0.0f), Vec3(55.0f, 0.0f, 0.0f));
    const float tw = w * 0.42f;
    b.Prism({{-tw, 0.0f}, {0.0f, height * tipFold * 1.3f}, {tw, 0.0f}}, -depth * 0.45f, depth * 0.45f, outer, outer);
    b.Pop();
  }
  b.Pop();
}

void AddTail(MeshBuilder& b, std::initializer_list<Vec3> path, std::initializer_list<float> radii, Rgba color,
             Rgba tip, float tipFrom, int sides) {
  std::vector<Ring> rings;
  const std::size_t n = path.size();
  std::size_t i = 0;
  auto r = radii.begin();
  for (const Vec3& p : path) {
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    // Radii pair with points in order; points left over get 0.02 and surplus radii are ignored.
    const float radius = r != radii.end() ? *r++ : 0.02f;
    rings.push_back(Ring{p, {radius, radius}, t >= tipFrom - 1e-4f ? tip : color});
    ++i;
  }
  b.Loft(rings, sides, 10.0f);
}

MeshData BuildShadowBlob(Vec3 bodyCenter, Vec3 bodyRadii, Vec3 headCenter, float headRadius, float legHeight) {
  MeshBuilder b;
  const Rgba white{};
  b.Ball(bodyCenter, bodyRadii, 0, white);
  b.Ball(headCenter, Vec3(headRadius), 0, white);
  // Here y = 0 is the ground, not a joint. The block has to reach into the body or the shadow
  // splits: the collie's belly is at 0.38 - 0.12 = 0.26, below the block's top at 0.28.
  b.Box(Vec3(bodyCenter.x, legHeight * 0.5f, bodyCenter.z), Vec3(bodyRadii.x * 1.2f, legHeight, bodyRadii.z * 1.4f), white);
  return b.Take();
}

}  // namespace pasture::models
