// How urgent a walk request is; a request is appended, replaces the queue or
// is refused by comparing these. The numbers are compared, so keep their order.
#pragma once

#include <cstdint>

namespace pasture {

enum class PathPriority : std::int32_t {
  Free = 0,     ///< no request active
  Follow = 1,   ///< keeping up with a leader
  Ordered = 2,  ///< a command: the player's tap, a scripted move
  Barked = 3,   ///< fleeing from a bark or a fright
};

}  // namespace pasture
