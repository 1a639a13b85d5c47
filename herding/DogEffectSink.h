// The pooled world effects the dogs show: running dust, water splashes and
// the bark ring. The effect manager plays them once it provides this sink;
// the values are those of its effect kinds, so a cast maps one onto the
// other. Without a sink nothing is shown.
#pragma once

#include "common/Vec.h"

#include <cstdint>

namespace pasture {

enum class DogEffect : std::int32_t {
  DogRunning = 0,
  DogBarking = 1,
  WaterSplash = 4,
};

class DogEffectSink {
 public:
  virtual ~DogEffectSink() = default;
  /// Shows one effect at `_position`, `_scale` times its size, played at
  /// `_speed` times its rate.
  virtual void Play(DogEffect _type, Vec3 _position, float _scale, float _speed) = 0;

  /// The scene's sink, set when it starts and cleared when it goes.
  static inline DogEffectSink* Instance = nullptr;

  static void Show(DogEffect _type, Vec3 _position, float _scale, float _speed) {
    if (Instance != nullptr) Instance->Play(_type, _position, _scale, _speed);
  }
};

}  // namespace pasture
