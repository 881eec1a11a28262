#include "camera/KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP.h"
#include "camera/KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE.h"
#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Kelm
{
namespace
{

using test::expectNear;

const float halfRoot2 = std::sqrt(2.0f) / 2.0f;

Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

// Look, left and normal of a turn by the angle about +z: the camera looks along the heading.
void expectHeading(const Mat4& m, float radians, float tolerance = 1e-5f)
{
    SCOPED_TRACE(m.toString(4));
    expectNear(column(m, 0), {std::cos(radians), std::sin(radians), 0}, tolerance);
    expectNear(column(m, 1), {-std::sin(radians), std::cos(radians), 0}, tolerance);
    expectNear(column(m, 2), {0, 0, 1}, tolerance);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(m.at(c, 3), 0.0f);
    expectNear({m.at(3, 0), m.at(3, 1), m.at(3, 2)}, {0, 0, 0}, 0.0f);
}

// From the origin to (10, 0, 0) under axis +z, looking at (5, 5, 0); the start orientation is the
// identity with length 2, so only its direction counts.
std::unique_ptr<KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE> exampleFlight()
{
    return std::make_unique<KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE>(
        Vector(0, 0, 0), Quat(2, 0, 0, 0), Vector(0, 0, 3), Vector(5, 5, 0), Vector(10, 0, 0));
}

TEST(KelmMotionData, ThreePhasePositionsTurnInPlaceFlyAHalfCircleAndCircleTheTarget)
{
    const auto flight = exampleFlight();
    struct Case
    {
        double t;
        Vector position;
    };
    const Case cases[] = {
        {0.0, {0, 0, 0}},
        {0.19, {0, 0, 0}},
        // The half chord (-5, 0, 0) about the arc axis +z x +x = +y: a quarter turn at mid-flight lifts it to +z.
        {0.4, {5, 0, 5}},
        // A quarter of the half circle: the midpoint plus (-5 cos 45, 0, 5 sin 45).
        {0.3, {5 - 5 * halfRoot2, 0, 5 * halfRoot2}},
        {0.6, {10, 0, 0}},
        // Half way round the circle: the target plus (5, -5, 0) turned by 180 degrees about +z.
        {0.8, {0, 10, 0}},
        // A quarter round: (5, -5, 0) turned by 90 degrees is (5, 5, 0).
        {0.7, {10, 10, 0}},
        {1.0, {10, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        expectNear(flight->getPosition(c.t), c.position, 1e-4f);
    }
}

TEST(KelmMotionData, ThreePhaseOrientationTurnsFromTheStartToLookAtTheTargetWithTheAxisAsNormal)
{
    const auto flight = exampleFlight();
    expectHeading(flight->getDisplayMatrix(0.0), 0.0f);
    // Half the turn: the slerp of the identity and a 45 degree heading is a 22.5 degree heading.
    expectHeading(flight->getDisplayMatrix(0.1), std::atan(1.0f) / 2);
    // At the end of the turn and on into the flight there is no jump: (5, 5, 0) from the origin.
    // 1e-5 before the border the turn lacks 45 degrees x 1e-5 / 0.2 = 4e-5 radians.
    expectHeading(flight->getDisplayMatrix(0.19999), std::atan(1.0f), 1e-4f);
    expectHeading(flight->getDisplayMatrix(0.2), std::atan(1.0f));
    // From (10, 0, 0) at the end of the flight, the target lies at heading 135 degrees.
    expectHeading(flight->getDisplayMatrix(0.6), 3 * std::atan(1.0f));
    // On the circle at (0, 10, 0) the target lies at heading -45 degrees.
    expectHeading(flight->getDisplayMatrix(0.8), -std::atan(1.0f));
    expectHeading(flight->getDisplayMatrix(1.0), 3 * std::atan(1.0f));
}

TEST(KelmMotionData, ThreePhaseMidFlightLooksDownAtTheTargetWithTheAxisKeptAsNormal)
{
    const auto flight = exampleFlight();
    Vector position;
    const Mat4 m = flight->getPositionAndDisplayMatrix(0.4, position);
    expectNear(position, {5, 0, 5}, 1e-4f);
    // From (5, 0, 5) the target (5, 5, 0) lies along (0, 1, -1) / sqrt 2; the left is +z x look.
    expectNear(column(m, 0), {0, halfRoot2, -halfRoot2}, 1e-5f);
    expectNear(column(m, 1), {-1, 0, 0}, 1e-5f);
    expectNear(column(m, 2), {0, halfRoot2, halfRoot2}, 1e-5f);
}

TEST(KelmMotionData, MovedPhaseEndsStretchTheTurnAndSqueezeTheCircle)
{
    const auto flight = exampleFlight();
    flight->setPhase1End(0.5f);
    flight->setPhase2End(0.9f);
    expectNear(flight->getPosition(0.45), {0, 0, 0}, 0.0f);
    expectNear(flight->getPosition(0.7), {5, 0, 5}, 1e-4f);
    expectNear(flight->getPosition(0.9), {10, 0, 0}, 1e-4f);
    expectNear(flight->getPosition(0.95), {0, 10, 0}, 1e-4f);
    // A quarter of the stretched turn.
    expectHeading(flight->getDisplayMatrix(0.25), std::atan(1.0f) / 2);
}

TEST(KelmMotionData, EvaluatingAFlightLeavesItUnchanged)
{
    const auto flight = exampleFlight();
    const Vector first = flight->getPosition(0.33);
    (void)flight->getDisplayMatrix(0.9);
    (void)flight->getPosition(0.75);
    EXPECT_EQ(flight->getPosition(0.33), first);
}

TEST(KelmMotionData, OnePhaseStaysInPlaceAndTurnsFromTheFirstOrientationToTheSecond)
{
    // A quarter turn about +z: w = cos 45, z = sin 45.
    const KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP turn(
        Quat(1, 0, 0, 0), Quat(halfRoot2, 0, 0, halfRoot2), Vector(1, 2, 3));
    const KelmMotionData& motion = turn;
    for (const double t : {0.0, 0.5, 1.0})
    {
        SCOPED_TRACE(t);
        Vector position;
        (void)motion.getPositionAndDisplayMatrix(t, position);
        EXPECT_EQ(position, Vector(1, 2, 3));
    }
    expectHeading(motion.getDisplayMatrix(0.0), 0.0f);
    expectHeading(motion.getDisplayMatrix(0.5), std::atan(1.0f));
    expectHeading(motion.getDisplayMatrix(1.0), 2 * std::atan(1.0f));
}

} // namespace
} // namespace Kelm
