/*
 * Tests the base message framing and the engine's small message classes: the exact bytes of each
 * frame, reading reply payloads of any length, a factory that refuses, text forms, arrival
 * printing and replying without a session. Helpers write a whole frame into a buffer and capture
 * what an action prints.
 */
#include "net/NetMsg.h"

#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgCreateWOReply.h"
#include "net/NetMsgGeneric.h"
#include "net/NetMsgRegistrationList.h"
#include "net/NetMsgShutdownInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Kelm
{
namespace
{

using Bytes = std::vector<unsigned char>;
using ::testing::ElementsAreArray;

class EngineNetMsgs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerNetMsgClasses(); }

    static Bytes frameOf(const NetMsg& msg)
    {
        // 16384 bytes is ample for every frame here; only the bytes written are returned.
        NetMessengerStreamBuffer buf(true, 16384);
        EXPECT_TRUE(msg.toStreamWithHeader(buf));
        return Bytes(buf.getData(), buf.getData() + buf.getBytesProcessed());
    }

    static std::string printedBy(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        // Only what the action prints is returned; output from before the capture started stays in
        // the log.
        action();
        return ::testing::internal::GetCapturedStdout();
    }
};

// Known only to this test, so its frames carry type code 0.
class NetMsgNotRegistered : public NetMsg
{
public:
    std::string getClassName() const override { return "NetMsgNotRegistered"; }
    bool toStream(NetMessengerStreamBuffer& buf) const override
    {
        // 2.0f goes out as 40 00 00 00, big-endian.
        buf << 2.0f;
        return true;
    }
};

// Refuses every payload.
class NetMsgRefusing : public NetMsg
{
public:
    bool fromStream(NetMessengerStreamBuffer&) override { return false; }
};

TEST_F(EngineNetMsgs, FramesCarryTypeCodeLengthAndPayload)
{
    // A message with no payload has a length of zero after its type code.
    EXPECT_THAT(frameOf(NetMsgShutdownInstance()), ElementsAreArray(Bytes{0xAC, 0x31, 0x5E, 0xDC, 0, 0, 0, 0}));
    EXPECT_THAT(frameOf(NetMsgCreateWOReply(7)),
                ElementsAreArray(Bytes{0xB7, 0xA0, 0x92, 0x79, 0, 0, 0, 4, 0, 0, 0, 7}));
    EXPECT_THAT(frameOf(NetMsg()), ElementsAreArray(Bytes{0x9F, 0xDF, 0x61, 0x89, 0, 0, 0, 0}));
    // Generic frames carry type code 1 and the name with a closing zero byte: six letters plus one
    // gives length 7.
    EXPECT_THAT(frameOf(NetMsgGeneric("NetMsg")),
                ElementsAreArray(Bytes{0, 0, 0, 1, 0, 0, 0, 7, 'N', 'e', 't', 'M', 's', 'g', 0}));
    EXPECT_THAT(frameOf(NetMsgNotRegistered()), ElementsAreArray(Bytes{0, 0, 0, 0, 0, 0, 0, 4, 0x40, 0, 0, 0}));
}

TEST_F(EngineNetMsgs, ReplyIdReadsBackAndShortOrLongPayloadsAreTolerated)
{
    const struct
    {
        const char* name;
        Bytes payload;
        std::uint32_t expectedID;
    } cases[] = {
        {"exact", {0, 0, 1, 2}, 0x102},
        {"trailing bytes ignored", {0, 0, 1, 2, 0xFF, 0xFF}, 0x102},
        {"too short keeps zero", {0, 1}, 0},
        {"empty keeps zero", {}, 0},
    };
    // The id reads as four big-endian bytes, so 00 00 01 02 gives 0x102. Bytes after those four
    // are ignored, and fewer than four leave the id at zero.
    for (auto c : cases)
    {
        NetMessengerStreamBuffer in(c.payload.data(), c.payload.size(), false);
        const auto msg = NetMsgCreateWOReply::New(in);
        ASSERT_NE(msg, nullptr) << c.name;
        EXPECT_EQ(static_cast<NetMsgCreateWOReply&>(*msg).getWOID(), c.expectedID) << c.name;
    }
}

TEST_F(EngineNetMsgs, FactoryGivesNullWhenThePayloadIsRefused)
{
    // An empty buffer with no data pointer.
    NetMessengerStreamBuffer in(nullptr, 0, false);
    EXPECT_EQ(newNetMsgFromStream<NetMsgRefusing>(in), nullptr);
    // The base class accepts an empty payload, so its factory returns a message.
    EXPECT_NE(NetMsg::New(in), nullptr);
}

TEST_F(EngineNetMsgs, TextFormsNameTheClassAndTypeCode)
{
    // The base class's type code, the same four bytes its frame above begins with.
    const std::string base = "NetMsg:\n   Specific Subclass is: 'NetMsg', NetMsgID is " + std::to_string(0x9FDF6189u) + "\n";
    EXPECT_EQ(NetMsg().toString(), base);
    EXPECT_EQ(NetMsgCreateWOReply(42).toString(),
              "NetMsg:\n   Specific Subclass is: 'NetMsgCreateWOReply', NetMsgID is " + std::to_string(0xB7A09279u) +
                  "\n   Payload: 42...\n");
    EXPECT_EQ(NetMsgGeneric("NetMsgMagVar").toString(),
              "NetMsg:\n   Specific Subclass is: 'NetMsgGeneric', NetMsgID is 1\n   Payload: 'NetMsgMagVar'...\n");
    EXPECT_EQ(NetMsgShutdownInstance().toString(),
              "NetMsg:\n   Specific Subclass is: 'NetMsgShutdownInstance', NetMsgID is " +
                  std::to_string(0xAC315EDCu) + "\n");
}

TEST_F(EngineNetMsgs, HandlersPrintTheirArrival)
{
    NetMsgCreateWOReply reply(3);
    // The reply and shutdown handlers print the arrival prefix and then their own text form.
    EXPECT_EQ(printedBy([&] { reply.onMessageArrived(); }), "Message has arrived... " + reply.toString() + "\n");
    NetMsgShutdownInstance shutdown;
    EXPECT_EQ(printedBy([&] { shutdown.onMessageArrived(); }),
              "Message has arrived... " + shutdown.toString() + "\n");
    NetMsgGeneric generic;
    EXPECT_EQ(printedBy([&] { generic.onMessageArrived(); }),
              "ERROR: NetMsgGeneric::onMessageArrived() should not be called,\n"
              "   a non generic message should be created from the string within the ...\n");
    NetMsg plain;
    EXPECT_EQ(printedBy([&] { plain.onMessageArrived(); }), "");
}

TEST_F(EngineNetMsgs, MessageWithoutSessionCannotReply)
{
    NetMsgShutdownInstance request;
    EXPECT_FALSE(request.hasSession());
    // A message built locally has no session, so reply returns false instead of sending.
    EXPECT_FALSE(request.reply(std::make_shared<NetMsgCreateWOReply>(1)));
}

} // namespace
} // namespace Kelm
