// The stage the herding benches share: 200 x 200 units of uneven ground with
// fences and rocks, the shepherd walking a long loop round its middle, two
// dogs beside him and a square of sheep behind him, as a stage's designer
// would put a big flock. A bench adds what it measures (enemies, say) as
// further scene objects, warms the stage up and times its frames.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Engine.h"

#include <string>
#include <string_view>

namespace pasture {
class Geometry;
class ShephardController;
}

namespace pasture::bench {

constexpr float kLoopFrame = 1.0f / 60.0f;
constexpr float kLoopHalfStage = 100.0f;
// The shepherd's loop round the middle of the stage.
constexpr float kLoopRadius = 55.0f;
constexpr int kLoopPoints = 12;

const Geometry& LoopGround();
Vec3 OnLoopGround(float x, float z);
/// The loop's point `i` (wrapping round), on the ground.
Vec3 LoopPoint(int i);
/// The scene text: the stage with `_sheep` sheep, then `_extraObjects`
/// (scene objects, each introduced by a comma) before the list closes.
std::string LoopStageText(int _sheep, std::string_view _extraObjects = {});

struct LoopStage {
  Engine engine;
  ShephardController* shephard = nullptr;
  int next = 1;

  /// Loads the scene text and runs `_warmUpFrames` frames; `shephard` stays
  /// null when the scene did not load.
  LoopStage(const std::string& _name, const std::string& _text, int _warmUpFrames);
  /// One frame: the shepherd walks on round the loop, a point at a time, as
  /// a route's stretches would be handed to him.
  void Frame();
};

}  // namespace pasture::bench
