// The kinds of fog. The value is also the pass of the fog material that
// draws it, so never renumber.
#pragma once

#include <cstdint>

namespace pasture {

enum class FogType : std::int32_t {
  Distance = 0,        ///< thickens with the distance from the camera
  Height = 1,          ///< thickens with depth below a height
  DistanceHeight = 2,  ///< low ground thickening with distance
};

}  // namespace pasture
