#include "core/VectorTestSupport.h"
#include "model/MGLLightWave.h"

#include <gtest/gtest.h>

namespace Kelm
{
namespace
{

Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

TEST(MGLLightWaveGeometry, TheStripFacesTheCameraAboutItsOwnAxis)
{
    // From (0, 0, 0) to (10, 0, 0), seen from (5, 0, 10): the camera lies straight above the middle.
    const LightWavePose above = lightWavePose({0, 0, 0}, {10, 0, 0}, {5, 0, 10});
    EXPECT_EQ(above.length, 10.0f);
    test::expectNear(above.middle, {5, 0, 0});
    test::expectNear(column(above.orientation, 0), {1, 0, 0});
    test::expectNear(column(above.orientation, 1), {0, 1, 0});
    test::expectNear(column(above.orientation, 2), {0, 0, 1});
    // Seen from (-3, 4, 0), beyond the first end: only the part across the axis counts, (0, 4, 0).
    const LightWavePose side = lightWavePose({0, 0, 0}, {10, 0, 0}, {-3, 4, 0});
    test::expectNear(column(side.orientation, 2), {0, 1, 0});
    test::expectNear(column(side.orientation, 1), {0, 0, -1});
    // Ends 3, 4, 0 apart: length 5.
    EXPECT_FLOAT_EQ(lightWavePose({1, 1, 1}, {4, 5, 1}, {0, 0, 9}).length, 5.0f);
}

} // namespace
} // namespace Kelm
