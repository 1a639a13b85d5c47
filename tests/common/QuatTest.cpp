// The coordinate conventions every layer relies on.
#include "common/Quat.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

// Fixes the axis and sign conventions of the quat and vec helpers by turning known vectors and
// comparing the results. Vectors are compared per component through ExpectNear, within 1e-5 unless
// told otherwise, while whole rotations are compared by the angle between them. The later tests
// cover LookRotation, including directions that leave it no clear heading, and the helpers that
// drop height.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quat, PositiveYawTakesForwardTowardsRight) {
  ExpectNear(quat::Rotate(quat::Yaw(90.0f), vec::Forward), vec::Right);
  ExpectNear(quat::Rotate(quat::Yaw(45.0f), vec::Forward),
             Vec3{0.70710677f, 0.0f, 0.70710677f});
}

TEST(Quat, PositivePitchTiltsForwardDownAndRollTakesUpTowardsLeft) {
  ExpectNear(quat::Rotate(quat::Euler({90.0f, 0.0f, 0.0f}), vec::Forward), {0.0f, -1.0f, 0.0f});
  ExpectNear(quat::Rotate(quat::Euler({0.0f, 0.0f, 90.0f}), vec::Up), {-1.0f, 0.0f, 0.0f});
}

TEST(Quat, EulerTurnsAboutZThenXThenY) {
  const Quat q = quat::Euler({30.0f, 60.0f, 45.0f});
  const Quat expected = quat::Yaw(60.0f) * quat::AngleAxis(30.0f, vec::Right) *
                        quat::AngleAxis(45.0f, vec::Forward);
  EXPECT_LT(quat::Angle(q, expected), 1e-3f);
  // Applied to a vector, z comes first: a roll of 90 then a yaw of 90 takes
  // right to up and leaves it there.
  ExpectNear(quat::Rotate(quat::Euler({0.0f, 90.0f, 90.0f}), vec::Right), vec::Up);
}

TEST(Quat, ToEulerRoundTrips) {
  // Compared as rotations, not as numbers: several Euler triples describe the same turn, so
  // ToEuler need not return the triple that went in.
  for (const Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{350, 5, 120}, Vec3{45, 180, 300}}) {
    const Quat q = quat::Euler(e);
    EXPECT_LT(quat::Angle(quat::Euler(quat::ToEuler(q)), q), 1e-2f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Quat, LookRotationKeepsUpNearWorldUp) {
  const Vec3 dir = vec::Normalized({1.0f, 1.0f, 1.0f});
  const Quat q = quat::LookRotation(dir);
  ExpectNear(quat::Forward(q), dir);
  EXPECT_NEAR(quat::Right(q).y, 0.0f, 1e-5f);  // no roll
  EXPECT_GT(quat::Up(q).y, 0.0f);
  ExpectNear(quat::Forward(quat::LookRotation({0, 0, -2})), {0, 0, -1});
  EXPECT_NEAR(quat::YawOf(quat::LookRotation({-1, 0, 0})), 270.0f, 1e-3f);
}

TEST(Quat, LookRotationDegenerateCasesStayValid) {
  EXPECT_LT(quat::Angle(quat::LookRotation(vec::Zero), quat::Identity()), 1e-4f);
  // Looking along world up leaves no sideways axis to derive from the two, so the unit length is
  // checked as well as the direction.
  const Quat up = quat::LookRotation(vec::Up);
  ExpectNear(quat::Forward(up), vec::Up);
  EXPECT_NEAR(glm::length(up), 1.0f, 1e-5f);
}

TEST(Vec, FlatHelpersIgnoreHeight) {
  // 3 across and 4 deep give 5; the height difference of 7 must not count.
  EXPECT_FLOAT_EQ(vec::FlatDistance({0, 5, 0}, {3, -2, 4}), 5.0f);
  ExpectNear(vec::Flat({1, 2, 3}), {1, 0, 3});
  ExpectNear(vec::Normalized(vec::Zero), vec::Zero);
}

}  // namespace
}  // namespace pasture
