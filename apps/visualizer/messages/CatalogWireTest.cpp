/*
 * Decodes hand-built payloads through the registry, after RegisteredCatalog has registered the
 * catalog once for the suite. The cases check that missing trailing values read as zero and that
 * extra bytes are ignored. They check that counts the rest of the payload cannot hold yield no
 * message. They check that the flight-path reader prints its reason when it refuses a payload.
 * They also check how ground-plane, terrain-grid and editable-scatterer payloads land in the
 * decoded fields.
 */
#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgAntGsElementPositions.h"
#include "messages/NetMsgUpdateEditableWO.h"
#include "messages/NetMsgUpdateInWorldScatterersAndVORGroundPlanes.h"
#include "messages/NetMsgVuGSTerrain3D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using namespace catalog_test;
using CatalogReaders = RegisteredCatalog;

// Each case compares the whole text form, so a mismatch in any field or count shows.
TEST_F(CatalogReaders, ValuesThePayloadLacksReadAsZeroAndTrailingBytesChangeNothing)
{
    // For example, a 3-byte UpdateUnit payload is too short for its u32 and prints 0. "vo" without
    // its terminating zero gives an empty name. The word after 12.5 is never read. One course
    // element followed by nothing gives a clearance count of 0.
    const struct
    {
        std::string_view className;
        Bytes payload;
        std::string text; // after the common lines
    } cases[] = {
        {"NetMsgMagVar", {}, "   Payload: 0...\n"},
        {"NetMsgMagVar", words({f12_5, 0xDEADBEEF}), "   Payload: 12.5...\n"},
        {"NetMsgUpdateUnit", Bytes{0, 0, 7}, "   Unit: 0...\n"},
        {"NetMsgAntLocArrayRot", words({f3}), "   Payload: Course3 Clearance: 0...\n"},
        {"NetMsgSetModelType", {}, "   Payload: ...\n"},
        {"NetMsgSetModelType", Bytes{'v', 'o'}, "   Payload: ...\n"},
        {"NetMsgSetModelType", cString("vor") + cString("extra"), "   Payload: vor...\n"},
        {"NetMsgAntGsElementPositions", {}, "   Payload: 0...\n   Clearance: 0...\n"},
        {"NetMsgAntGsElementPositions", words({1, f1, f2, f3}),
         "   Payload: 1...\n(1.000, 2.000, 3.000)\n   Clearance: 0...\n"},
        {"NetMsgCreateRawWO", words({1, f1, 0xAAAAAAAA, 0xBBBBBBBB}), "   Payload: 1...\n"},
        {"NetMsgAddFlightPathSegment",
         {},
         "   Payload:\n      Vert Count: 0... Gonna make track points and store those verts...\n"},
        {"NetMsgIterationPositions", words({4}), "   Payload: 4 0...\n"},
        // A picture without width reads no bytes, whatever its height.
        {"NetMsgSetPlaneTexture", words({0, 8192}), "   Payload: 0 x 8192...\n"},
        {"NetMsgVuGSTerrain2D", words({1, 2, 3}), ""},
    };
    for (const auto& c : cases)
    {
        // The same class appears in several cases, so the trace names both the class and the
        // payload size of a failing case.
        SCOPED_TRACE(std::string(c.className) + ", " + std::to_string(c.payload.size()) + " payload bytes");
        const Decoded received = decode(c.className, c.payload);
        // ASSERT_NE returns from the whole test on a null message, so toString is never called on
        // null and the remaining cases are skipped.
        ASSERT_NE(received.msg, nullptr);
        EXPECT_EQ(received.msg->toString(), netMsgHeaderLines(c.className) + c.text);
    }
}

// Each payload carries a count that the bytes after it cannot hold, so decode must return no
// message.
TEST_F(CatalogReaders, CountsTheRestOfThePayloadCannotHoldAreRefused)
{
    // For example, one course element needs 12 bytes but only 8 follow. A flight path counts 6
    // floats but 5 follow. A 2 by 1 texture needs 2 x 1 x 4 = 8 bytes but 7 follow.
    const struct
    {
        std::string_view className;
        Bytes payload;
    } cases[] = {
        {"NetMsgAntGsElementPositions", words({1, f1, f2})},
        // 0x40000000 points are 12 x 2^30 bytes, which a 32-bit product would wrap to 0.
        {"NetMsgAntLocElementPositions", words({0, 0x40000000})},
        {"NetMsgAddFlightPathSegment", words({6, f1, f2, f3, f4, f5})},
        {"NetMsgAppendEditableWOPolyline", words({0xFFFFFFFF})},
        {"NetMsgCreateRawWO", words({2, f1})},
        {"NetMsgCreateRawWOPolyLine", words({2, f1})},
        {"NetMsgSwitchCameraMode", words({2, f1})},
        {"NetMsgIterationPositions", words({0, 0xFFFFFFFF})},
        {"NetMsgIterationPositions", words({0, 1, 6, f1, f2, f3})},
        {"NetMsgIterationPositions", words({0, 1, 0, 0x40000000, 0, 0})},
        // Whole points only: a fourth float would be read as the arrow count.
        {"NetMsgIterationPositions", words({0, 1, 4, f1, f2, f3, f4, 0, 0, 0})},
        {"NetMsgPravikRequestWOListingReply", words({5}) + cString("a") + cString("b")},
        {"NetMsgVuGSTerrain3D", words({0xFFFFFFFF, 0xFFFFFFFF})},
        {"NetMsgVuGSTerrain3D", words({2, 1, f1, f2, f3, f4, f5})},
        {"NetMsgSetPlaneTexture", words({0xFFFFFFFF, 0xFFFFFFFF})},
        // 2^30 x 1 x 4 bytes is 2^32, 0 in 32 bits.
        {"NetMsgSetPlaneTexture", words({0x40000000, 1})},
        {"NetMsgSetPlaneTexture", words({2, 1}) + Bytes{1, 2, 3, 4, 5, 6, 7}},
        {"NetMsgUpdateEditableWO", words({0xFFFFFFFF})},
        {"NetMsgUpdateEditableWO", words({0, 0, 0, 0, 2, 1})},
        {"NetMsgUpdateInWorldScatterers", words({0xFFFFFFFF})},
        {"NetMsgUpdateInWorldScatterers", words({1, 0x10000000, 0, 0, 0})},
        {"NetMsgUpdateInWorldScatterers", words({1, 0, 0, 0, 1})},
        {"NetMsgUpdateInWorldScatterers", words({0, 2, 0})},
        // A ground-plane plate is 13 floats: 12 corners are not enough.
        {"NetMsgUpdateInWorldScatterersAndVORGroundPlanes",
         words({1, 1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1})},
        {"NetMsgUpdateInWorldScatterersPolyline", words({0xFFFFFFFF})},
        {"NetMsgUpdateInWorldScatterersPolyline", words({1, 1, f1, f2, f3, f4, f5})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + ", " + std::to_string(c.payload.size()) + " payload bytes");
        EXPECT_EQ(decode(c.className, c.payload).msg, nullptr);
    }
}

