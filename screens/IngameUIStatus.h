// The screen state of a stage: playing, paused, after the goal, or leaving
// for a restart or the main menu.
#pragma once

#include <cstdint>

namespace pasture {

enum class IngameUIStatus : std::int32_t {
  /// Playing; also the state at scene start and after a pause.
  Ingame = 0,
  /// The pause screen is requested or open.
  Paused = 1,
  /// The shepherd has reached the goal; the results screen follows.
  Goaled = 2,
  /// The stage is to be loaded again.
  Restart = 3,
  /// The main menu is to be loaded.
  ReturnToMenu = 4,
};

}  // namespace pasture
