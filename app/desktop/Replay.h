// A run's input as it reached the touch layer, to play the run again: every
// Feed* call with the frame it came in, the seed, the frame steps, the
// screen's size and the save the run started from. Played back on the same
// build (the same version) in the same steps, the game sees the same input
// and reaches the same outcome.
//
// The file is JSON:
//   {"replay": "pasture", "version": "0.1.0+abc", "scene": "Stage01",
//    "boot": false, "seed": 4, "frames": 4810, "dt": 0.016666666666666666,
//    "steps": [...], "screen": [1920, 1080], "resizes": [[frame, w, h], ...],
//    "save": "hex bytes" | null,
//    "events": [[frame, "down", finger, x, y], [frame, "key", key, 1], ...]}
// "steps" (one duration per frame) is there when the frames had steps of
// their own (the game's real clock) and "dt" otherwise. Reading holds to
// limits::kMaxReplay*: a file past them, or with a field out of its range,
// is refused with one message.
#pragma once

#include "common/Vec.h"
#include "platform/files/Json.h"
#include "platform/window/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pasture::desktop {

struct ReplayEvent {
  std::uint64_t frame = 0;
  input::FeedEvent event;
};

struct ReplayResize {
  std::uint64_t frame = 0;
  Vec2i size{0, 0};
};

struct Replay {
  std::string version;
  /// The scene the run was started at, and whether through the boot's
  /// services (pasture-lab's --boot) rather than loaded on its own.
  std::string scene;
  bool boot = false;
  std::uint64_t seed = 1;
  std::uint64_t frames = 0;
  /// The fixed step, when `steps` is empty. [Units: s]
  double dt = 1.0 / 60.0;
  /// Each frame's step, when the frames had their own. [Units: s]
  std::vector<float> steps;
  /// The screen at the first frame, and where it changed. [Units: px]
  Vec2i screen{1920, 1080};
  std::vector<ReplayResize> resizes;
  /// The save file as the run found it (none: there was none).
  std::optional<std::vector<std::uint8_t>> save;
  /// In the order they were fed; frames never go back.
  std::vector<ReplayEvent> events;

  /// The step of frame `frame`.
  double StepOf(std::uint64_t frame) const {
    return frame < steps.size() ? static_cast<double>(steps[frame]) : dt;
  }
};

Json ReplayToJson(const Replay& replay);
/// Checks every field against its range and the limits; false with one
/// line saying what is wrong. The version is not checked here.
bool ReplayFromJson(const Json& json, Replay& out, std::string& error);

/// Reads a replay made by this build: a file too large, damaged, or made by
/// another version is refused with one line naming the file.
[[nodiscard]] bool ReadReplay(const std::string& path, Replay& out, std::string& error);
/// Writes it in place of `path` (files::WriteReplacing: never half written).
[[nodiscard]] bool WriteReplay(const std::string& path, const Replay& replay, std::string& error);

/// Where a data folder keeps the save file.
std::string SaveFileIn(const std::string& dataFolder);
/// Takes the folder's save file into the replay, so that a replay starts
/// from it as the run did (none there, or one past the limit: none).
void KeepSave(const std::string& dataFolder, Replay& replay);
/// Lays the replay's save (if any) out in `dataFolder` as its save file.
[[nodiscard]] bool RestoreSave(const Replay& replay, const std::string& dataFolder, std::string& error);

/// Records every Feed* call into `replay` while it lives (it is the input's
/// feed observer), stamped with the frame that BeginFrame last named.
class ReplayRecorder {
 public:
  /// `variableSteps`: keep each frame's step (the game's real clock).
  ReplayRecorder(Replay& replay, bool variableSteps);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  /// Call before the frame's input is fed.
  void BeginFrame(std::uint64_t frame, float dt, Vec2i screen);
  /// Call when the run ends: the number of frames played.
  void Finish(std::uint64_t frames);

 private:
  Replay& replay_;
  bool variableSteps_;
  std::uint64_t frame_ = 0;
  bool sized_ = false;
};

/// Feeds a replay's events back, frame by frame.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
  /// Feeds the events of `frame` (call after input::NewFrame). The screen
  /// size of that frame comes back in `screen` when it changes.
  void Feed(std::uint64_t frame, std::optional<Vec2i>& screen);

 private:
  const Replay& replay_;
  std::size_t nextEvent_ = 0;
  std::size_t nextResize_ = 0;
};

}  // namespace pasture::desktop
