/*
 * Pins down the three-component vector's behaviour with GoogleTest: component arithmetic, the 1e-5
 * normalisation cut-off, rotation and matrix transformation, indexing, fixed-decimal text and
 * parsing from text. Parsing is checked mostly through fromString, with a table of inputs that fix
 * where one number ends and the next begins and which out-of-range values give no result. The text
 * constructor is checked separately for its stdout warning and its zero result.
 */
#include "math/Mat4T.h"
#include "math/VectorT.h"

#include "core/StdoutToStderr.h"
#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Kelm::Vector;
using Kelm::VectorT;

TEST(VectorT, DifferenceAndCrossProductComponentByComponent)
{
    const Vector a(1, 2, 3);
    const Vector b(4, 5, 6);
    EXPECT_EQ(a - b, Vector(1 - 4, 2 - 5, 3 - 6));
    // The determinant form written out: a = (1, 2, 3), b = (4, 5, 6) gives (12 - 15, 12 - 6, 5 -
    // 8) = (-3, 6, -3). The x cross y case then fixes the handedness.
    EXPECT_EQ(a.crossProduct(b), Vector(2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4));
    EXPECT_EQ(Vector(1, 0, 0).crossProduct(Vector(0, 1, 0)), Vector(0, 0, 1));
    // 9 + 16 + 144 = 169, whose square root 13 is exact in float, so an exact float comparison
    // holds.
    EXPECT_FLOAT_EQ(Vector(3, 4, 12).magnitude(), 13.0f);
}

TEST(VectorT, NormalisationTreatsVectorsBelowTheToleranceAsZero)
{
    struct Case
    {
        Vector input;
        Vector normalized;
        float magnitude;
    };
    // The cut-off is 1e-5. Inputs of 1e-6 and 9e-6 fall below it and normalise to zero, but their
    // magnitude is still reported. -2e-5 lies above it and becomes the unit vector (0, 0, -1).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.0f},
        {{1e-6f, 0, 0}, {0, 0, 0}, 1e-6f},
        {{0, 9e-6f, 0}, {0, 0, 0}, 9e-6f},
        {{3, 4, 0}, {3.0f / 5, 4.0f / 5, 0}, 5.0f},
        {{0, 0, -2e-5f}, {0, 0, -1}, 2e-5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input.toStringWithPrecision(7));
        test::expectNear(c.input.getNormalized(), c.normalized, 1e-6f);
        Vector inPlace = c.input;
        EXPECT_FLOAT_EQ(inPlace.normalize(), c.magnitude);
        // Below the cut-off the two forms differ: getNormalized gives zero, while normalize leaves
        // the vector exactly as it was.
        if (c.magnitude < 1e-5f)
            EXPECT_EQ(inPlace, c.input);
        else
            test::expectNear(inPlace, c.normalized, 1e-6f);
    }
}

TEST(VectorT, RotateNormalisesTheAxisAndFollowsTheRightHandRule)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    const float third = 2 * std::numbers::pi_v<float> / 3;
    // An axis of length 5 still gives a quarter turn, so rotate must normalise the axis before
    // using it.
    test::expectNear(Vector(1, 0, 0).rotate(Vector(0, 0, 5), quarter), Vector(0, 1, 0), 1e-6f);
    test::expectNear(Vector(0, 1, 0).rotate(Vector(1, 0, 0), quarter), Vector(0, 0, 1), 1e-6f);
    test::expectNear(Vector(0, 0, 1).rotate(Vector(0, 1, 0), quarter), Vector(1, 0, 0), 1e-6f);
    // A third of a turn about the diagonal cycles the axes.
    test::expectNear(Vector(1, 0, 0).rotate(Vector(1, 1, 1), third), Vector(0, 1, 0), 1e-6f);
    // A negative angle turns clockwise about +z: the x-y part (2, 3) becomes (3, -2), and z stays
    // 4.
    test::expectNear(Vector(2, 3, 4).rotate(Vector(0, 0, 1), -quarter), Vector(3, -2, 4), 1e-6f);
}

TEST(VectorT, TransformByDCMUsesTheUpperThreeByThree)
{
    Kelm::Mat4 m = Kelm::Mat4::fromAxisAngle(Vector(0, 0, 1), std::numbers::pi_v<float> / 2);
    m[12] = 100; // the translation takes no part
    test::expectNear(Vector(1, 0, 0).transformByDCM(m), Vector(0, 1, 0), 1e-6f);
    // A quarter turn about z sends y to -x, so (0, 2, 3) becomes (-2, 0, 3) with z untouched.
    test::expectNear(Vector(0, 2, 3).transformByDCM(m), Vector(-2, 0, 3), 1e-6f);
}

