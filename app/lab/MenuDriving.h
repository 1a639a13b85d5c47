// What pasture-lab adds to a run or a shot to look at the screens around the
// stages: starting through the boot scene's services as the game does (the
// save from --data-dir, the texts, the status manager), and scripted taps.
#pragma once

#include "app/dev/DebugViews.h"
#include "common/Vec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pasture {
class Engine;
}

namespace pasture::lab {

class ArgumentReader;

/// A tap (press, and release one frame later) at a moment of the run.
/// Positions are pixels of the picture, counted from its top-left corner,
/// the way one reads them off a screenshot.
struct ScriptedTap {
  double at = 0.0;
  Vec2 position{0.0f, 0.0f};
};

/// Reads "SECONDS:X:Y" into a tap; false when it is not that.
bool ParseTap(const std::string& text, ScriptedTap& out);

/// How `run` and `shot` play a scene up to their end: the options both take.
struct PlayOptions {
  std::string scene;
  std::uint64_t seed = 1;
  /// Played by the autoplay (the stage, and from the boot the screens too).
  bool autoplay = false;
  /// The most dogs the autoplay plays with (0: all the stage has).
  int autoplayDogs = 0;
  /// The player's data folder (the save file); "" for the default, or a
  /// scratch folder with --boot.
  std::string dataDir;
  /// Start through the boot scene's services, as the game reaches the scene.
  bool boot = false;
  std::vector<ScriptedTap> taps;
  /// Game second at which the back key (Escape) is pressed, as a player
  /// opening the pause screen would.
  std::optional<double> escapeAt;
  /// Development views drawn over every frame (--debug-views); they only
  /// look, so the run's outcome is the same with them.
  dev::ViewSet debugViews;
};

/// Reads the current argument when it is one of PlayOptions' (--seed,
/// --autoplay, --autoplay-dogs, --data-dir, --boot, --tap, --escape, --debug-views) into `out`. `known` says
/// whether it was one; the result is false when its value was refused.
bool ReadPlayOption(ArgumentReader& reader, PlayOptions& out, bool& known);
/// The checks once every argument is read: a scene, and one --boot reaches.
bool CheckPlayOptions(ArgumentReader& reader, const PlayOptions& options, const char* command);

/// A data folder of its own for a run that names none, so that a run through
/// the boot never reads or writes the player's own save; removed with
/// everything in it when the run ends.
class ScratchDataFolder {
 public:
  ScratchDataFolder();
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  /// Empty when no folder could be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// The scenes a start through the boot can reach: the game's scenes after
/// the boot, and "Loading" on its own (to look at it with the texts loaded).
bool BootReaches(const std::string& scene);

/// Loads the boot scene with its boot step held, lets its services start,
/// loads the save and moves to `scene` through "Loading" the way the game
/// moves between its scenes ("Loading" itself is loaded beside the boot
/// object). False (with the reason) for a scene that BootReaches refuses or
/// a boot scene without its services.
bool StartThroughBoot(Engine& engine, const std::string& scene, float dt, std::string& error);

/// Whether the named scene is loaded now.
bool SceneLoaded(Engine& engine, const std::string& scene);

/// Feeds the taps and the back key press of the options that are due in the
/// frame that starts at `time` (call after input::NewFrame); `screenHeight`
/// turns picture rows into screen pixels.
class TapScript {
 public:
  explicit TapScript(const PlayOptions& options) : taps_(options.taps), escapeAt_(options.escapeAt) {}
  void Feed(double time, double dt, float screenHeight);

 private:
  std::vector<ScriptedTap> taps_;
  std::optional<double> escapeAt_;
  int releaseNext_ = -1;
  bool escapeDown_ = false;
};

}  // namespace pasture::lab
