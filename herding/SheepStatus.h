// The states of a sheep. Stored in scene data and state dumps as numbers, so
// never renumber.
#pragma once

#include <cstdint>

namespace pasture {

enum class SheepStatus : std::int32_t {
  Staying = 0,       ///< standing: waits, looks for a parent or starts the walk to it
  MovingToPath = 1,  ///< walking its queue: following its parent, or fleeing
  Goaled = 2,        ///< running to the goal point; removed on arrival
  Dead = 3,          ///< rising above where it died while it fades; removed on arrival
  Stunned = 4,       ///< no behaviour of its own, only the stunned pose
  Holded = 5,        ///< held by an enemy, glued to its holding point
  BlowedUp = 6,      ///< thrown by the troll's blast, moved by physics until it dies
  Stop = 7,          ///< stopped for good (the title's ending); only idles
};

}  // namespace pasture
