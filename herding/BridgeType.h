// How a bridge answers its switch: once for good, or only while held down.
#pragma once

#include <cstdint>

namespace pasture {

enum class BridgeType : std::int32_t {
  /// Starts raised; lowers once when the switch is first stepped on and stays lowered.
  Enable = 0,
  /// Starts lowered; raises once when the switch is first stepped on and stays raised.
  Disable = 1,
  /// Raised; lowers while someone stands on the switch, rises when the last one leaves.
  AutoEnable = 2,
  /// Lowered; rises while someone stands on the switch, lowers when the last one leaves.
  AutoDisable = 3,
};

}  // namespace pasture
