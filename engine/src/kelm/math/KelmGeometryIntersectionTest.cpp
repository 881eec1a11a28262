/*
 * Checks the segment, box and triangle tests and the indexed triangle's bounds check against
 * hand-worked cases. Each table row is traced by name, so a failure shows which row broke. Outputs
 * are preset to marker values before each call, which shows which results a case writes and which
 * it leaves alone.
 */
#include "math/KelmGeometryIntersection.h"
#include "math/KelmGeometryPlane.h"
#include "math/KelmGeometryTriangleIndexed.h"

#include "core/StdoutToStderr.h"

#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Kelm;


TEST(IntersectLineSegmentWithPlane, HitsParallelCoplanarAndMissedSegments)
{
    const KelmGeometryPlane ground(0, 0, 1, 0);
    struct Case
    {
        const char* name;
        Vector p0;
        Vector p1;
        bool segmentOnly;
        KelmIntersectionResult result;
        std::optional<float> t;
    };
    // All rows test against z = 0. Both parallel rows have denominator 0, and only the in-plane
    // row also has numerator 0. The whole-line row gives t = (0 - 1) / 1 = -1 and lands at the
    // origin, behind p0.
    const Case cases[] = {
        {"crossing at its middle", {0, 0, -1}, {0, 0, 1}, true, irHIT, 0.5f},
        {"plane before the segment", {0, 0, 1}, {0, 0, 2}, true, irNONE, std::nullopt},
        {"same, whole line", {0, 0, 1}, {0, 0, 2}, false, irHIT, -1.0f},
        {"in the plane", {0, 0, 0}, {1, 0, 0}, true, irCOPLANAR, std::nullopt},
        {"above and parallel", {0, 0, 1}, {1, 0, 1}, true, irPARALLEL, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Preset so the non-hit rows can prove that neither the point nor t is written.
        const Vector untouched(7, 7, 7);
        Vector point = untouched;
        float t = 99;
        EXPECT_EQ(intersectLineSegmentWithPlane(c.p0, c.p1, ground, point, c.segmentOnly, &t), c.result);
        if (c.t)
        {
            EXPECT_EQ(point, Vector(0, 0, 0));
            EXPECT_FLOAT_EQ(t, *c.t);
        }
        else
        {
            EXPECT_EQ(point, untouched);
            EXPECT_EQ(t, 99);
        }
    }
    // A null t pointer is accepted, and the point is still written.
    Vector point;
    EXPECT_EQ(intersectLineSegmentWithPlane({1, 2, -4}, {1, 2, 4}, ground, point, true, nullptr), irHIT);
    EXPECT_EQ(point, Vector(1, 2, 0));
}

TEST(IntersectLineAABB, EntryAndExitOfTheBoxOfLengthTwo)
{
    const Vector lengths(2, 2, 2);
    struct Case
    {
        const char* name;
        Vector p0;
        Vector p1;
        KelmIntersectionResult result;
        Vector entry;
        Vector exit;
        bool entered;
        bool exited;
    };
    // The box spans -1..1 on each axis. Entering from above, the +z face gives t = (1 - 3) / (-3)
    // = 2/3, so the crossing is (0, 0, 1), and the -z face's t of 4/3 falls off the segment.
    const Case cases[] = {
        {"through, both ends outside", {-2, 0, 0}, {2, 0, 0}, irHIT, {-1, 0, 0}, {1, 0, 0}, true, true},
        // The +x face is found first, but the entry is the crossing nearer to p0.
        {"through, the other way", {2, 0, 0}, {-2, 0, 0}, irHIT, {1, 0, 0}, {-1, 0, 0}, true, true},
        {"leaving from inside", {0, 0, 0}, {2, 0, 0}, irHIT, {0, 0, 0}, {1, 0, 0}, false, true},
        {"entering from above", {0, 0, 3}, {0, 0, 0}, irHIT, {0, 0, 1}, {0, 0, 0}, true, false},
        {"wholly inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, irCONTAINED, {-0.5f, 0, 0}, {0.5f, 0, 0}, false, false},
        {"ends on the surface count as inside", {-1, 1, 1}, {1, -1, -1}, irCONTAINED, {-1, 1, 1}, {1, -1, -1},
         false, false},
        {"passing beside", {-2, 3, 0}, {2, 3, 0}, irNONE, {9, 9, 9}, {9, 9, 9}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 9s survive only in the irNONE row, whose expected entry and exit are these same
        // values.
        Vector entry(9, 9, 9);
        Vector exit(9, 9, 9);
        // The flags start false because the one-sided cases leave the other flag as it was.
        bool entered = false;
        bool exited = false;
        EXPECT_EQ(intersectLineAABB(c.p0, c.p1, lengths, entry, exit, entered, exited), c.result);
        Kelm::test::expectNear(entry, c.entry);
        Kelm::test::expectNear(exit, c.exit);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(exited, c.exited);
    }
}

TEST(IntersectLineAABB, UnequalLengthsBoundEachFaceByTheOtherAxes)
{
    // Lengths (4, 2, 6): half lengths 2, 1, 3. A segment along y at x = 1.5 crosses the -y and +y
    // faces, which test x against 2 and z against 3.
    Vector entry;
    Vector exit;
    bool entered = false;
    bool exited = false;
    // On the -y face, t = (1 - 5) / (-10) = 0.4, giving y = -1. The x faces are parallel to the
    // segment and never cross it.
    EXPECT_EQ(intersectLineAABB({1.5f, -5, 2.5f}, {1.5f, 5, 2.5f}, {4, 2, 6}, entry, exit, entered, exited), irHIT);
    Kelm::test::expectNear(entry, Vector(1.5f, -1, 2.5f));
    Kelm::test::expectNear(exit, Vector(1.5f, 1, 2.5f));
    // At x = 2.5 the same segment passes beside the box.
    EXPECT_EQ(intersectLineAABB({2.5f, -5, 2.5f}, {2.5f, 5, 2.5f}, {4, 2, 6}, entry, exit, entered, exited), irNONE);
}

TEST(IsPointInTriangle, InsideOnTheBorderAndOutside)
{
    const Vector a(0, 0, 0);
    const Vector b(1, 0, 0);
    const Vector c(0, 1, 0);
    struct Case
    {
        Vector p;
        bool inside;
    };
    // The hypotenuse midpoint (0.5, 0.5) has a zero cross product on edge bc, which counts as
    // inside. The point (1, 1) lies past that edge.
    const Case cases[] = {
        {a, true},           {b, true},           {c, true},       {{0.5f, 0, 0}, true},    {{0.5f, 0.5f, 0}, true},
        {{0.25f, 0.25f, 0}, true}, {{1, 1, 0}, false}, {{-0.1f, 0.5f, 0}, false}, {{0.5f, -0.1f, 0}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(isPointInTriangle(k.p, a, b, c), k.inside) << k.p.toString();
}

TEST(KelmGeometryTriangleIndexed, GivesItsThreeIndicesAndEndsOnAFourth)
{
    KelmGeometryTriangleIndexed t(4, 8, 15);
    EXPECT_EQ(t(0), 4u);
    EXPECT_EQ(t(1), 8u);
    t(2) = 16;
    EXPECT_EQ(t(2), 16u);
    // The message goes to std::cout while EXPECT_EXIT matches stderr, hence the redirect first.
    // std::exit(-1) shows up as status 255.
    EXPECT_EXIT((Kelm::testing::sendStdoutToStderr(), Kelm::testing::readStdinFromNowhere(), t(3)),
                ::testing::ExitedWithCode(255),
                "ERROR: KelmGeometryTriangleIndexed::operator\\(\\)... User tried to retrieve the 3th index\n"
                "   KelmGeometryTriangleIndexed only has \\[0,2\\] indicies...\nPress ENTER to exit...\n");
}
