// A small integer hash for variety that must not change from run to run:
// per-facet tints, scattered dressing, plank tones. Not for anything that
// needs a random sequence (that is platform/scene/Random.h).
#pragma once

#include <cstdint>

namespace pasture {

/// A well-mixed value in [0, 1) from any integer; the same integer always
/// gives the same value.
inline float Hash01(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

}  // namespace pasture
