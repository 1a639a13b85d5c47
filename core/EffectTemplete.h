// One pooled effect kind as the scene sets it: the object the ring copies and
// how many copies it holds.
#pragma once

#include "platform/scene/Ref.h"

namespace pasture {

struct EffectTemplete {
  /// The particle-effect object the ring copies (its own ParticleSystem and
  /// those of its children). Usually kept switched off in the scene.
  ObjectRef particle;
  /// Copies in the ring; 0 leaves the kind without effects.
  int limitEffect = 10;

  template <class V>
  void Fields(V& _visitor) {
    _visitor("particle", particle);
    _visitor("limitEffect", limitEffect);
  }
};

}  // namespace pasture
