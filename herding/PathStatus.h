// Animation states of a path marker. Stored in scene data as numbers.
#pragma once

#include <cstdint>

namespace pasture {

enum class PathStatus : std::int32_t {
  Prepare = 0,  ///< bouncing preview under the finger
  Set = 1,      ///< just placed: squash
  Rotate = 2,   ///< placed: spinning
};

}  // namespace pasture
