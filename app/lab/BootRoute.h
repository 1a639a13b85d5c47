// A scene reached the way a player reaches it: the run starts at the boot
// scene, which loads the save from the data folder (a fresh record when the
// folder holds none) and moves on to the title; from there the game moves to
// the scene asked for, behind "Loading". So a stage runs with the save, the
// status and the text services that a stage started on its own lacks (the
// tutorial, for one, runs only then).
// A development aid: the game never runs it.
#pragma once

#include "core/GameStatus.h"

#include <optional>
#include <string>

namespace pasture::lab {

/// A data folder of its own for a run that names none, so that a run never
/// reads or writes the player's own save; removed with everything in it when
/// the run ends.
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

class BootRoute {
 public:
  /// The scene every run with a route starts at.
  static constexpr const char* kBootScene = "Boot";

  /// The status whose scene is `_scene`, when the game can move there.
  static std::optional<GameStatus> StatusOf(const std::string& _scene);
  /// A scene a route can reach: a status's scene after the boot, or the
  /// intermediate "Loading" on its own (to look at it with the texts loaded).
  static bool Reaches(const std::string& _scene);

  explicit BootRoute(const std::string& _scene);

  /// Call after each engine step: once the title has loaded, moves on.
  void Step();
  /// The move to the target has been asked for.
  bool Moved() const { return moved_; }

 private:
  std::string scene_;
  bool moved_ = false;
};

}  // namespace pasture::lab
