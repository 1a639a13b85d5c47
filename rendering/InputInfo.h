// One point where something waded into the interactive water this frame.
#pragma once

namespace pasture {

struct InputInfo {
  /// Offset from the surface's centre along its x axis. [Units: wu]
  float x = 0.0f;
  /// Offset along the surface's z axis. [Units: wu]
  float y = 0.0f;
  /// What to push into the water (negative pushes it down); drawn clamped to -1..1.
  float velocity = 0.0f;
  /// Half the side of the stamp. [Units: wu]
  float size = 0.0f;
};

}  // namespace pasture
