#include "messages/CatalogLimits.h"
#include "messages/CatalogTestSupport.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using namespace catalog_test;
using CatalogLimitsOfOneMessage = RegisteredCatalog;

// count zero words: the floats of count / 3 points, or count plate indices.
Bytes zeros(std::size_t count) { return Bytes(count * 4, 0); }

// One group of n positions, each with the same m disc heights.
Bytes discsAtPositions(std::uint32_t positions, std::uint32_t discs)
{
    return words({0, 1, positions * 3}) + zeros(std::size_t{positions} * 3) + words({0, discs}) + zeros(discs) +
           words({0});
}

// The count, then the same item that many times.
Bytes counted(std::uint32_t count, const Bytes& item)
{
    Bytes out = words({count});
    out.reserve(out.size() + item.size() * count);
    for (std::uint32_t i = 0; i < count; ++i)
        out.insert(out.end(), item.begin(), item.end());
    return out;
}

// Plate scatterers of one plate each, then the selection.
Bytes plateSets(std::uint32_t scatterers, std::uint32_t floatsPerPlate, std::uint32_t selected = 0)
{
    return counted(scatterers, words({1}) + zeros(floatsPerPlate) + words({0, 0, 0})) + words({selected}) +
           zeros(selected);
}

Bytes wires(std::uint32_t count, std::uint32_t segmentsEach)
{
    return counted(count, words({segmentsEach}) + zeros(std::size_t{segmentsEach} * 6));
}

struct LimitCase
{
    std::string_view className;
    Bytes atLimit;
    Bytes overLimit;
    std::string refusal; // after "ERROR: <class name>: "
};

// Each count at its limit is read; one more is refused with its line, before the handler. The
// payloads hold everything their counts promise, so the limit alone refuses them.
TEST_F(CatalogLimitsOfOneMessage, EveryCountIsReadAtItsLimitAndRefusedOneAbove)
{
    const std::string tail = " for one message; it is refused\n";
    const std::vector<LimitCase> cases = {
        // 2500 positions with a box and a disc each are 5000 markers.
        {"NetMsgIterationPositions", discsAtPositions(2500, 1), discsAtPositions(2501, 1),
         "5002 markers pass the limit of 5000"},
        {"NetMsgIterationPositions", words({0, 5000}) + zeros(5000 * 4), words({0, 5001}) + zeros(5001 * 4),
         "5001 marker groups pass the limit of 5000"},
        // Positions without markers still count as points with their values.
        {"NetMsgIterationPositions", words({0, 1, 0, 200000}) + zeros(200000) + words({0, 0}),
         words({0, 1, 0, 200001}) + zeros(200001) + words({0, 0}), "200001 positions and values pass the limit of 200000"},
        {"NetMsgUpdateInWorldScatterers", plateSets(4000, 12), plateSets(4001, 12),
         "4001 plates pass the limit of 4000"},
        {"NetMsgUpdateInWorldScatterers", plateSets(0, 12, 5000), plateSets(0, 12, 5001),
         "5001 selected scatterers pass the limit of 5000"},
        {"NetMsgUpdateInWorldScatterers", words({5000}) + zeros(5000 * 4) + words({0}),
         words({5001}) + zeros(5001 * 4) + words({0}), "5001 scatterers and ground planes pass the limit of 5000"},
        {"NetMsgUpdateInWorldScatterers", words({1, 0, 200000}) + zeros(200000) + words({0, 0, 0}),
         words({1, 0, 200001}) + zeros(200001) + words({0, 0, 0}), "200001 plate marks pass the limit of 200000"},
        // Each scatterer with ground planes also gets its disc: 2500 are 5000 objects.
        {"NetMsgUpdateInWorldScatterersAndVORGroundPlanes", plateSets(2500, 13), plateSets(2501, 13),
         "5002 scatterers and ground planes pass the limit of 5000"},
        {"NetMsgUpdateInWorldScatterersPolyline", wires(5000, 0), wires(5001, 0),
         "5001 wire scatterers pass the limit of 5000"},
        {"NetMsgUpdateInWorldScatterersPolyline", wires(1, 100000), wires(1, 100001),
         "200002 wire ends pass the limit of 200000"},
        {"NetMsgUpdateEditableWO", words({600000}) + zeros(600000) + words({0, 0, 0, 0}),
         words({600003}) + zeros(600003) + words({0, 0, 0, 0}), "200001 corners pass the limit of 200000"},
        {"NetMsgUpdateEditableWO", words({0, 50000}) + zeros(50000) + words({150000}) + zeros(150000) + words({0, 0}),
         words({0, 0, 0, 0, 200001}) + zeros(200001), "200001 plate marks pass the limit of 200000"},
        {"NetMsgAddFlightPathSegment", words({600000}) + zeros(600000), words({600003}) + zeros(600003),
         "200001 points pass the limit of 200000"},
        {"NetMsgCreateRawWO", words({600000}) + zeros(600000), words({600003}) + zeros(600003),
         "200001 points pass the limit of 200000"},
        {"NetMsgSwitchCameraMode", words({600000}) + zeros(600000), words({600003}) + zeros(600003),
         "200001 points pass the limit of 200000"},
        {"NetMsgCreateRawWOPolyLine", words({600000}) + zeros(600000), words({600003}) + zeros(600003),
         "200001 points pass the limit of 200000"},
        {"NetMsgAppendEditableWOPolyline", words({600000}) + zeros(600000), words({600003}) + zeros(600003),
         "200001 points pass the limit of 200000"},
        {"NetMsgAntLocElementPositions", words({2500}) + zeros(7500) + words({2500}) + zeros(7500),
         words({2500}) + zeros(7500) + words({2501}) + zeros(7503), "5001 antenna elements pass the limit of 5000"},
        {"NetMsgAntGsElementPositions", words({5000}) + zeros(15000) + words({0}),
         words({5001}) + zeros(15003) + words({0}), "5001 antenna elements pass the limit of 5000"},
        // 447 x 447 is 199809 points, 448 x 447 200256.
        {"NetMsgVuGSTerrain3D", words({447, 447}) + zeros(199809 * 3), words({448, 447}) + zeros(200256 * 3),
         "200256 terrain points pass the limit of 200000"},
        {"NetMsgSetPlaneTexture", words({8192, 1}) + zeros(8192), words({8193, 1}) + zeros(8193),
         "8193 pixels of width pass the limit of 8192"},
        {"NetMsgSetPlaneTexture", words({1, 8192}) + zeros(8192), words({1, 8193}) + zeros(8193),
         "8193 pixels of height pass the limit of 8192"},
        {"NetMsgSetSweepRaysReflectionLimit", words({16}), words({17}), "17 reflections pass the limit of 16"},
        {"NetMsgPravikRequestWOListingReply", words({5000}) + Bytes(5000, 0), words({5001}) + Bytes(5001, 0),
         "5001 names pass the limit of 5000"},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + ": " + c.refusal);
        EXPECT_NE(decode(c.className, c.atLimit).msg, nullptr);
        const Decoded refused = decode(c.className, c.overLimit);
        EXPECT_EQ(refused.msg, nullptr);
        EXPECT_NE(refused.printed.find("ERROR: " + std::string(c.className) + ": " + c.refusal + tail),
                  std::string::npos)
            << refused.printed;
    }
    // A negative reflection limit means none: it is read, as 0 by the handler.
    EXPECT_NE(decode("NetMsgSetSweepRaysReflectionLimit", words({0xFFFFFFFF})).msg, nullptr);
}

