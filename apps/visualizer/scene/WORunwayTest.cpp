#include "scene/WORunway.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Kelm::Vector;
using Kelm::WORunway;

TEST(RunwayTest, EndNumbersFromHeading)
{
    // Tenths of the heading cut toward zero; the other end 180 degrees on, with C's signed remainder.
    const struct
    {
        float heading;
        const char* plusX;
        const char* minusX;
    } rows[] = {{90, "9", "27"},   {275, "27", "9"}, {355, "35", "17"}, {360, "36", "18"},
                {5, "0", "18"},    {-90, "-9", "9"}, {-200, "-20", "-2"}, {0, "0", "18"}};
    for (const auto& row : rows)
    {
        const auto [a, b] = WORunway::endNumbers(row.heading);
        EXPECT_EQ(a, row.plusX) << row.heading;
        EXPECT_EQ(b, row.minusX) << row.heading;
    }
}

TEST(RunwayTest, LabelFollowsNumbers)
{
    std::unique_ptr<WORunway> runway(WORunway::New(Vector(375, 10, 0.01f)));
    EXPECT_EQ(runway->getLabel(), "Runway 09 / 27");
    EXPECT_TRUE(runway->depthAlways);
    runway->setRunwayHeading(90);
    EXPECT_EQ(runway->getLabel(), "Runway 9 / 27");
    runway->setRunwayHeading(-200);
    EXPECT_EQ(runway->getLabel(), "Runway -20 / -2");
}

TEST(RunwayTest, MarkingsAndLabelPositions)
{
    // L = 375, W = 10: 10 m squares whose outer edge is the runway end, 375 / 2 - 10 / 2.
    const auto [plus, minus] = WORunway::thresholdMarkingCentres(375, 10);
    EXPECT_EQ(plus, Vector(182.5f, 0, 0.25f));
    EXPECT_EQ(minus, Vector(-182.5f, 0, 0.25f));
    // Numbers two widths in from each end: 187.5 - 20.
    const auto [label1, label2] = WORunway::newLabelPositions(375, 10);
    EXPECT_EQ(label1, Vector(167.5f, 0, 0.25f));
    EXPECT_EQ(label2, Vector(-167.5f, 0, 0.25f));
    const auto [renumbered1, renumbered2] = WORunway::headingLabelPositions(Vector(375, 10, 0.5f));
    EXPECT_EQ(renumbered1, Vector(167.5f, 0, 2));
    EXPECT_EQ(renumbered2, Vector(-167.5f, 0, 2));
}
