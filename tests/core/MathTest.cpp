/*
 * Pins the rotation conventions of core::Quat and core::Vec3 with worked numbers: left-handed
 * axes, angles in degrees, and roll applied before pitch before yaw. Two parameterized suites
 * cover turning a vector and reading angles back; the plain tests cover composition, look
 * rotations, inverses and vector basics.
 */
#include <gtest/gtest.h>

#include "core/Quat.h"

using core::Quat;
using core::Vec3;

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The angles stand in x, y, z order, that is pitch, yaw, roll; the name becomes the suffix of the
// generated test.
struct RotationCase {
    const char* name;
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

class EulerRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(EulerRotation, TurnsVectorAsLeftHandedConventionSays) {
    const RotationCase& c = GetParam();
    ExpectNear(Quat::Euler(c.euler) * c.input, c.expected);
}

// Quarter turns move one axis exactly onto another, so a wrong sign or handedness shows at once.
// The last case has a = 30: cos 30 = 0.866 and sin 30 = 0.5.
INSTANTIATE_TEST_SUITE_P(WorkedValues, EulerRotation,
                         ::testing::Values(RotationCase{"YawXToMinusZ", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                                           RotationCase{"YawZToX", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           RotationCase{"PitchZToMinusY", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           RotationCase{"PitchYToZ", {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           RotationCase{"RollXToY", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           RotationCase{"RollYToMinusX", {0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
                                           // Negative yaw by a turns +x into (cos a, 0, sin a).
                                           RotationCase{
                                               "NegativeYaw30", {0, -30, 0}, {1, 0, 0}, {0.8660254f, 0, 0.5f}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Quat, EulerAppliesZThenXThenY) {
    const Quat q = Quat::Euler(30, 45, 60);
    EXPECT_NEAR(q.x, 0.39190f, 1e-5f);
    EXPECT_NEAR(q.y, 0.20056f, 1e-5f);
    EXPECT_NEAR(q.z, 0.36042f, 1e-5f);
    EXPECT_NEAR(q.w, 0.82236f, 1e-5f);
    // The rightmost factor acts on a vector first, so this product rolls by 60, then pitches by
    // 30, then yaws by 45.
    const Quat composed =
        Quat::AngleAxis(45, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) * Quat::AngleAxis(60, Vec3::Forward());
    EXPECT_NEAR(Quat::Angle(q, composed), 0.0f, 1e-3f);
}

struct EulerReadBack {
    const char* name;
    Vec3 in;
    Vec3 out;
};

class EulerFold : public ::testing::TestWithParam<EulerReadBack> {};

// Angles come back in 0 to 360, so a yaw of -90 reads as 270. A pitch of 100 folds to 180 - 100 =
// 80 with yaw and roll both turned by 180, the same rotation. At pitch 90 yaw and roll share one
// axis, and the whole turn is reported as yaw.
TEST_P(EulerFold, ReadsBackInFoldedRanges) { ExpectNear(Quat::Euler(GetParam().in).ToEuler(), GetParam().out, 2e-3f); }

INSTANTIATE_TEST_SUITE_P(Folding, EulerFold,
                         ::testing::Values(EulerReadBack{"NegativeYaw", {0, -90, 0}, {0, 270, 0}},
                                           EulerReadBack{"NegativePitch", {-30, 0, 0}, {330, 0, 0}},
                                           EulerReadBack{"PitchPast90", {100, 0, 0}, {80, 180, 180}},
                                           EulerReadBack{"Heading180", {0, 180, 0}, {0, 180, 0}},
                                           EulerReadBack{"Mixed", {30, 45, 60}, {30, 45, 60}},
                                           EulerReadBack{"StraightDown", {90, 30, 0}, {90, 30, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Quat, LookRotationPointsForwardAndKeepsUp) {
    const Quat q = Quat::LookRotation({1, 0, 1}, Vec3::Up());
    ExpectNear(q * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
    // Up survives unchanged only because this forward is horizontal.
    ExpectNear(q * Vec3::Up(), Vec3::Up());
    // Forward parallel to up still gives a valid rotation with +z along forward.
    const Quat down = Quat::LookRotation(Vec3::Down(), Vec3::Up());
    ExpectNear(down * Vec3::Forward(), Vec3::Down());
    // A zero direction has no heading to look along and yields the identity, compared exactly.
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
}

TEST(Quat, InverseUndoesRotation) {
    const Quat q = Quat::Euler(12, 250, -40);
    ExpectNear(q.Inverse() * (q * Vec3{1, 2, 3}), Vec3{1, 2, 3});
}

TEST(Vec3, CrossIsLeftHandedReadingOfTheSameNumbers) {
    ExpectNear(Vec3::Cross(Vec3::Right(), Vec3::Up()), Vec3::Forward());
    // Normalizing a zero vector returns zero instead of dividing by its length.
    EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
    EXPECT_FLOAT_EQ(Vec3(3, 4, 0).Length(), 5.0f);
    ExpectNear(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3});
}

}  // namespace
