#include "platform/Random.h"

#include <algorithm>

namespace pasture::random {
namespace {

// xoshiro128** with a splitmix64 seeding: small, fast and identical on every
// machine, so seeded runs replay exactly.
struct State {
  std::uint32_t s[4];
};

constexpr std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr State MakeState(std::uint64_t seed) {
  State state{};
  std::uint64_t x = seed;
  for (std::uint32_t& w : state.s) w = static_cast<std::uint32_t>(SplitMix(x));
  return state;
}

// Seeded at compile time: a static constructor elsewhere that draws before
// this file's own constructors ran would otherwise meet the all-zero state,
// which xoshiro never leaves, and get nothing but zeros.
constinit State g_state = MakeState(1);

std::uint32_t Next() {
  std::uint32_t* s = g_state.s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

}  // namespace

void Seed(std::uint64_t seed) { g_state = MakeState(seed); }

float Value() {
  // 24 random bits over 2^24 - 1, so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Range(float min, float max) {
  const float v = min + (max - min) * Value();
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

int Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without modulo bias
  // worth noticing at game ranges.
  const std::uint64_t r = (static_cast<std::uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

}  // namespace pasture::random
