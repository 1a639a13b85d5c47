// pasture-lab's `shot`: a scene played headless to a moment and drawn
// offscreen (EGL, no window), written as a PNG of what the screen would show.
#pragma once

#include "app/lab/MenuDriving.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pasture::lab {

struct ShotOptions : PlayOptions {
  double at = 0.0;  ///< game seconds to run before the picture
  std::string out;
  std::optional<int> level;  ///< graphics level 0..4 forced on the scene
  int width = 1280;
  int height = 720;
  double dt = 1.0 / 60.0;
  /// Drawn through the inspection camera: from the stage camera's pose
  /// turned to this pitch (degrees down from the horizon) at this distance
  /// from the ground it looked at (--inspect PITCH,DISTANCE).
  std::optional<Vec2> inspect;
};

struct ShotResult {
  bool failed = false;
  std::string error;  ///< one line, when failed
};

/// Runs the scene in fixed steps up to `at`, renders that frame and writes it.
ShotResult TakeShot(const ShotOptions& options);

/// Parses `shot` arguments (after the word "shot"); false with a one-line reason.
bool ParseShotArguments(const std::vector<std::string>& args, ShotOptions& out, std::string& error);

}  // namespace pasture::lab
