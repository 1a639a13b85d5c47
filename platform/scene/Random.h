// The one seedable random generator of the game. A uniform float between two
// bounds includes both; a uniform integer excludes the upper one.
#pragma once

#include <cstdint>

namespace pasture::random {

/// Restarts the sequence; the same seed gives the same run.
void Seed(std::uint64_t seed);

/// Uniform float in [min, max], both bounds included. Bounds in either order.
float Range(float min, float max);

/// Uniform integer in [min, max): the upper bound is excluded. Returns `min`
/// when the range is empty (max <= min).
int Range(int min, int max);

/// Uniform float in [0, 1].
float Value();

/// A sequence of its own with the same rules as the functions above, for
/// engine parts (particle effects) whose draws must not shift the game's
/// sequence.
class Stream {
 public:
  explicit Stream(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  float Value();
  float Range(float min, float max);
  int Range(int min, int max);

 private:
  std::uint32_t Next();
  std::uint32_t s_[4] = {};
};

/// A new stream made from the last Seed() and the number of streams forked
/// since it: the same seed and the same order of forks give the same
/// streams. Forking draws nothing from the game's sequence.
Stream Fork();

}  // namespace pasture::random
