// The soak's books on the flock, checked every frame: every sheep placed in
// the scene is somewhere, exactly once. The flock's own summary must add up
// (grouped + ungrouped + dead + goaled = total), every living sheep object
// that has started must stand in the flock's list and every one listed must
// be living, and registered plus not yet started must stay the number placed
// when the flock was first seen. A development aid: the game never runs it.
#pragma once

#include "platform/files/Json.h"

#include <string>

namespace pasture {
class Engine;
class SheepManager;
}

namespace pasture::lab {

class SheepAudit {
 public:
  /// Checks the books after a frame. False, with one line saying what does
  /// not add up, when they do not; a scene without a flock passes.
  bool Check(Engine& _engine, std::string& _why);
  /// Sheep placed in the flock being watched; -1 with none.
  int Placed() const { return placed_; }

 private:
  const SheepManager* flock_ = nullptr;
  int sceneHandle_ = -1;
  int placed_ = -1;
  /// The flock's summary, asked each frame; kept to reuse its room.
  Json summary_ = Json::object();
};

}  // namespace pasture::lab
