#include "net/NetMessengerServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Not registered and without callback, so it is handled by its own handler.
class NetMsgPumpProbe : public NetMsg
{
public:
    NetMsgPumpProbe(std::string tag, std::vector<std::string>& log, std::function<void()> onArrival = {})
        : tag(std::move(tag)), log(log), onArrival(std::move(onArrival))
    {
    }
    ~NetMsgPumpProbe() override { log.push_back("deleted " + tag); }
    std::string getClassName() const override { return "NetMsgPumpProbe"; }
    void onMessageArrived() override
    {
        log.push_back("handled " + tag);
        if (onArrival)
            onArrival();
    }

private:
    std::string tag;
    std::vector<std::string>& log;
    std::function<void()> onArrival;
};

class MessagePump : public ::testing::Test
{
protected:
    void enqueue(std::string tag, std::function<void()> onArrival = {})
    {
        const auto queue = server->getInboundQueue();
        const std::lock_guard lock(queue->mutex);
        queue->container.push(std::make_unique<NetMsgPumpProbe>(std::move(tag), log, std::move(onArrival)));
    }

    std::unique_ptr<NetMessengerServer> server = NetMessengerServer::New();
    std::vector<std::string> log;
};

TEST_F(MessagePump, DeliversEveryQueuedMessageInOrderAndDeletesIt)
{
    enqueue("a");
    enqueue("b");
    enqueue("c");
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ::testing::ElementsAre("handled a", "deleted a", "handled b", "deleted b", "handled c",
                                            "deleted c"));
    EXPECT_TRUE(server->getInboundQueue()->container.empty());
}

TEST_F(MessagePump, MessageQueuedDuringDeliveryWaitsForTheNextFrame)
{
    enqueue("first", [this] { enqueue("late"); });
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ::testing::ElementsAre("handled first", "deleted first"));

    log.clear();
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ::testing::ElementsAre("handled late", "deleted late"));
}

TEST_F(MessagePump, ServerReleasesUndeliveredMessages)
{
    enqueue("never");
    server.reset();
    EXPECT_THAT(log, ::testing::ElementsAre("deleted never"));
}

} // namespace
} // namespace Kelm