TEST_F(CatalogReaders, FlightPathFloatCountThatIsNoWholeNumberOfPointsIsRefusedWithItsReason)
{
    const std::string reason = "ERROR: Flight Path segments are defined using Vectors (that is, a 3-tuple of floating "
                               "point values).\n   Number of raw floats from the NetMsgAddFlightPathSegment stream "
                               "must be divisble by 3...\n";
    // A count of 4 floats is refused by the divisibility check whether or not the floats follow
    // it. The reason is the only thing printed.
    for (const Bytes& payload : {words({4, f1, f2, f3, f4}), words({4})})
    {
        const Decoded received = decode("NetMsgAddFlightPathSegment", payload);
        EXPECT_EQ(received.msg, nullptr);
        EXPECT_EQ(received.printed, reason);
    }
}

TEST_F(CatalogReaders, GroundPlaneSetKeepsEachScatterersLowestGroundHeight)
{
    const Bytes corners = words({f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1});
    // The words 2, 2 give two scatterers and two plates for the first one. Each plate is 12 corner
    // floats followed by its height: 3 for the first plate, -2.5 for the second.
    const Bytes twoPlatesThenNone =
        words({2, 2}) + corners + words({f3}) + corners + words({fMinus2_5, 0, 0, 0}) + words({0, 0, 0, 0, 0});
    const Decoded received = decode("NetMsgUpdateInWorldScatterersAndVORGroundPlanes", twoPlatesThenNone);
    const auto* msg = dynamic_cast<const NetMsgUpdateInWorldScatterersAndVORGroundPlanes*>(received.msg.get());
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->scatterers.size(), 2u);
    // The two plates' 24 corner floats are joined into one list, and the lower of the heights 3
    // and -2.5 is kept.
    EXPECT_EQ(msg->scatterers[0].corners, std::vector<float>(24, 1.0f));
    EXPECT_EQ(msg->scatterers[0].groundHeight, -2.5f);
    EXPECT_EQ(msg->scatterers[1].plateCount(), 0u);
    // The plate-less second scatterer holds 3.4028235e38, the largest float, because it has no
    // plate height to take a minimum from.
    EXPECT_EQ(msg->scatterers[1].groundHeight, 3.4028235e38f);
}

TEST_F(CatalogReaders, TerrainGridIsReadRowAfterRow)
{
    // The first word is the row count (2) and the second the column count (3). Eighteen floats
    // follow, forming six points.
    const Decoded twoByThree = decode(
        "NetMsgVuGSTerrain3D", words({2, 3, f0, f0, f0, f1, f2, f3, f0, f0, f0, f0, f0, f0, f0, f0, f0, f5, f5, f5}));
    const auto* msg = dynamic_cast<const NetMsgVuGSTerrain3D*>(twoByThree.msg.get());
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->terrain.size(), 2u);
    ASSERT_EQ(msg->terrain[0].size(), 3u);
    // Index 0*3+1 = 1 is the second point sent and index 1*3+2 = 5 is the last, so points fill a
    // row before the next one starts. The floats are stored as doubles.
    EXPECT_EQ(msg->terrain[0][1], VectorT<double>(1, 2, 3));
    EXPECT_EQ(msg->terrain[1][2], VectorT<double>(5, 5, 5));

    // No point to read: an empty grid, not four billion empty rows.
    const Decoded noColumns = decode("NetMsgVuGSTerrain3D", words({0xFFFFFFFF, 0}));
    // 0xFFFFFFFF rows of 0 columns hold no point, so the grid stays empty and no rows are
    // allocated.
    const auto* empty = dynamic_cast<const NetMsgVuGSTerrain3D*>(noColumns.msg.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->terrain.empty());
}

TEST_F(CatalogReaders, EditableScattererKeepsFloatsBeyondWholePlates)
{
    // A count of 13 floats is one whole plate of 12 plus one float. All 13 are kept, and the last
    // one is 2.
    const Decoded received =
        decode("NetMsgUpdateEditableWO", words({13, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f1, f2, 0, 0, 0, 0}));
    const auto* msg = dynamic_cast<const NetMsgUpdateEditableWO*>(received.msg.get());
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->corners.size(), 13u);
    EXPECT_EQ(msg->corners.back(), 2.0f);
}

} // namespace
} // namespace Kelm
