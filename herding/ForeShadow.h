// The troll's warning on the ground: a red point on the spot and a yellow
// circle around it. The circle is a child effect of the point, so starting or
// stopping the point with its children covers both.
#pragma once

#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Ref.h"

namespace pasture {

struct ForeShadow {
  Ref<ParticleSystem> redPoint;
  Ref<ParticleSystem> yellowCircle;

  template <class V>
  void Fields(V& _visitor) {
    _visitor("redPoint", redPoint);
    _visitor("yellowCircle", yellowCircle);
  }

  /// Both effects at playback speed `_speed`, started from the beginning.
  void Play(float _speed);
  /// Ends both at once, their live particles cleared.
  void Stop();
  /// Either effect plays.
  bool isPlaying() const;
  /// Both effects are stopped (an effect the scene left out counts as stopped).
  bool isStopped() const;
  /// The scene gave at least one of the two effects.
  bool HasEffect() const;
  /// Freezes both where they are, or lets them go on.
  void SetPaused(bool _paused);
};

}  // namespace pasture
