// pasture-lab's `run`: a scene played headless in fixed steps, ending in one
// JSON summary.
#pragma once

#include "app/lab/MenuDriving.h"
#include "platform/files/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pasture::lab {

struct RunOptions : PlayOptions {
  /// Game time to run; none: until the stage's results are due (from the
  /// boot with the autoplay: until the menu is back after a stage).
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  std::vector<std::string> watch;
  /// Adds the frame profile (each system's mean and largest cost per frame).
  bool profile = false;
  /// Writes the run's input, seed and steps here when it ends ("": no).
  std::string record;
  /// Plays the input of this replay instead of any of its own; the replay
  /// sets the seed, the steps, the screen and the save ("": none).
  std::string replay;
};

/// The longest run when no --seconds is given and the results never come.
inline constexpr double kMaxRunSeconds = 900.0;

struct RunResult {
  Json summary;
  bool failed = false;  ///< an error was logged or the scene did not load
  /// Why the run did not start at all (a refused replay); no summary then.
  std::string error;
};

/// Plays the scene as the options say. Echoes log lines to stderr as usual.
RunResult RunHeadless(const RunOptions& options);

/// Parses `run` arguments (after the word "run"); on failure returns false
/// with a one-line reason.
bool ParseRunArguments(const std::vector<std::string>& args, RunOptions& out, std::string& error);

}  // namespace pasture::lab
