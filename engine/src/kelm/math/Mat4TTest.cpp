/*
 * Tests Mat4 and the free matrix helpers with Google Test. The cases cover element layout and
 * bounds, products, inversion and its pivot choice, axis-angle rotation, text output,
 * roll/pitch/yaw, projection, view and direction-cosine matrices, and unProject. Small builders
 * make translation and scale matrices, and expectNear compares all 16 flat elements within a
 * tolerance. Death tests send stdout to stderr before the aborting call so the printed message
 * reaches the matcher. A fixture opens a hidden compatibility-profile GL window once per suite and
 * compares what the fixed-function calls leave on the modelview stack with the library's matrices.
 */
#include "math/Mat4T.h"

#include "gl/ManagerOpenGLState.h"
#include "math/QuatT.h"

#include "core/StdoutToStderr.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

using Kelm::Mat4;
using Kelm::Vector;

namespace
{

constexpr float pi = std::numbers::pi_v<float>;

// Starts from the identity and writes column 3, rows 0 to 2, which are flat elements 12, 13 and 14
// in the column-major layout.
Mat4 translation(float x, float y, float z)
{
    Mat4 m;
    m.at(3, 0) = x;
    m.at(3, 1) = y;
    m.at(3, 2) = z;
    return m;
}

// The diagonal entries 0, 5 and 10 are column c, row c at 4c + c; element 15 keeps the identity's
// 1.
Mat4 scale(float x, float y, float z)
{
    Mat4 m;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Compares element by element with a tolerance rather than with operator==, so rounding from sin,
// cos and elimination is allowed; each failing element reports its index and the whole actual
// matrix to six decimals.
void expectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual.toString(6);
}

} // namespace

TEST(Mat4T, DefaultIsIdentityAndAtIsColumnMajor)
{
    const Mat4 m;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            EXPECT_EQ(m.at(c, r), c == r ? 1.0f : 0.0f);
    // Column 3 row 0 is flat 4·3 + 0 = 12; after transposing it moves to column 0 row 3, so flat
    // 12 becomes 0.
    Mat4 t = translation(1, 2, 3);
    EXPECT_EQ(t[12], 1);
    EXPECT_EQ(t[13], 2);
    EXPECT_EQ(t[14], 3);
    EXPECT_EQ(t.transpose().at(0, 3), 1);
    EXPECT_EQ(t.transpose()[12], 0);
}

TEST(Mat4TDeathTest, ElementIndexOutsideTheMatrixAborts)
{
    Mat4 m;
    // The comma expression runs the redirect inside the death-test child just before the aborting
    // access, so the message printed to stdout is seen by the matcher, which reads stderr.
    EXPECT_DEATH((Kelm::testing::sendStdoutToStderr(), m.at(4, 0)), "User attempted to access a component \\(4,0\\)\\. This is outside Mat4x4\\.  Exiting\\.");
    EXPECT_DEATH((Kelm::testing::sendStdoutToStderr(), m.at(0, 7)), "component \\(0,7\\)");
}

TEST(Mat4T, ProductComposesRightToLeft)
{
    // Scale first, then translate: the translation is untouched.
    const Mat4 ts = translation(1, 2, 3) * scale(2, 3, 4);
    // Flat order is column by column: the last four entries are column 3, and (1, 2, 3) is
    // unscaled because the scale acts first.
    expectNear(ts, Mat4({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}));
    // Translate first, then scale: the translation is scaled too.
    const Mat4 st = scale(2, 3, 4) * translation(1, 2, 3);
    // Here the translation column is the scale applied to (1, 2, 3): 2, 6 and 12.
    expectNear(st, Mat4({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2 * 1, 3 * 2, 4 * 3, 1}));
    const Mat4 quarter = Mat4::fromAxisAngle(Vector(0, 0, 1), pi / 2);
    // Two quarter turns about z must equal one half turn within 1e-6.
    expectNear(quarter * quarter, Mat4::fromAxisAngle(Vector(0, 0, 1), pi));
}

TEST(Mat4T, InverseOfIdentityAndOfAPose)
{
    Mat4 out;
    ASSERT_TRUE(Mat4().inverse(out));
    EXPECT_EQ(out, Mat4());

    // Scale, rotation and translation together give an inverse that is not simply the transpose;
    // checking both products against the identity covers the left and the right inverse.
    const Mat4 pose = translation(4, -5, 6) * Mat4::fromAxisAngle(Vector(0, 1, 0), 0.3f) * scale(2, 2, 0.5f);
    ASSERT_TRUE(pose.inverse(out));
    // The tolerance is looser because elimination across four columns accumulates rounding.
    expectNear(pose * out, Mat4(), 1e-5f);
    expectNear(out * pose, Mat4(), 1e-5f);
}

