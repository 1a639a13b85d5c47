// The states of an enemy. Stored in scene data and state dumps as numbers, so
// never renumber.
#pragma once

#include <cstdint>

namespace pasture {

enum class EnemyStatus : std::int32_t {
  Waiting = 0,   ///< standing; counts down, then starts the first run or a chase
  Attack = 1,    ///< lunging at the target sheep
  Hold = 2,      ///< holding the seized sheep in its jaws for mealTime
  Eating = 3,    ///< eating it; the sheep dies at the end
  Stun = 4,      ///< dazed for stunTime after a flight or a step back
  Running = 5,   ///< running toward the flock's centre
  Chasing = 6,   ///< walking after the target sheep
  Escape = 7,    ///< fleeing from a bark or a dog
  Stepback = 8,  ///< stepping backwards away from a bark (Strong only)
  Breakup = 9,   ///< running to its exit point; removed once off the navigation mesh
};

}  // namespace pasture
