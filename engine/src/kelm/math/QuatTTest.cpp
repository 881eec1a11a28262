/*
 * Tests the float quaternion with Google Test: identity conversion, component indexing and its
 * abort, round trips through each branch of the matrix constructor, the unnormalised rotation
 * matrix, and slerp's ends, midpoints, shorter-arc choice and near-equal case. A local
 * fromAxisAngle builds the expected unit quaternion. expectSameRotation compares two quaternions
 * up to overall sign.
 */
#include "math/QuatT.h"

#include "core/StdoutToStderr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Kelm::Mat4;
using Kelm::Quat;
using Kelm::Vector;

namespace
{

constexpr float quatPi = std::numbers::pi_v<float>;

// The unit quaternion of a turn by angle about a unit axis.
Quat fromAxisAngle(const Vector& axis, float angle)
{
    const float s = std::sin(angle / 2);
    return {std::cos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
}

// q and -q are the same rotation.
void expectSameRotation(const Quat& actual, const Quat& expected, float tolerance = 1e-6f)
{
    // A negative four-component dot product means actual points the other way; flipping its sign
    // lets a plain per-component comparison decide.
    const float sign = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y +
                               actual.z * expected.z < 0
                           ? -1.0f
                           : 1.0f;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(sign * actual[i], expected[i], tolerance) << "component " << i;
}

void expectMatNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

} // namespace

TEST(QuatT, IdentityConvertsBothWays)
{
    EXPECT_EQ(Quat().toRotationMatrix(), Mat4());
    EXPECT_EQ(Quat(Mat4()), Quat(1, 0, 0, 0));
}

TEST(QuatT, IndexGivesWxyzInOrder)
{
    Quat q(1, 2, 3, 4);
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1], 2);
    EXPECT_EQ(q[2], 3);
    EXPECT_EQ(q[3], 4);
    q[3] = -4;
    EXPECT_EQ(q.z, -4);
}

TEST(QuatTDeathTest, IndexAboveThreeAborts)
{
    Quat q;
    // stdout is moved to stderr first so the message printed before the abort reaches the
    // death-test matcher.
    EXPECT_DEATH((Kelm::testing::sendStdoutToStderr(), q[4]), "ERROR: .* - Out of bounds quat access \\[0,3\\], cannot access 4");
}

TEST(QuatT, RotationMatrixRoundTripsThroughEveryBranch)
{
    const float third = 2 * quatPi / 3;
    const float diagonal = 1 / std::sqrt(3.0f);
    struct Case
    {
        const char* name;
        Vector axis;
        float angle;
    };
    // The 3x3 trace is 1 + 2cos θ: 1 for the quarter turn, -1 for half turns (whose diagonal 1 on
    // the turn axis picks i = 0, 1, 2), 0 for the 120-degree diagonal turn, and about -0.6 for the
    // oblique 2.5-radian turn.
    const Case cases[] = {
        {"positive trace", {0, 0, 1}, quatPi / 2},
        {"half turn about x (largest diagonal x)", {1, 0, 0}, quatPi},
        {"half turn about y (largest diagonal y)", {0, 1, 0}, quatPi},
        {"half turn about z (largest diagonal z)", {0, 0, 1}, quatPi},
        {"zero trace", {diagonal, diagonal, diagonal}, third},
        {"negative trace, oblique", {0.6f, 0, 0.8f}, 2.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Mat4 rotation = Mat4::fromAxisAngle(c.axis, c.angle);
        const Quat q(rotation);
        expectSameRotation(q, fromAxisAngle(c.axis, c.angle));
        expectMatNear(q.toRotationMatrix(), rotation);
    }
}

TEST(QuatT, ToRotationMatrixMatchesTheAxisAngleMatrix)
{
    const Vector axis(0, 0.6f, 0.8f);
    expectMatNear(fromAxisAngle(axis, 0.7f).toRotationMatrix(), Mat4::fromAxisAngle(axis, 0.7f));
    // No normalisation: doubling the quaternion scales the rotation part by four.
    const Quat doubled(2, 0, 0, 0);
    // w = 2 puts w² = 4 on the diagonal, while element 15 stays fixed at 1.
    EXPECT_EQ(doubled.toRotationMatrix()[0], 4);
    EXPECT_EQ(doubled.toRotationMatrix()[15], 1);
}

TEST(QuatT, SlerpEndsAndMiddle)
{
    // a has length 2; slerp normalises it, so t = 0 gives the unit identity.
    const Quat a(2, 0, 0, 0);
    const Quat b = fromAxisAngle(Vector(0, 0, 1), quatPi / 2);
    expectSameRotation(Quat::slerp(a, b, 0), Quat(1, 0, 0, 0));
    expectSameRotation(Quat::slerp(a, b, 1), b);
    // t = 0.5 halves the 90-degree turn to 45 degrees, and t = 0.25 gives 22.5.
    expectSameRotation(Quat::slerp(a, b, 0.5f), fromAxisAngle(Vector(0, 0, 1), quatPi / 4));
    expectSameRotation(Quat::slerp(a, b, 0.25f), fromAxisAngle(Vector(0, 0, 1), quatPi / 8));
}

TEST(QuatT, SlerpTakesTheShorterArc)
{
    // -b is the same rotation as b: the path is the quarter turn, not the long way round.
    const Quat b = fromAxisAngle(Vector(0, 0, 1), quatPi / 2);
    const Quat minusB(-b.w, -b.x, -b.y, -b.z);
    expectSameRotation(Quat::slerp(Quat(), minusB, 0.5f), fromAxisAngle(Vector(0, 0, 1), quatPi / 4));

    // Equal rotations of opposite sign give that rotation for every t.
    const Quat q = fromAxisAngle(Vector(0.6f, 0.8f, 0), 1.0f);
    const Quat minusQ(-q.w, -q.x, -q.y, -q.z);
    // The dot product is -1: b is flipped to equal a, the linear weights are used, and every t
    // gives q back.
    for (const float t : {0.0f, 0.3f, 1.0f})
        expectSameRotation(Quat::slerp(q, minusQ, t), q);
}

TEST(QuatT, SlerpOfNearlyEqualQuaternionsStaysUnitLength)
{
    // The dot product of these two is cos(0.0005), above 0.9999, so this exercises the
    // linear-weight branch and checks that its result is still unit length.
    const Quat a = fromAxisAngle(Vector(1, 0, 0), 0.001f);
    const Quat b = fromAxisAngle(Vector(1, 0, 0), 0.002f);
    const Quat mid = Quat::slerp(a, b, 0.5f);
    EXPECT_NEAR(mid.w * mid.w + mid.x * mid.x + mid.y * mid.y + mid.z * mid.z, 1.0f, 1e-6f);
    expectSameRotation(mid, fromAxisAngle(Vector(1, 0, 0), 0.0015f));
}
