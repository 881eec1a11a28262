/*
 * Runs `referenceVariable` over a table of flight points and reference codes, with the reference
 * point and back-course offset held fixed. The cases cover azimuth with and without a back course,
 * its wrap below -90 and above 270, plain coordinates, slant and horizontal range, and elevation.
 */
#include "post/ReferenceVariable.h"

#include "post/PostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave::post {
namespace {

using fixture::kRadiansPerDegree;

struct ReferenceCase {
    const char* name;
    // Stored in `referenceCode`; `units` goes to `distanceUnitsCode` and `backCourse` to
    // `backCourse`.
    int code;
    int units;
    int backCourse;
    double x;
    double y;
    double z;
    double expected;
};

class ReferenceVariableCases : public ::testing::TestWithParam<ReferenceCase> {};

// Reference point (100, 50) and back-course offset 500 in every case.
TEST_P(ReferenceVariableCases, GiveTheirValue)
{
    const ReferenceCase& c = GetParam();
    PostParameters params;
    params.backCourseOffset = 500.0;
    params.referenceX = 100.0;
    params.referenceY = 50.0;
    params.referenceCode = c.code;
    params.distanceUnitsCode = c.units;
    params.backCourse = c.backCourse;
    EXPECT_NEAR(referenceVariable(params, c.x, c.y, c.z), c.expected, 1e-9);
}

// Units code 3 yields degrees. The azimuth cases give 0 + 180 = 180, -100 + 360 = 260 and 100 +
// 180 - 360 = -80. The points 3 and 4 feet from the reference give a horizontal range of 5, a
// slant range of 13 with z 12, and an elevation of 45 degrees with z 5.
INSTANTIATE_TEST_SUITE_P(
    ReferenceVariable, ReferenceVariableCases,
    ::testing::Values(
        ReferenceCase{"AzimuthOnBackCourseAlongPositiveX", 12, 3, 1, 1100.0, 50.0, 30.0, 180.0},
        ReferenceCase{"AzimuthMinus100WrapsTo260", 12, 3, 0, 100.0 + 1000.0 * std::cos(-100.0 * kRadiansPerDegree),
                      50.0 + 1000.0 * std::sin(-100.0 * kRadiansPerDegree), 0.0, 260.0},
        ReferenceCase{"AzimuthAbove270OnBackCourseWrapsBack", 21, 3, 1, 100.0 + std::cos(100.0 * kRadiansPerDegree),
                      50.0 + std::sin(100.0 * kRadiansPerDegree), 0.0, 100.0 + 180.0 - 360.0},
        ReferenceCase{"AzimuthAtTheReferencePointIsZero", 21, 3, 0, 100.0, 50.0, 10.0, 0.0},
        ReferenceCase{"XOnFrontCourse", 0, 0, 0, 1000.0, 7.0, 3.0, 1000.0},
        ReferenceCase{"XOnBackCourseInMetres", 0, 1, 1, 1000.0, 7.0, 3.0, -(1000.0 + 500.0) * 0.3048},
        ReferenceCase{"Y", 1, 0, 1, 1000.0, 7.0, 3.0, 7.0},
        ReferenceCase{"Height", 2, 0, 0, 1000.0, 7.0, 3.0, 3.0},
        ReferenceCase{"HeightCode22", 22, 1, 0, 1000.0, 7.0, 3.0, 3.0 * 0.3048},
        ReferenceCase{"SlantRangeInNauticalMiles", 10, 2, 0, 103.0, 54.0, 12.0, 13.0 * 0.00016457884684539383},
        ReferenceCase{"ElevationInDegrees", 11, 3, 0, 103.0, 54.0, 5.0, 45.0},
        ReferenceCase{"HorizontalRange", 20, 0, 0, 103.0, 54.0, 99.0, 5.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenwave::post
