#include "model/MGLRawPolyline.h"
#include "model/MGLRawQuads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kelm
{
namespace
{

TEST(MGLRawQuadsTables, TwoQuadsFillAndOutlineIndices)
{
    EXPECT_EQ(rawQuadFillIndices(2), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(rawQuadOutlineIndices(2),
              (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}));
    EXPECT_TRUE(rawQuadFillIndices(0).empty());
    EXPECT_TRUE(rawQuadOutlineIndices(0).empty());
}

TEST(MGLRawLineColors, ChannelsAreTruncatedAndOpaque)
{
    const struct
    {
        Vector rgb;
        kelmColor4ub expected;
    } cases[] = {
        // 0.5 x 255 = 127.5 truncates to 127.
        {{0.5f, 1.0f, 0.0f}, {std::uint8_t{127}, 255, 0, 255}},
        // 0.999 x 255 = 254.7 truncates to 254; 0.2 x 255 = 51 (51.000001 in float).
        {{0.999f, 0.2f, 0.004f}, {std::uint8_t{254}, 51, 1, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawLineColor(c.rgb), c.expected) << c.rgb.toString();
}

} // namespace
} // namespace Kelm
