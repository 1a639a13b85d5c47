// Where a switched gimmick (bridge or door) is in its movement.
#pragma once

#include <cstdint>

namespace pasture {

enum class BridgeStatus : std::int32_t {
  /// At rest, or returning to rest for the automatic kinds.
  Prepared = 0,
  /// Moving toward the switched pose (held there while occupied).
  Moving = 1,
  /// A one-way gimmick has arrived; it never moves again.
  Finished = 2,
};

}  // namespace pasture