TEST(Mat4T, InverseFailsOnASingularMatrix)
{
    Mat4 zeroColumn;
    // Zeroing element (2, 2) of the identity makes column 2 all zero, so no pivot for that column
    // can be found.
    zeroColumn.at(2, 2) = 0;
    Mat4 out;
    EXPECT_FALSE(zeroColumn.inverse(out));

    // Flat elements 2, 6, 10 and 14 are row 2 of each column, all zero, so a whole row is zero and
    // the matrix is singular.
    Mat4 zeroRow = Mat4({1, 2, 0, 4, 5, 6, 0, 8, 9, 1, 0, 2, 3, 4, 0, 5});
    EXPECT_FALSE(zeroRow.inverse(out));

    // The all-zero matrix fails at the very first pivot.
    EXPECT_FALSE(Mat4({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).inverse(out));
}

TEST(Mat4T, InversePivotIsTheLastLowerGroupBeatingTheDiagonal)
{
    // Pivot-column elements 1, 5, 3, 2: the rule takes the group holding 2, whose eliminations stay exact
    // in single precision; taking the largest (5) leaves rounding errors in the result.
    const Mat4 m({1, -2, 1, 1, 5, 1, 0, 0, 3, 2, 1, -1, 2, 0, 0, 0});
    const Mat4 expected({0, 0, 0, 1.0f / 2, 0, 1, 0, -5.0f / 2, 1.0f / 2, 0, 1.0f / 2, -1,
                         1.0f / 2, 2, -1.0f / 2, -9.0f / 2});
    Mat4 out;
    ASSERT_TRUE(m.inverse(out));
    // Exact equality rather than a tolerance: the result must come out bit-exact with this pivot
    // choice.
    EXPECT_EQ(out, expected) << out.toString(9);

    // Pivot-column elements 4, 3, 2, 1: nothing beats the diagonal, so no exchange.
    const Mat4 noExchange({4, 0, 0, 0, 3, 1, 0, 0, 2, 0, 1, 0, 1, 0, 0, 1});
    ASSERT_TRUE(noExchange.inverse(out));
    // Every inverse entry is a fraction with a power-of-two denominator, so the exact comparison
    // holds.
    EXPECT_EQ(out, Mat4({1.0f / 4, 0, 0, 0, -3.0f / 4, 1, 0, 0, -2.0f / 4, 0, 1, 0, -1.0f / 4, 0, 0, 1}));
}

TEST(Mat4T, FromAxisAngleBuildsTheRightHandedRotation)
{
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // Column-major, so the first column of a turn about z is (c, s, 0): +x turns toward +y for a
    // positive angle.
    expectNear(Mat4::fromAxisAngle(Vector(0, 0, 1), 0.5f), Mat4({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    expectNear(Mat4::fromAxisAngle(Vector(1, 0, 0), 0.5f), Mat4({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));
    // About y the first column is (c, 0, -s): +x turns toward -z.
    expectNear(Mat4::fromAxisAngle(Vector(0, 1, 0), 0.5f), Mat4({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}));
    // Squared length within 1e-4 of one is accepted as unit length.
    const Mat4 nearUnit = Mat4::fromAxisAngle(Vector(0, 0, 1.00004f), pi / 2);
    // Element 1 (column 0, row 1) is s times the axis z component when x and y are zero; at a
    // quarter turn s is 1, so the entry shows the near-unit axis is used without normalising.
    EXPECT_NEAR(nearUnit[1], 1.00004f, 1e-6f);
}

TEST(Mat4TDeathTest, FromAxisAngleAbortsOnANonUnitAxis)
{
    // Squared length 4 is off 1 by 3, far past the 1e-4 allowance.
    EXPECT_DEATH((Kelm::testing::sendStdoutToStderr(), Mat4::fromAxisAngle(Vector(0, 0, 2), 1.0f)),
                 "ERROR:.*: Expected rotation axis must be unit length, but was passed \\(0\\.00000, 0\\.00000, "
                 "2\\.00000\\) \\(magnitude 2\\)\\.\\.\\.\nEnsure rotation axis is unit length\\.");
}

TEST(Mat4T, RotateMultipliesFromTheLeftWithTheAxisAsGiven)
{
    // Axis (0, 0, 2) is not normalised: a quarter turn scales as well as turns.
    Mat4 m = translation(1, 0, 0);
    // With c = 0 and s = 1 the z entry becomes the axis z squared, 4, the x and y columns take 2
    // from s times the axis, and the translation (1, 0, 0) is turned to (0, 2, 0), so the rotation
    // acts on the left.
    Mat4::rotate(Vector(0, 0, 2), pi / 2, m);
    expectNear(m, Mat4({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 0, 2, 0, 1}));
}

TEST(Mat4T, ToStringAlignsEachColumnToItsWidestElement)
{
    // Output is row by row, as the matrix is written on paper, although storage is column-major.
    EXPECT_EQ(Mat4().toString(2), "1.00 0.00 0.00 0.00\n"
                                  "0.00 1.00 0.00 0.00\n"
                                  "0.00 0.00 1.00 0.00\n"
                                  "0.00 0.00 0.00 1.00\n");
    Mat4 m = translation(-123.3f, 5, 0);
    m.at(1, 2) = -1.5f;
    // Each column is padded to its widest entry: -123.3 makes column 3 six characters wide and
    // -1.5 widens column 1 to four.
    EXPECT_EQ(m.toString(1), "1.0  0.0 0.0 -123.3\n"
                             "0.0  1.0 0.0    5.0\n"
                             "0.0 -1.5 1.0    0.0\n"
                             "0.0  0.0 0.0    1.0\n");
}

TEST(Mat4T, ToStringWithAxesMagnitudesAppendsTheColumnLengths)
{
    Mat4 m = scale(2, 0.5f, 7);
    m.at(0, 1) = 1.5f; // column 0 is (2, 1.5, 0): length 2.5
    // The appended lengths belong to columns 0 to 2 and print in shortest form (2.5, 0.5, 7), not
    // with the matrix's fixed decimals.
    EXPECT_EQ(m.toStringWithAxesMagnitudes(1), m.toString(1) + "xDir Mag 2.5\nyDir Mag 0.5\nzDir Mag 7\n");
}

TEST(Mat4T, ToStringAsCppQuotesEachLine)
{
    // Each row is wrapped in quotes and ends with an escaped newline, so the text pastes as a C++
    // string literal.
    EXPECT_EQ(Mat4().toStringAsCpp(1), "auto m = Mat4T< float >::fromString( \n"
                                       "\"1.0 0.0 0.0 0.0\\n\"\n"
                                       "\"0.0 1.0 0.0 0.0\\n\"\n"
                                       "\"0.0 0.0 1.0 0.0\\n\"\n"
                                       "\"0.0 0.0 0.0 1.0\\n\");");
    // With no argument, six decimals are used.
    EXPECT_NE(Mat4().toStringAsCpp().find("\"1.000000 0.000000 0.000000 0.000000\\n\"\n"), std::string::npos);
}

TEST(Mat4T, RollPitchYawDegrees)
{
    struct Case
    {
        const char* name;
        Mat4 m;
        Kelm::VectorT<double> expected;
    };
    // Thirty degrees in radians; the cases turn about each axis alone, then hit the gimbal-lock
    // and rounding edge cases.
    const float angle = 30 * pi / 180;
    const Case cases[] = {
        {"identity", Mat4(), {0, 0, 0}},
        {"about x", Mat4::fromAxisAngle(Vector(1, 0, 0), angle), {30, 0, 0}},
        // Pitch is asin(m2): a turn about +y counts clockwise.
        {"about y", Mat4::fromAxisAngle(Vector(0, 1, 0), angle), {0, -30, 0}},
        {"about z", Mat4::fromAxisAngle(Vector(0, 0, 1), angle), {0, 0, -30}},
        // Gimbal lock: roll is 0 and yaw comes from elements 4 and 5.
        {"gimbal lock", Mat4::fromAxisAngle(Vector(0, 1, 0), pi / 2) * Mat4::fromAxisAngle(Vector(1, 0, 0), angle),
         {0, -90, 30}},
        // A quarter turn about -y from a float quaternion whose rounding puts element 2 just above 1.
        {"element 2 rounded past 1", Kelm::QuatT<float>(0.70710683f, 0, -0.70710683f, 0).toRotationMatrix(), {0, 90, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto rpy = c.m.toRollPitchYawDeg();
        // The expected angles are in degrees, so 1e-4 is a tenth of a thousandth of a degree.
        EXPECT_NEAR(rpy.x, c.expected.x, 1e-4);
        EXPECT_NEAR(rpy.y, c.expected.y, 1e-4);
        EXPECT_NEAR(rpy.z, c.expected.z, 1e-4);
    }
}

TEST(Mat4T, ProjectionMatrices)
{
    // fovy 90: f = 1 / tan(45 deg) = 1.
    expectNear(Kelm::perspectiveMatrix(90, 2, 1, 3),
               Mat4({1.0f / 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, (1 + 3.0f) / (1 - 3.0f), -1, 0, 0, 2 * 3.0f * 1 / (1 - 3.0f), 0}));
    // For a 60-degree fovy, f is 1 / tan(30°), about 1.732, and sits at flat element 5 (column 1,
    // row 1).
    const float f60 = static_cast<float>(1 / std::tan(std::numbers::pi / 6));
    EXPECT_FLOAT_EQ(Kelm::perspectiveMatrix(60, 1, 0.1f, 1000)[5], f60);

    // Width, height and depth are all 4, so the diagonal is 2/4, 2/4, -2/4; the translation is -(r
    // + l)/w = -2/4, -(t + b)/h = 0 and -(f + n)/d = -6/4.
    expectNear(Kelm::orthographicMatrix(-1, 3, -2, 2, 1, 5),
               Mat4({2.0f / 4, 0, 0, 0, 0, 2.0f / 4, 0, 0, 0, 0, -2.0f / 4, 0, -2.0f / 4, 0, -6.0f / 4, 1}));

    // Off-axis: width 4, height 2, depth 4; (r + l) / w = 2 / 4, (t + b) / h = 0, -(f + n) / d = -6 / 4.
    expectNear(Kelm::frustumMatrix(-1, 3, -1, 1, 1, 5),
               Mat4({2.0f / 4, 0, 0, 0, 0, 2.0f / 2, 0, 0, 2.0f / 4, 0, -6.0f / 4, -1, 0, 0, -2 * 5.0f / 4, 0}));
}

TEST(Mat4T, LookAtMatrixMapsTheEyeToTheOriginLookingDownMinusZ)
{
    // An eye on +z looking at the origin with +y up needs no rotation, so the view is only a
    // translation by minus the eye.
    expectNear(Kelm::lookAtMatrix(Vector(0, 0, 5), Vector(0, 0, 0), Vector(0, 1, 0)), translation(0, 0, -5));

    // Looking along +x with +z up: s = (0, -1, 0), u' = (0, 0, 1), f = (1, 0, 0).
    const Vector eye(1, 2, 3);
    const Mat4 view = Kelm::lookAtMatrix(eye, Vector(2, 2, 3), Vector(0, 0, 10));
    expectNear(view, Mat4({0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2, -3, 1, 1}));
    // Moving the centre (2, 2, 3) into view space leaves translation (0, 0, -1): the centre lies
    // one unit down -z, its distance from the eye.
    expectNear(view * translation(2, 2, 3), Mat4({0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 1}));
}

TEST(Mat4T, DCMFromLookAndNormalMakesTheNormalPerpendicular)
{
    // Look (2, 0, 0) normalises to x and the normal (1, 0, 1) loses its part along look, leaving
    // z; the columns look, left, normal are then x, y, z, the identity.
    expectNear(Kelm::makeDCMFromLookAndNormal(Vector(2, 0, 0), Vector(1, 0, 1)), Mat4());
    const float h = std::sqrt(0.5f);
    // Look (1, 1, 0) normalises to (h, h, 0), the normal (0, 0, 3) is already perpendicular and
    // becomes z, and left is (-h, h, 0).
    expectNear(Kelm::makeDCMFromLookAndNormal(Vector(1, 1, 0), Vector(0, 0, 3)),
               Mat4({h, h, 0, 0, -h, h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(Mat4T, UnProjectMapsWindowPointsBack)
{
    const std::array<std::int32_t, 4> viewport{10, 20, 100, 50};
    float x = -9, y = -9, z = -9;
    // The viewport starts at (10, 20) and is 100 by 50, so window (60, 45) is its centre and depth
    // 0.5 maps to normalised depth 0; with identity matrices the point is the origin.
    ASSERT_TRUE(Kelm::unProject(60, 45, 0.5f, Mat4(), Mat4(), viewport, x, y, z));
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(z, 0);
    // Window (110, 70, 1) is the far top-right corner, normalised (1, 1, 1); undoing the scale by
    // 2 gives 0.5, and undoing the translation subtracts (1, 2, 3).
    ASSERT_TRUE(Kelm::unProject(110, 70, 1, translation(1, 2, 3), scale(2, 2, 2), viewport, x, y, z));
    EXPECT_FLOAT_EQ(x, 1.0f / 2 - 1);
    EXPECT_FLOAT_EQ(y, 1.0f / 2 - 2);
    EXPECT_FLOAT_EQ(z, 1.0f / 2 - 3);

    // A perspective point is divided by its w.
    const Mat4 projection = Kelm::perspectiveMatrix(90, 1, 1, 3);
    // Window depth 0 is the near plane, which for near 1 lies at z = -1 in eye space.
    ASSERT_TRUE(Kelm::unProject(60, 45, 0, Mat4(), projection, viewport, x, y, z));
    EXPECT_NEAR(z, -1, 1e-6f);
}

TEST(Mat4T, UnProjectFailsOnASingularMatrixOrZeroW)
{
    const std::array<std::int32_t, 4> viewport{0, 0, 100, 100};
    float x = 7, y = 7, z = 7;
    // A zero y scale makes projection times model singular, so no inverse exists.
    EXPECT_FALSE(Kelm::unProject(1, 2, 0.5f, Mat4(), scale(1, 0, 1), viewport, x, y, z));
    // The inverse's last row is (0, 0, 1, 1): window depth 0 gives w = -1 + 1 = 0.
    Mat4 projection;
    projection.at(2, 3) = -1;
    EXPECT_FALSE(Kelm::unProject(1, 2, 0, Mat4(), projection, viewport, x, y, z));
    // On failure the output arguments keep their earlier values.
    EXPECT_EQ(x, 7);
    // Depth 0.5 is normalised depth 0, so w = 0 + 1 = 1 and the call succeeds.
    EXPECT_TRUE(Kelm::unProject(1, 2, 0.5f, Mat4(), projection, viewport, x, y, z));
}

namespace
{

// A hidden window with a 2.1 compatibility context, for the fixed-function matrix helpers. It lives
// until the process ends: Mesa's driver loses track of an allocation when a context is torn down,
// which the leak checker of the sanitizer build then reports now and again.
class Mat4TFixedFunction : public ::testing::Test
{
protected:
    // Runs once for the suite; instead of failing it records why setup went wrong in unavailable,
    // and each test then skips with that reason.
    static void SetUpTestSuite()
    {
        // A test window needs no D-Bus connection, whose library keeps an allocation past SDL_Quit.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            unavailable = std::string("no video: ") + SDL_GetError();
            return;
        }
        // A 2.1 compatibility context keeps the fixed-function matrix stack that the helpers
        // multiply onto.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        // Neither the window nor the context handle is stored, so nothing in the suite destroys
        // them.
        SDL_Window* window = SDL_CreateWindow("Mat4T", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr || SDL_GL_CreateContext(window) == nullptr)
            unavailable = std::string("no GL context: ") + SDL_GetError();
    }

    void SetUp() override
    {
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        // At 3.2 or above the helpers do not use the fixed-function matrix, so there is nothing to
        // read back.
        if (Kelm::ManagerOpenGLState::isGL32OrGreater())
            GTEST_SKIP() << "the recorded context takes the shader path";
        // The helpers multiply onto whichever matrix stack is current; selecting modelview lets
        // currentModelView read their result.
        glMatrixMode(GL_MODELVIEW);
    }

    static Mat4 currentModelView()
    {
        std::array<float, 16> elements{};
        // GL returns the matrix column-major, the same layout as Mat4, so the array is used
        // unchanged.
        glGetFloatv(GL_MODELVIEW_MATRIX, elements.data());
        return Mat4(elements);
    }

    // Empty means GL setup succeeded; inline static so the suite setup and every test share one
    // value.
    static inline std::string unavailable;
};

} // namespace

TEST_F(Mat4TFixedFunction, FrustumMatrixIsWhatGLFrustumMultipliesOn)
{
    // glFrustum multiplies onto the current matrix, so loading the identity first makes the
    // readback the frustum matrix alone.
    glLoadIdentity();
    glFrustum(-0.100005, 0.099995, -0.05, 0.05, 0.1, 1000);
    // A looser tolerance, because with far at 1000 the GL result and the float helper round
    // differently.
    expectNear(currentModelView(), Kelm::frustumMatrix(-0.100005f, 0.099995f, -0.05f, 0.05f, 0.1f, 1000), 1e-4f);
}

TEST_F(Mat4TFixedFunction, Ortho2DUsesNearMinusOneAndFarOne)
{
    // Cleared for the same reason: ortho2D multiplies onto the current matrix.
    glLoadIdentity();
    Kelm::ortho2D(0, 640, 0, 480);
    expectNear(currentModelView(), Kelm::orthographicMatrix(0, 640, 0, 480, -1, 1));
}
