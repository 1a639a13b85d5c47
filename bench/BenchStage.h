// Scene text for the benchmarks that play on a stage-sized piece of uneven
// ground with fences, walls and rocks standing on it.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Geometry.h"

#include <memory>
#include <string>

namespace pasture::bench {

/// The benches' ground: a heightfield `2 * halfSize` square on 101 x 101
/// posts, hills `amplitude` high of wavelength 45, from `seed`.
std::unique_ptr<Geometry> StageGround(float halfSize, float amplitude, int seed);

/// A number with three decimals, as scene text.
std::string Num(float v);
/// A point as a scene array.
std::string At(Vec3 p);
/// The ground's object, first in the scene's list.
std::string GroundObject(const Geometry& ground);
/// An unwalkable box (fence, wall, rock) at `centre`, turned by `yaw` degrees;
/// ends with a comma and a line break, ready for the next object.
std::string Box(const std::string& name, Vec3 centre, Vec3 size, float yaw);

}  // namespace pasture::bench
