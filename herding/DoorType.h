// How a door answers its volume: once for good, or only while occupied.
#pragma once

#include <cstdint>

namespace pasture {

enum class DoorType : std::int32_t {
  /// Starts closed; opens once when first entered and stays open.
  Open = 0,
  /// Starts open; closes once when first entered and stays closed.
  Close = 1,
  /// Closed; opens while occupied and closes when the last actor leaves.
  AutoOpen = 2,
  /// Open; closes while occupied and opens when the last actor leaves.
  AutoClose = 3,
};

}  // namespace pasture
