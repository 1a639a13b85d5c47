// The EffectCheck scene's player: it keeps every pooled effect going at once,
// as a stage would, so that one picture shows them all. A dog runs a circle
// kicking up dust, another wades to and fro splashing, a third barks, a sheep
// is hit, and the screen is tapped, each at its own interval.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class EffectBoard : public Component {
  PASTURE_COMPONENT(EffectBoard)

 public:
  /// Runs a circle of `runnerRadius` around `runnerCenter`, leaving dust.
  ObjectRef runner;
  Vec3 runnerCenter{0.0f};
  float runnerRadius = 3.0f;
  /// Degrees of the circle per second.
  float runnerTurnSpeed = 90.0f;
  /// Wades along x from `waderFrom` to `waderTo` and back, splashing.
  ObjectRef wader;
  Vec3 waderFrom{0.0f};
  Vec3 waderTo{0.0f};
  /// Seconds of one way.
  float waderTime = 2.0f;
  /// Barks where it stands, at `barkScale`.
  ObjectRef barker;
  float barkScale = 0.7f;
  /// Is hit one unit above its position.
  ObjectRef hitTarget;
  /// The tap, in interface pixels.
  Vec3 tapPosition{0.0f};

  /// Seconds between two effects of each kind.
  float dustInterval = 0.066f;
  float splashInterval = 0.12f;
  float barkInterval = 1.6f;
  float hitInterval = 1.2f;
  float tapInterval = 0.6f;

  void Fields(FieldVisitor& v) override;
  void Update() override;

 private:
  float time_ = 0.0f;
  float dustWait_ = 0.0f;
  float splashWait_ = 0.0f;
  float barkWait_ = 0.0f;
  float hitWait_ = 0.3f;
  float tapWait_ = 0.1f;
};

}  // namespace pasture
