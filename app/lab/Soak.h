// pasture-lab's `soak`: a scene played for a long while by a random hand
// (SoakHand) through the screens around it too, checked every frame: the
// sheep are all accounted for (SheepAudit), nothing logs an error, the game
// never hangs between scenes, and the resident memory stays flat after the
// first minute (MemoryWatch). A stage whose results come goes round again
// through their buttons (the stage again, or the menu and a stage from
// there). Ends in one JSON report.
#pragma once

#include "platform/files/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pasture::lab {

struct SoakOptions {
  std::string scene;
  std::uint64_t seed = 1;
  /// Wall time to play; the run stops at the first frame past it. [Units: min]
  std::optional<double> minutes;
  /// Frames to play instead (a finding's frame is reached again by the same
  /// seed: the hand and the game follow the seed frame by frame).
  std::optional<std::uint64_t> frames;
  /// The player's data folder; "" for a scratch folder of the run's own.
  std::string dataDir;
};

/// The longest soak. [Units: min]
inline constexpr double kLongestSoakMinutes = 24.0 * 60.0;
/// Findings kept in the report; the rest are only counted.
inline constexpr int kKeptFindings = 40;

struct SoakResult {
  Json report;
  bool failed = false;  ///< a finding, or the scene could not be started
};

SoakResult RunSoak(const SoakOptions& options);

/// Parses `soak` arguments (after the word "soak"); on failure returns false
/// with a one-line reason.
bool ParseSoakArguments(const std::vector<std::string>& args, SoakOptions& out, std::string& error);

}  // namespace pasture::lab
