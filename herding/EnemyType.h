// The three strengths of enemy. Stored in scene data as numbers, so never
// renumber.
#pragma once

#include <cstdint>

namespace pasture {

enum class EnemyType : std::int32_t {
  Weak = 0,    ///< flees a bark, and a dog that merely comes near
  Middle = 1,  ///< flees a bark
  Strong = 2,  ///< steps back from a bark instead of fleeing
};

}  // namespace pasture
