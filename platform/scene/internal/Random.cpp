#include "platform/scene/Random.h"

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

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr void SeedWords(std::uint32_t (&s)[4], std::uint64_t seed) {
  std::uint64_t x = seed;
  for (std::uint32_t& w : s) w = static_cast<std::uint32_t>(SplitMix(x));
}

constexpr State MakeState(std::uint64_t seed) {
  State state{};
  SeedWords(state.s, seed);
  return state;
}

constexpr std::uint32_t NextOf(std::uint32_t (&s)[4]) {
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

// 24 random bits over 2^24 - 1, so that both 0 and 1 can come out.
float ToUnit(std::uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }

float ToRange(float unit, float min, float max) {
  const float v = min + (max - min) * unit;
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

int ToRange(std::uint32_t bits, int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without modulo bias
  // worth noticing at game ranges.
  const std::uint64_t r = (static_cast<std::uint64_t>(bits) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

// Seeded at compile time: a static constructor elsewhere that draws before
// this file's own constructors ran would otherwise meet the all-zero state,
// which xoshiro never leaves, and get nothing but zeros.
constinit State g_state = MakeState(1);
constinit std::uint64_t g_seed = 1;
constinit std::uint64_t g_forks = 0;

std::uint32_t Next() { return NextOf(g_state.s); }

}  // namespace

void Seed(std::uint64_t seed) {
  g_state = MakeState(seed);
  g_seed = seed;
  g_forks = 0;
}

float Value() { return ToUnit(Next()); }

float Range(float min, float max) { return ToRange(Value(), min, max); }

int Range(int min, int max) { return max <= min ? min : ToRange(Next(), min, max); }

void Stream::Seed(std::uint64_t seed) { SeedWords(s_, seed); }
std::uint32_t Stream::Next() { return NextOf(s_); }
float Stream::Value() { return ToUnit(Next()); }
float Stream::Range(float min, float max) { return ToRange(Value(), min, max); }
int Stream::Range(int min, int max) { return max <= min ? min : ToRange(Next(), min, max); }

Stream Fork() {
  // Mixing the count in through splitmix keeps neighbouring forks unrelated.
  std::uint64_t x = (g_seed ^ 0xD1B54A32D192ED03ull) + 0x9E3779B97F4A7C15ull * ++g_forks;
  SplitMix(x);
  return Stream(SplitMix(x));
}

}  // namespace pasture::random
