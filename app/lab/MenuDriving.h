// What pasture-lab adds to a run or a shot to look at the screens around the
// stages: starting through the boot scene's services as the game does (the
// save from --data-dir, the texts, the status manager), and scripted taps.
#pragma once

#include "common/Vec.h"

#include <string>
#include <vector>

namespace pasture {
class Engine;
}

namespace pasture::lab {

/// A tap (press, and release one frame later) at a moment of the run.
/// Positions are pixels of the picture, counted from its top-left corner,
/// the way one reads them off a screenshot.
struct ScriptedTap {
  double at = 0.0;
  Vec2 position{0.0f, 0.0f};
};

/// Reads "SECONDS:X:Y" into a tap; false when it is not that.
bool ParseTap(const std::string& text, ScriptedTap& out);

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

/// Feeds the taps due in the frame that starts at `time` (call after
/// input::NewFrame); `screenHeight` turns picture rows into screen pixels.
class TapScript {
 public:
  explicit TapScript(std::vector<ScriptedTap> taps) : taps_(std::move(taps)) {}
  void Feed(double time, double dt, float screenHeight);

 private:
  std::vector<ScriptedTap> taps_;
  int releaseNext_ = -1;
};

}  // namespace pasture::lab
