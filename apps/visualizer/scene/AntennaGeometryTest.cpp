#include "scene/AntennaGeometry.h"

#include "model/BoundingBox.h"
#include "model/IndexedGeometryCylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using Kelm::AntennaGeometry;
using Kelm::Vector;

TEST(AntennaGeometryTest, RecolouringDividesBy256)
{
    const auto c = AntennaGeometry::colorOver256(Kelm::kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}));
    EXPECT_EQ(c.r, 0.99609375f); // 255 / 256
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 0.99609375f);
}

TEST(AntennaGeometryTest, GlidePathFarEnd)
{
    const Vector near(20, 20, 7.62f);
    // 17 NM = 31484 m out, raised 3 degrees: 31484 cos 3 = 31440.85, 31484 sin 3 = 1647.74.
    const Vector raised = AntennaGeometry::glidePathFarEnd(near, 31484, 0, 3);
    EXPECT_NEAR(raised.x - near.x, 31440.85, 0.1);
    EXPECT_NEAR(raised.y - near.y, 0, 1e-3);
    EXPECT_NEAR(raised.z - near.z, 1647.74, 0.1);
    // A quarter turn counter-clockwise from above points the level beam along +y.
    const Vector turned = AntennaGeometry::glidePathFarEnd(Vector(), 31484, 90, 0);
    EXPECT_NEAR(turned.x, 0, 0.05);
    EXPECT_NEAR(turned.y, 31484, 0.05);
    EXPECT_NEAR(turned.z, 0, 1e-3);
    // Both: the raise is taken before the turn, so the height is kept and the run turns to +y.
    const Vector both = AntennaGeometry::glidePathFarEnd(Vector(), 31484, 90, 3);
    EXPECT_NEAR(both.x, 0, 0.05);
    EXPECT_NEAR(both.y, 31440.85, 0.1);
    EXPECT_NEAR(both.z, 1647.74, 0.1);
}

// The DME's box: its own unit box about the origin grown over a mast of radius 1.5 and height
// 5.928, five vertices per ring at 0, 72, ..., 288 degrees on the rings z = -2.964 and 2.964.
TEST(AntennaGeometryTest, DmeBoxEnclosesItsMast)
{
    Kelm::BoundingBox box;
    box.setLengthsAndCenter(Vector(1, 1, 1), Vector(0, 0, 0));
    std::unique_ptr<Kelm::IndexedGeometryCylinder> mast(
        Kelm::IndexedGeometryCylinder::New(1.5f, 1.5f, 5.928f, 5, 1, false, false));
    AntennaGeometry::addGeometryToBoundingBox(box, *mast);
    EXPECT_TRUE(box.isRebuildNeeded());
    EXPECT_NEAR(box.getMin().x, 1.5 * std::cos(144 * M_PI / 180), 1e-4); // -1.2135
    EXPECT_NEAR(box.getMin().y, -1.5 * std::sin(72 * M_PI / 180), 1e-4); // -1.4266
    EXPECT_NEAR(box.getMin().z, -2.964, 1e-4);
    EXPECT_NEAR(box.getMax().x, 1.5, 1e-6);
    EXPECT_NEAR(box.getMax().y, 1.5 * std::sin(72 * M_PI / 180), 1e-4);
    EXPECT_NEAR(box.getMax().z, 2.964, 1e-4);
    EXPECT_NEAR(box.getLengths().x, 2.7135, 1e-4);
    EXPECT_NEAR(box.getLengths().y, 2.8532, 1e-4);
}
