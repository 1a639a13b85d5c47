// Easing curves for timed blends. The numbers are stored in scene data, so
// they must never be renumbered.
#pragma once

#include <cstdint>

namespace pasture {

enum class LerpMode : int32_t {
  Immediate = 0,
  Linear = 1,
  QuarterSin = 2,
  HalfSin = 3,
  QuarterCos = 4,
  HalfCos = 5,
  None = 6,
};

}  // namespace pasture
