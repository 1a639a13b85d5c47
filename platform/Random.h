// The one seedable random generator of the game. A uniform float between two
// bounds includes both; a uniform integer excludes the upper one.
#pragma once

#include <cstdint>

namespace pasture::random {

/// Restarts the sequence; the same seed gives the same run.
void Seed(std::uint64_t seed);

/// Uniform float in [min, max], both bounds included. Bounds in either order.
float Range(float min, float max);

/// Uniform integer in [min, max): the upper bound is excluded. Returns `min`
/// when the range is empty (max <= min).
int Range(int min, int max);

/// Uniform float in [0, 1].
float Value();

}  // namespace pasture::random