// The frames of a hostile editor: 1000 (and 2000) positions of 1000 discs each in 16 (28) KB. Each
// is refused as it is read, before any marker is made.
TEST_F(CatalogLimitsOfOneMessage, ThousandsOfDiscsAtThousandsOfPositionsAreRefusedAsTheyAreRead)
{
    for (const std::uint32_t positions : {1000u, 2000u})
    {
        const Bytes payload = discsAtPositions(positions, 1000);
        EXPECT_LT(payload.size(), 29000u);
        const Decoded refused = decode("NetMsgIterationPositions", payload);
        EXPECT_EQ(refused.msg, nullptr);
        EXPECT_NE(refused.printed.find("ERROR: NetMsgIterationPositions: " + std::to_string(positions * 1001) +
                                       " markers pass the limit of 5000 for one message; it is refused\n"),
                  std::string::npos)
            << refused.printed;
    }
}

// Through the view's own server, as an editor sends them: each refused frame costs nothing but its
// line, and the same connection is answered right after it.
TEST_F(CatalogLimitsOfOneMessage, RefusedFramesLeaveTheirConnectionServing)
{
    auto view = test::newWindowlessVuTovk({"{vutovk=1}"});
    const auto frameOf = [](std::string_view className, const Bytes& payload) {
        return test::frame(ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(std::string(className)), payload);
    };
    const std::size_t worldBefore = view->getWorldContainer()->size();
    std::string printed;
    ASSERT_TRUE(test::servesAfter(*view,
                                  {frameOf("NetMsgIterationPositions", discsAtPositions(1000, 1000)),
                                   frameOf("NetMsgIterationPositions", discsAtPositions(2000, 1000)),
                                   frameOf("NetMsgUpdateInWorldScatterers", plateSets(4001, 12))},
                                  &printed))
        << printed;
    for (const char* line : {"ERROR: NetMsgIterationPositions: 1001000 markers pass the limit of 5000",
                             "ERROR: NetMsgIterationPositions: 2002000 markers pass the limit of 5000",
                             "ERROR: NetMsgUpdateInWorldScatterers: 4001 plates pass the limit of 4000"})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    // Only the three cubes asked for after each frame were added.
    EXPECT_EQ(view->getWorldContainer()->size(), worldBefore + 3);
    EXPECT_TRUE(view->iterationMarkerWOs.empty());
    EXPECT_TRUE(view->scatterers.empty());
}

} // namespace
} // namespace Kelm
