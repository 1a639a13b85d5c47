// The results screen's steps: coming in, counting the sheep, showing the
// buttons.
#pragma once

#include <cstdint>

namespace pasture {

enum class GoalUIStatus : std::int32_t {
  None = 0,
  /// The screen comes in and shows the stage number.
  ShowClear = 1,
  /// The sheep are counted.
  CountUp = 2,
  /// The buttons are shown and wait for a press.
  ShowButton = 3,
};

}  // namespace pasture
