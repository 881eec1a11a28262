/*
 * Tests the create-world-object request end to end: its frame and payload codec, its text form,
 * the cube model file it names, and a running engine reached over TCP and UDP. The network test
 * drives an engine view frame by frame from a callback until three labelled objects exist or ten
 * seconds pass. It then compares the objects, the reply bytes and the printed arrivals.
 */
#include "net/NetMsgCreateWO.h"

#include "core/EngineViewTestSupport.h"
#include "core/KelmTestSupport.h"
#include "model/ModelParserVRMLShape.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgRegistrationList.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::Bytes;
using test::EditorClient;
using Transport = test::EditorClient::Transport;
using ::testing::HasSubstr;

// Type codes of the request and the reply on the wire; the frame test below finds the first one at
// the head of a real frame.
constexpr NetMsgID CreateWOID = 0xA9CC57BF;
constexpr NetMsgID CreateWOReplyID = 0xB7A09279;

// A request payload: x, y and z as floats, with no header.
Bytes positionPayload(float x, float y, float z)
{
    Bytes payload;
    test::appendFloat(payload, x);
    test::appendFloat(payload, y);
    test::appendFloat(payload, z);
    return payload;
}

Bytes replyFrame(std::uint32_t woID)
{
    Bytes payload;
    test::appendU32(payload, woID);
    return test::frame(CreateWOReplyID, payload);
}

class NetMsgCreateWOTest : public ::testing::Test
{
protected:
    // Registration prints a line per class; capturing stdout keeps those lines out of the test
    // log.
    static void SetUpTestSuite()
    {
        ::testing::internal::CaptureStdout();
        registerNetMsgClasses();
        (void)::testing::internal::GetCapturedStdout();
    }
};

TEST_F(NetMsgCreateWOTest, PayloadIsThreeBigEndianFloatsBothWays)
{
    // Frame layout: four bytes of type code, four bytes of payload length (0x0C, twelve), then the
    // payload.
    NetMessengerStreamBuffer out(true, 64);
    NetMsgCreateWO(Vector(10, 20, 5)).toStreamWithHeader(out);
    const Bytes written(out.getData(), out.getData() + out.getBytesProcessed());
    // 10 = 1.25 * 2^3, 20 = 1.25 * 2^4, 5 = 1.25 * 2^2.
    EXPECT_EQ(test::hex(written), "A9 CC 57 BF 00 00 00 0C 41 20 00 00 41 A0 00 00 40 A0 00 00 ");

    const struct
    {
        const char* name;
        Bytes payload;
        Vector expected;
    } cases[] = {
        {"whole", positionPayload(-1.5f, 0.25f, 1e6f), Vector(-1.5f, 0.25f, 1e6f)},
        {"x only", positionPayload(3, 0, 0), Vector(3, 0, 0)},
        {"short keeps zero", Bytes{0x41, 0x20, 0, 0, 0x41}, Vector(10, 0, 0)},
        {"empty", {}, Vector(0, 0, 0)},
    };
    // A payload too short for a float leaves that coordinate at zero, and the factory still
    // returns a message. In the five-byte case, four bytes give x = 10 and the one byte left is
    // not enough for y.
    for (auto c : cases)
    {
        NetMessengerStreamBuffer in(c.payload.data(), c.payload.size(), false);
        const auto msg = NetMsgCreateWO::New(in);
        ASSERT_NE(msg, nullptr) << c.name;
        EXPECT_EQ(static_cast<NetMsgCreateWO&>(*msg).getPosition(), c.expected) << c.name;
    }
}

TEST_F(NetMsgCreateWOTest, TextFormGivesThePositionToThreeDecimals)
{
    EXPECT_EQ(NetMsgCreateWO(Vector(10, -0.25f, 5.0004f)).toString(),
              "NetMsg:\n   Specific Subclass is: 'NetMsgCreateWO', NetMsgID is 2848741311\n"
              "   Payload: (10.000, -0.250, 5.000)...\n");
}

