// The SoundBoard scene's player: it walks through every sound of the sound
// manager once, one step per interval (each cue, the four cries, ducking,
// both jingles, the title's end), so that a run plays every clip the scenes
// use and reports any that is missing.
#pragma once

#include "platform/scene/Component.h"

namespace pasture {

class SoundBoard : public Component {
  PASTURE_COMPONENT(SoundBoard)

 public:
  /// Seconds between two steps.
  float interval = 0.3f;
  /// Steps taken so far; the walk is over once it passes the last.
  int step = 0;

  void Fields(FieldVisitor& v) override;
  void Update() override;

 private:
  float wait_ = 0.0f;
};

}  // namespace pasture