TEST(VectorT, IndexGivesComponentsInOrder)
{
    Vector v(7, 8, 9);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], 8);
    EXPECT_EQ(v[2], 9);
    v[1] = -1;
    EXPECT_EQ(v.y, -1);
}

TEST(VectorTDeathTest, IndexOutsideTheThreeComponentsAborts)
{
    Vector v;
    // EXPECT_DEATH matches its pattern against stderr, so sendStdoutToStderr is called first, in
    // the same expression and so in the dying process. Index 3 is the first one past z.
    EXPECT_DEATH((Kelm::testing::sendStdoutToStderr(), v[3]), "User attempted to access a component outside the interval \\[0,2\\]");
}

TEST(VectorT, TextFormsUseFixedDecimals)
{
    EXPECT_EQ(Vector(1, 2, 3).toString(), "(1.000, 2.000, 3.000)");
    EXPECT_EQ(Vector(-0.5f, 0.125f, 10).toStringWithPrecision(5), "(-0.50000, 0.12500, 10.00000)");
    // With zero decimals the value is rounded, not cut: 1.6 prints as 2.
    EXPECT_EQ(Vector(1.6f, -2, 0).toStringWithPrecision(0), "(2, -2, 0)");
    // The double instance uses the same fixed-decimal form.
    EXPECT_EQ(VectorT<double>(0.1, 0.2, 0.3).toStringWithPrecision(2), "(0.10, 0.20, 0.30)");
}

TEST(VectorT, FromStringTakesTheFirstThreeNumbers)
{
    struct Case
    {
        const char* text;
        std::optional<Vector> expected;
    };
    // Characters that cannot start a number are skipped. A sign or a second dot ends the current
    // number and starts the next one. A sign directly followed by another sign is dropped. An
    // exponent marker with no digits after it is not part of the number. 1e-50 underflows float
    // and, like overflow, gives no value.
    const Case cases[] = {
        {"1 2 3 4", Vector(1, 2, 3)},
        {"a1b-2.5e1c.5", Vector(1, -2.5e1f, 0.5f)},
        {"(+1.5, -2, 3E2)", Vector(1.5f, -2, 300)},
        {"v 0.25 0.5 0.75\r", Vector(0.25f, 0.5f, 0.75f)},
        {"1, 2", std::nullopt},
        {"", std::nullopt},
        {"x y z", std::nullopt},
        // Out-of-range numbers come from outside files: no value rather than an exception.
        {"1e999 2 3", std::nullopt},
        {"1 2 -1e999", std::nullopt},
        {"1e-50 2 3", std::nullopt},
        // Text after the third number is not read.
        {"1 2 3 1e999", Vector(1, 2, 3)},
        // Where one number ends and the next begins.
        {"12. 2 3", Vector(12, 2, 3)},
        {"1.2.3 4", Vector(1.2f, 0.3f, 4)},
        {"+-1 2 3", Vector(-1, 2, 3)},
        {"5-3+1", Vector(5, -3, 1)},
        {"1e 2 3", Vector(1, 2, 3)},
        {"1e+2x 2E-1 .5e", Vector(100, 0.2f, 0.5f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Vector::fromString(c.text), c.expected);
    }
}

TEST(VectorT, VeryLongNumberTextIsReadWithoutExhaustingTheStack)
{
    // 200000 trailing zeros still parse to 0.5. 200000 sevens overflow float and give no value, so
    // overlong text must end in a result rather than a crash.
    const std::string longFraction = "0.5" + std::string(200000, '0');
    EXPECT_EQ(Vector::fromString(longFraction + " 2 3"), Vector(0.5f, 2, 3));
    EXPECT_EQ(Vector::fromString(std::string(200000, '7') + " 2 3"), std::nullopt);
}

TEST(VectorT, DoubleInstanceParsesInItsOwnRange)
{
    // 1e-50 and 1e300 fit in double though not in float, so the range check follows the instance's
    // type.
    const auto v = VectorT<double>::fromString("1e-50 2 1e300");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, VectorT<double>(1e-50, 2, 1e300));
    EXPECT_FALSE(VectorT<double>::fromString("1 2 1e999").has_value());
}

TEST(VectorT, ConstructionFromTextWarnsAndGivesZeroOnFailure)
{
    ::testing::internal::CaptureStdout();
    // A successful parse prints nothing.
    const Vector parsed(std::string("1 2 3 4"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(parsed, Vector(1, 2, 3));

    // Too few numbers and an out-of-range one both take the same warning path.
    for (const char* text : {"1, 2", "1 1e999 3"})
    {
        ::testing::internal::CaptureStdout();
        const Vector failed{std::string(text)};
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "WARNING!!! VectorT<T>::VectorT<T>( const std::string& str ), could not match 3 Ting point values, "
                  "setting VectorT<T> to zero...\n");
        EXPECT_EQ(failed, Vector(0, 0, 0));
    }
}
