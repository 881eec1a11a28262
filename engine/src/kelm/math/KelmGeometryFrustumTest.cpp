#include "math/KelmGeometryFrustum.h"
#include "math/KelmGeometryOBB.h"

#include "core/StdoutToStderr.h"

#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Kelm::KelmGeometryFrustum;
using Kelm::KelmGeometryOBB;
using Kelm::Vector;

namespace
{

// A = 2, F = 90 (so tan(F/2) = 1), n = 1, f = 10, eye at the origin looking along +x, +z up: the
// right vector is (0, -1, 0), the near rectangle 4 by 2 and the far one 40 by 20.
KelmGeometryFrustum workedFrustum()
{
    return KelmGeometryFrustum(2, 90, 1, 10, Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, 0, 0));
}

} // namespace

TEST(KelmGeometryFrustum, WorkedFrustumPlanes)
{
    const KelmGeometryFrustum f = workedFrustum();
    // Corners: ntl (1, 2, 1), ntr (1, -2, 1), ftl (10, 20, 10), ftr (10, -20, 10), fbl (10, 20, -10).
    // Top: (ntl - ftl) x (ftr - ftl) = (-9, -18, -9) x (0, -40, 0) = (-360, 0, 360).
    // Left: (fbl - ftl) x (ntl - ftl) = (0, 0, -20) x (-9, -18, -9) = (-360, 180, 0).
    // The four side planes pass through the eye, so their coefficients are 0.
    const float r2 = 1 / std::sqrt(2.0f);
    const float r5 = 1 / std::sqrt(5.0f);
    struct Expected
    {
        unsigned plane;
        Vector normal;
        float coefficient;
    };
    const Expected planes[] = {
        {KelmGeometryFrustum::Top, {-r2, 0, r2}, 0},     {KelmGeometryFrustum::Bottom, {-r2, 0, -r2}, 0},
        {KelmGeometryFrustum::Left, {-2 * r5, r5, 0}, 0}, {KelmGeometryFrustum::Right, {-2 * r5, -r5, 0}, 0},
        {KelmGeometryFrustum::Near, {-1, 0, 0}, -1},      {KelmGeometryFrustum::Far, {1, 0, 0}, 10},
    };
    for (const auto& e : planes)
    {
        SCOPED_TRACE(e.plane);
        Kelm::test::expectNear(f.getPlaneNormal(e.plane), e.normal);
        EXPECT_NEAR(f.getPlaneCoef(e.plane), e.coefficient, 1e-6f);
    }
}

TEST(KelmGeometryFrustum, TextListsPlanesThenRectangles)
{
    // Zero components of the cross products come out as -0 where 0 * (-9) - 0 * 9 forms them.
    EXPECT_EQ(workedFrustum().toString(), "Top   : (-0.707, 0.000, 0.707), dist: 0\n"
                                          "Bottom: (-0.707, -0.000, -0.707), dist: 0\n"
                                          "Left  : (-0.894, 0.447, 0.000), dist: 0\n"
                                          "Right : (-0.894, -0.447, -0.000), dist: 0\n"
                                          "Near  : (-1.000, -0.000, -0.000), dist: -1\n"
                                          "Far   : (1.000, 0.000, 0.000), dist: 10\n"
                                          "Near Plane Width: 4, Near Plane Height: 2, Near Plane Distance: 1\n"
                                          " Far Plane Width: 40,  Far Plane Height: 20,  Far Plane Distance: 10\n");
}

TEST(KelmGeometryFrustum, BoxAheadIsInsideAndBehindIsNot)
{
    const KelmGeometryFrustum f = workedFrustum();
    const auto unitBoxAt = [](const Vector& centre) {
        return KelmGeometryOBB(centre, Vector(1, 1, 1), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));
    };
    EXPECT_TRUE(f.isOBBInside(unitBoxAt(Vector(5, 0, 0))));
    // Its nearest corner along the Near normal has x = -4.5: -1 * -4.5 = 4.5 > -1.
    EXPECT_FALSE(f.isOBBInside(unitBoxAt(Vector(-5, 0, 0))));
    // Beyond the far plane, and wholly above the top plane (z = x) near x = 5.
    EXPECT_FALSE(f.isOBBInside(unitBoxAt(Vector(12, 0, 0))));
    EXPECT_FALSE(f.isOBBInside(unitBoxAt(Vector(5, 0, 7))));
    // A box straddling the near plane counts as inside.
    EXPECT_TRUE(f.isOBBInside(unitBoxAt(Vector(1, 0, 0))));
    // The origin itself lies outside: it fails the Near plane (0 > -1).
    EXPECT_GT(f.getPlaneNormal(KelmGeometryFrustum::Near).dotProduct(Vector(0, 0, 0)),
              f.getPlaneCoef(KelmGeometryFrustum::Near));
}

TEST(KelmGeometryFrustum, RotatedBoxIsBoundedByItsTurnedCorners)
{
    // A 1 x 1 x 8 box at x = 2 reaches z = +-4 standing up but only +-0.5 lying along y; the top
    // plane at x = 2 stands at z = 2.
    const KelmGeometryFrustum f = workedFrustum();
    const KelmGeometryOBB standing(Vector(2, 0, 4.6f), Vector(1, 1, 8), Vector(1, 0, 0), Vector(0, 1, 0),
                                   Vector(0, 0, 1));
    const KelmGeometryOBB lying(Vector(2, 0, 4.6f), Vector(1, 1, 8), Vector(1, 0, 0), Vector(0, 0, 1),
                                Vector(0, -1, 0));
    EXPECT_TRUE(f.isOBBInside(standing));
    EXPECT_FALSE(f.isOBBInside(lying));
}

TEST(KelmGeometryFrustumDeathTest, PlaneIndexSixEndsAfterAKey)
{
    const KelmGeometryFrustum f = workedFrustum();
    EXPECT_EXIT((Kelm::testing::sendStdoutToStderr(), Kelm::testing::readStdinFromNowhere(), f.getPlaneNormal(6)),
                ::testing::ExitedWithCode(255),
                "ERROR: KelmGeometryFrustum::getPlaneNormal\\( unsigned int i \\)\n"
                "User must pass value such that i is \\[0,5\\]. Invalid value was\n"
                "passed in of 6...\nPress ENTER to exit...\n");
    EXPECT_EXIT((Kelm::testing::sendStdoutToStderr(), Kelm::testing::readStdinFromNowhere(), f.getPlaneCoef(6)),
                ::testing::ExitedWithCode(255), "ERROR: KelmGeometryFrustum::getPlaneCoef\\( unsigned int i \\)\n");
}