// The shipped cube is a shape of the engine's VRML subset: edge 4 about the origin, every triangle
// turned outwards, its texture beside it.
TEST(ShippedCubeModel, ReadsAsACubeOfEdgeFourWithItsTextureBesideIt)
{
    const std::string path = test::engineDataPath() + NetMsgCreateWO::CubeModelFile;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    ModelParserVRMLShape shape(path);
    ASSERT_TRUE(shape.readShape(in, Vector(1, 1, 1))) << shape.getError();
    EXPECT_TRUE(shape.checkCorners());
    EXPECT_TRUE(shape.hasKeywordsOnSeparateLines());
    // Eight corners with every coordinate at plus or minus 2 is exactly the cube of edge 4 centred
    // at the origin.
    ASSERT_EQ(shape.getPoints().size(), 8u);
    for (const Vector& p : shape.getPoints())
        EXPECT_TRUE(std::abs(p.x) == 2 && std::abs(p.y) == 2 && std::abs(p.z) == 2) << p.toString();
    const std::vector<std::int32_t>& corners = shape.getCornerIndices();
    ASSERT_EQ(corners.size(), 12u * 3u);
    for (std::size_t i = 0; i < corners.size(); i += 3)
    {
        const Vector a = shape.getPoints()[corners[i]];
        const Vector b = shape.getPoints()[corners[i + 1]];
        const Vector c = shape.getPoints()[corners[i + 2]];
        const Vector normal = (b - a).crossProduct(c - a);
        // A face of the cube has area 16, so each triangle's normal has length 2 * 8.
        EXPECT_EQ(normal.dotProduct(normal), 16.0f * 16.0f) << i / 3;
        // a + b + c is three times the centroid, so the product is positive only when the normal
        // points away from the cube's centre at the origin.
        EXPECT_GT(normal.dotProduct(a + b + c), 0) << "triangle " << i / 3 << " faces inwards";
    }
    ASSERT_EQ(shape.getTextureNames().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(shape.getTextureNames()[0])) << shape.getTextureNames()[0];
}

// The objects carrying the create handler's label, in container order; any others are ignored.
std::vector<WO*> createdByEditor(const WorldContainer& world)
{
    std::vector<WO*> created;
    for (std::size_t i = 0; i < world.size(); ++i)
        if (world.at(i)->getLabel() == NetMsgCreateWO::CreatedLabel)
            created.push_back(world.at(i));
    return created;
}

// Two requests over TCP, answered with increasing ids on that connection; then one by UDP,
// which makes its cube and is answered nowhere.
TEST_F(NetMsgCreateWOTest, MakesALabelledCubeAndAnswersOnlyOverTCP)
{
    const std::uint16_t port = test::freeLoopbackPort();
    std::string startUp;
    auto view = test::EngineTestView::New({"{createwindow=0}", "{minmillisecperframe=1}", "{showfps=0}",
                                           "{NetServerListenPort=" + std::to_string(port) + "}"},
                                          &startUp);
    EditorClient editor(Transport::TCP, port);
    EditorClient datagrams(Transport::UDP, port);
    const Bytes request = test::frame(CreateWOID, positionPayload(10, 20, 5));
    // Both requests go out in one TCP write, so two frames can arrive in one read and both must
    // become objects.
    ASSERT_TRUE(editor.send(test::concat({request, request})));

    Bytes replies;
    std::vector<WO*> created;
    bool sentByUDP = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Called each frame. Once two objects exist, the two 12-byte replies are read before the UDP
    // request is sent, so nothing sent for the UDP request can be among those 24 bytes. The loop
    // ends at three objects or at the deadline.
    view->onFrame = [&](test::EngineTestView& v) {
        created = createdByEditor(*v.getWorldContainer());
        if (created.size() == 2 && !sentByUDP)
        {
            replies = editor.receive(24);
            sentByUDP = datagrams.send(request);
        }
        if (created.size() == 3 || std::chrono::steady_clock::now() > deadline)
            v.kelmShutdownEngine();
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = test::withoutLoaderLines(::testing::internal::GetCapturedStdout());
    // Cleared before the view is deleted, as the lambda holds references to this test's locals.
    view->onFrame = nullptr;

    ASSERT_EQ(created.size(), 3u) << printed;
    for (const WO* wo : created)
        EXPECT_EQ(wo->getPosition(), Vector(10, 20, 5));
    EXPECT_LT(created[0]->getID(), created[1]->getID());
    EXPECT_EQ(test::hex(replies),
              test::hex(test::concat({replyFrame(created[0]->getID()), replyFrame(created[1]->getID())})));
    // Nothing more arrives within 50 ms: the UDP request got no reply on the TCP connection.
    EXPECT_TRUE(editor.receive(1, std::chrono::milliseconds(50)).empty());

    const std::string arrival = "Message has arrived... " + NetMsgCreateWO(Vector(10, 20, 5)).toString() + "\n";
    std::size_t arrivals = 0;
    // The search starts at the first arrival followed by its payload line, and counts that one and
    // every later arrival.
    for (auto at = printed.find(arrival + "Payload\n10,20,5.\n"); at != std::string::npos;
         at = printed.find(arrival, at + 1))
        ++arrivals;
    EXPECT_EQ(arrivals, 3u) << printed;
    test::deleteQuietly(view);
}

} // namespace
} // namespace Kelm
