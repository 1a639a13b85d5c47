// Bounds and replay rules of the game's random generator.
#include "platform/scene/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace pasture {
namespace {

// Draws long runs from the random generator and checks what its callers may rely on: float ranges
// that may include both ends and accept them in either order, integer ranges that leave out the
// upper end, and a sequence fixed by the seed. Tests that draw seed the shared generator first, so
// results do not depend on which tests ran before. Only the startup draws are taken unseeded,
// before main runs.
constexpr int kDraws = 100000;

// Drawn by a static constructor, which may run before the generator's own
// file has been initialised.
const float g_startupDraws[] = {random::Value(), random::Value(), random::Value()};

TEST(Random, DrawsDuringStartupAreAlreadyRandom) {
  // Fails only when all three values are equal, as from a generator stuck on one value; a single
  // equal pair passes.
  EXPECT_FALSE(g_startupDraws[0] == g_startupDraws[1] && g_startupDraws[1] == g_startupDraws[2]);
}

TEST(Random, FloatStaysWithinBothBoundsAndReachesNearEach) {
  struct Case {
    float a;
    float b;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 7.0f}, {3.0f, -1.0f}, {100.0f, 100.5f}};
  random::Seed(7);
  for (const Case& c : cases) {
    const float lo = std::min(c.a, c.b);
    const float hi = std::max(c.a, c.b);
    // Each extreme starts at the opposite bound, so one that never moves fails the reach checks
    // below.
    float seenLo = hi;
    float seenHi = lo;
    for (int i = 0; i < kDraws; ++i) {
      const float v = random::Range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // A thousandth of the span: 0.0095 for -2.5 to 7, where about a hundred of the 100000 draws
    // should land at each end.
    const float slack = (hi - lo) * 1e-3f;
    EXPECT_LT(seenLo, lo + slack) << c.a << ".." << c.b;
    EXPECT_GT(seenHi, hi - slack) << c.a << ".." << c.b;
  }
}

TEST(Random, ValueStaysWithinUnitInterval) {
  random::Seed(11);
  for (int i = 0; i < kDraws; ++i) {
    const float v = random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(Random, DegenerateRangesReturnTheLowerBound) {
  random::Seed(3);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(random::Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random::Range(5, 5), 5);
    EXPECT_EQ(random::Range(7, 3), 7);  // empty integer range
  }
}

TEST(Random, IntegerExcludesUpperBoundAndCoversTheRest) {
  random::Seed(5);
  std::array<int, 3> counts{};
  for (int i = 0; i < 30000; ++i) {
    const int v = random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++counts[static_cast<size_t>(v)];
  }
  // The standard deviation of each count is about 82, so 500 allows roughly six of them.
  for (const int n : counts) EXPECT_NEAR(n, 10000, 500);

  // Spans that overflow a 32-bit difference, and a span of one.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LT(random::Range(INT_MIN, INT_MAX), INT_MAX);
    ASSERT_EQ(random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    const int v = random::Range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
  }
}

TEST(Random, SameSeedReplaysTheSameSequence) {
  auto draw = [](std::uint64_t seed) {
    random::Seed(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(random::Value());
      out.push_back(random::Range(-4.0f, 9.0f));
      // Integers below 1000 convert to float exactly, so one vector can compare the whole
      // interleaved sequence.
      out.push_back(static_cast<float>(random::Range(0, 1000)));
    }
    return out;
  };
  const std::vector<float> first = draw(42);
  EXPECT_EQ(draw(42), first);
  EXPECT_NE(draw(43), first);
}

}  // namespace
}  // namespace pasture
