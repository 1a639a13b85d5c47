// The kinds of pooled particle effects. The value is the index into the
// effect manager's templates and rings, so the order is part of the scene
// data.
#pragma once

#include <cstdint>

namespace pasture {

enum class EffectType : std::int32_t {
  DogRunning = 0,
  DogBarking = 1,
  Hit = 2,
  TapScreeen = 3,
  WaterSplash = 4,
};

/// Kinds there are; a scene's templates list one per kind, in this order.
inline constexpr int kEffectTypeCount = 5;

}  // namespace pasture
