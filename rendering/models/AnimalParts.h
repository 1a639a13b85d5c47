// Pieces that the four-legged actors (sheep aside) share: legs hanging from
// the hip, eyes that stay friendly, pointed ears and bushy tails. Sizes are
// the caller's; each piece is built in the space of the part it belongs to.
#pragma once

#include "rendering/models/MeshBuilder.h"

#include <initializer_list>

namespace pasture::models {

struct LegStyle {
  float length = 0.3f;      ///< hip to ground
  float hipRadius = 0.04f;  ///< at the top, hidden in the body
  float footRadius = 0.03f;
  float thigh = 0.0f;       ///< extra radius of a muscled upper leg (hind legs)
  Rgba upper{1, 1, 1, 1};
  Rgba lower{1, 1, 1, 1};   ///< socks, from `sockFrom` of the length down
  float sockFrom = 0.6f;
  Rgba paw{1, 1, 1, 1};
};
/// A leg from the pivot straight down to y = -length, its paw pointing +z.
void AddLeg(MeshBuilder& b, const LegStyle& s);

/// An eye at `at` looking along +z (turned outward by `side` x `outward`
/// degrees): an iris, a pupil and a glint. `brow` > 0 adds a frowning brow.
void AddEye(MeshBuilder& b, Vec3 at, float radius, float side, Rgba iris, Rgba pupil, float brow = 0.0f,
            Rgba browColor = Rgba{0, 0, 0, 1});

/// A pointed ear standing up from `base`, tilted out to `side` (-1 left,
/// +1 right) by `tilt` degrees; `inner` colours its front.
void AddPointedEar(MeshBuilder& b, Vec3 base, float width, float height, float depth, float side, float tilt,
                   Rgba outer, Rgba inner, float tipFold = 0.0f);

/// A bushy tail along `path` (points in the tail's space from its base), fat
/// in the middle, coloured `tip` from `tipFrom` (0..1 of the points) on.
void AddTail(MeshBuilder& b, std::initializer_list<Vec3> path, std::initializer_list<float> radii, Rgba color,
             Rgba tip, float tipFrom, int sides = 7);

/// A cheap stand-in that casts the actor's shadow at the middle graphics
/// levels: a body blob, a head blob and a block for the legs.
MeshData BuildShadowBlob(Vec3 bodyCenter, Vec3 bodyRadii, Vec3 headCenter, float headRadius, float legHeight);

}  // namespace pasture::models
