// Easing curves, direction blends, vector angles and range bounds.
#include "core/FloatMinMax.h"
#include "core/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace pasture {
namespace {

constexpr float kPi = 3.1415927f;

// Scene data stores the modes as numbers.
static_assert(static_cast<int32_t>(LerpMode::Immediate) == 0);
// Checked when compiling: inserting a mode in the middle would silently give existing scenes
// another curve.
static_assert(static_cast<int32_t>(LerpMode::Linear) == 1);
static_assert(static_cast<int32_t>(LerpMode::QuarterSin) == 2);
static_assert(static_cast<int32_t>(LerpMode::HalfSin) == 3);
static_assert(static_cast<int32_t>(LerpMode::QuarterCos) == 4);
static_assert(static_cast<int32_t>(LerpMode::HalfCos) == 5);
static_assert(static_cast<int32_t>(LerpMode::None) == 6);

// QuarterSin is sin(t * pi/2), so t = 0.5 gives about 0.707; QuarterCos is 1 - cos(t * pi/2),
// about 0.293. Immediate stays 0 even at t = 1, and HalfCos runs 1.5, 1, 1.5, so neither can be
// used as a 0-to-1 blend. Numbers outside the enum give 0.
TEST(MathHelper, ModifyInterpolationCurves) {
  struct Case {
    LerpMode mode;
    float t;
    float expected;
  };
  const Case cases[] = {
      {LerpMode::Immediate, 0.0f, 0.0f},
      {LerpMode::Immediate, 1.0f, 0.0f},
      {LerpMode::Linear, 0.3f, 0.3f},
      {LerpMode::Linear, 1.5f, 1.5f},  // not clamped
      {LerpMode::None, 0.7f, 0.7f},
      {LerpMode::QuarterSin, 0.0f, 0.0f},
      {LerpMode::QuarterSin, 0.5f, std::sin(kPi / 4.0f)},
      {LerpMode::QuarterSin, 1.0f, 1.0f},
      {LerpMode::HalfSin, 0.0f, 0.0f},
      {LerpMode::HalfSin, 0.25f, 0.5f - 0.5f * std::sin(kPi / 4.0f)},
      {LerpMode::HalfSin, 0.5f, 0.5f},
      {LerpMode::HalfSin, 1.0f, 1.0f},
      {LerpMode::QuarterCos, 0.0f, 0.0f},
      {LerpMode::QuarterCos, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
      {LerpMode::QuarterCos, 1.0f, 1.0f},
      {LerpMode::HalfCos, 0.0f, 1.5f},
      {LerpMode::HalfCos, 0.5f, 1.0f},
      {LerpMode::HalfCos, 1.0f, 1.5f},
      {static_cast<LerpMode>(7), 0.5f, 0.0f},
      {static_cast<LerpMode>(-1), 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MathHelper::ModifyInterpolation(c.mode, c.t), c.expected, 1e-6f)
        << "mode " << static_cast<int32_t>(c.mode) << " t " << c.t;
  }
}

// The lengths are divided out, so vectors of any size can be compared. For (3,4) and (6,8) the dot
// product is 50 and the lengths 5 and 10, a cosine of 1; rounded slightly above 1, acos would
// return NaN. A zero vector has no direction and gives 0.
TEST(MathHelper, GetVectorAngle2D) {
  struct Case {
    Vec2 a;
    Vec2 b;
    float expected;
  };
  const Case cases[] = {
      {{1, 0}, {-1, 0}, kPi},
      {{2, 0}, {0, 3}, kPi / 2.0f},
      {{1, 0}, {1, 1}, kPi / 4.0f},
      {{3, 4}, {6, 8}, 0.0f},       // parallel: rounding must not reach acos
      {{1, 1}, {-2, -2}, kPi},      // anti-parallel likewise
      {{1e-6f, 0}, {0, 1}, kPi / 2.0f},  // short but not zero
      {{0, 0}, {1, 0}, 0.0f},
      {{1, 0}, {0, 0}, 0.0f},
      {{0, 0}, {0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    // Looser than the 3D check because acos is steep near 1: an error of 1e-7 in the cosine
    // already moves the angle by about 4.5e-4.
    EXPECT_NEAR(MathHelper::GetVectorAngle(c.a, c.b), c.expected, 1e-3f)
        << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y << ")";
  }
}

// (0.5,0,0) and (1,0,0) are parallel, yet their dot product of 0.5 gives pi/3, so callers must
// normalise first. A zero vector also has dot product 0, but gives angle 0 where two perpendicular
// vectors give pi/2, so it is a case of its own.
TEST(MathHelper, GetVectorAngle3D) {
  struct Case {
    Vec3 a;
    Vec3 b;
    float expected;
  };
  const Case cases[] = {
      {{1, 0, 0}, {-1, 0, 0}, kPi},
      {{0, 1, 0}, {0, 0, 1}, kPi / 2.0f},
      {{0, 0, 1}, {0, 0, 1}, 0.0f},
      // The vectors are trusted to be unit length: the raw dot product is used,
      // clamped so that longer vectors still give a defined angle.
      {{0.5f, 0, 0}, {1, 0, 0}, kPi / 3.0f},
      {{2, 0, 0}, {1, 0, 0}, 0.0f},
      {{-3, 0, 0}, {1, 0, 0}, kPi},
      {{0, 0, 0}, {1, 0, 0}, 0.0f},
      {{0, 0, 1}, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MathHelper::GetVectorAngle(c.a, c.b), c.expected, 1e-5f)
        << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") (" << c.b.x << "," << c.b.y
        << "," << c.b.z << ")";
  }
}

// Inputs may have any length and the result has length 1: (0,3,4) has length 5 and comes out as
// (0, 0.6, 0.8).
TEST(MathHelper, SlerpBlendsDirections) {
  // Each component of a unit vector halfway between two axes, about 0.707.
  const float h = std::sqrt(0.5f);
  struct Case {
    Vec3 a;
    Vec3 b;
    float t;
    Vec3 expected;
  };
  const Case cases[] = {
      {{3, 0, 0}, {0, 0, -2}, 0.0f, {1, 0, 0}},
      {{3, 0, 0}, {0, 0, -2}, 1.0f, {0, 0, -1}},
      {{3, 0, 0}, {0, 0, -2}, -0.5f, {1, 0, 0}},  // progress clamped
      {{3, 0, 0}, {0, 0, -2}, 4.0f, {0, 0, -1}},
      {{1, 0, 0}, {0, 0, 1}, 0.5f, {h, 0, h}},
      {{-1, 0, 0}, {0, 0, 1}, 0.5f, {-h, 0, h}},  // the short way round
      {{0, 0, 0}, {1, 0, 0}, 0.0f, {0, 0, 1}},    // no direction: world forward
      {{0, 0, 4}, {0, 3, 4}, 1.0f, {0, 0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    const Vec3 r = MathHelper::Slerp(c.a, c.b, c.t);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << "t " << c.t;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << "t " << c.t;
    EXPECT_NEAR(r.z, c.expected.z, 1e-5f) << "t " << c.t;
  }
}

// Between opposite directions the arc has no single plane, and the sine of the angle, the usual
// divisor, is 0. The test asks for a unit vector with y = 0, so the turn stays level, and leaves
// open which side it passes.
TEST(MathHelper, SlerpOfOppositeDirectionsStaysUnitAndFlat) {
  for (const float t : {0.25f, 0.5f, 0.75f}) {
    const Vec3 r = MathHelper::Slerp({0, 0, 1}, {0, 0, -5}, t);
    EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f) << t;
    EXPECT_NEAR(r.y, 0.0f, 1e-5f) << t;
  }
}

// For each value exactly one of the three answers is true, so code can branch on them without a
// gap at the bounds.
TEST(FloatMinMax, BoundsCountAsInside) {
  const FloatMinMax range(1.0f, 3.0f);
  struct Case {
    float value;
    bool ranged;
    bool overMax;
    bool lesserMin;
  };
  const Case cases[] = {
      {1.0f, true, false, false},   {3.0f, true, false, false},
      {2.0f, true, false, false},   {0.999f, false, false, true},
      {3.001f, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(range.IsRanged(c.value), c.ranged) << c.value;
    EXPECT_EQ(range.IsOverMax(c.value), c.overMax) << c.value;
    EXPECT_EQ(range.IsLesserMin(c.value), c.lesserMin) << c.value;
  }
}

TEST(FloatMinMax, SceneLoaderWritesFieldsByName) {
  const std::map<std::string, float> scene{{"min", 2.5f}, {"max", 8.0f}};
  FloatMinMax range;
  EXPECT_TRUE(range.IsRanged(0.0f));  // default is the empty band at 0
  // Stands in for the scene loader. `at` throws for a name the map lacks, so renaming a field,
  // which would cut it off from stored scenes, fails here.
  auto read = [&](const char* name, float& field) { field = scene.at(name); };
  range.Fields(read);
  EXPECT_EQ(range.min, 2.5f);
  EXPECT_EQ(range.max, 8.0f);
}

}  // namespace
}  // namespace pasture
