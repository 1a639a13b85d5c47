// What a stage panel's badge says about the stage.
#pragma once

#include <cstdint>

namespace pasture {

enum class BadgeStatus : std::int32_t {
  None = 0,     ///< played but not cleared: no badge
  Clear = 1,
  Perfect = 2,
  New = 3,      ///< unlocked and never played
};

}  // namespace pasture
