/*
 * Tests how a windowless GLView takes in network messages, using a subclass that counts frames,
 * ends itself at a chosen frame, and can push messages into its server's inbound queue or wait for
 * the network thread to fill it. The fixture registers the message classes once per suite, plus a
 * probe message that prints a line when it handles itself. Each test runs in a fresh scratch
 * directory and captures stdout around building, deleting and running the view. The tests cover
 * four things: a shutdown frame read off the loop's thread ends the next loop after one pass,
 * queued messages reach their handler in the next frame, a view callback takes its class only
 * while the view exists, and deleting a view drops an editor's connection while a new view can
 * listen on the same port.
 */
#include "core/GLView.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMessengerServer.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgRegistrationList.h"
#include "net/NetMsgShutdownInstance.h"
#include "scene/WorldList.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;

// A windowless view whose message server can be fed by the test.
class NetLinkTestView : public GLView
{
public:
    // The constructor is private, so this is the only way to get a view, and it is always
    // initialised before it is returned; the arguments turn off the window, the minimum frame time
    // and the FPS line, and pick the listen port.
    static std::unique_ptr<NetLinkTestView> New(std::uint16_t port)
    {
        auto view = std::unique_ptr<NetLinkTestView>(
            new NetLinkTestView({"netlink-test", "{createwindow=0}", "{minmillisecperframe=0}", "{showfps=0}",
                                 "{NetServerListenPort=" + std::to_string(port) + "}"}));
        view->init(9.807f, Vector(0, 0, -1), "kelm.conf");
        return view;
    }

    // Empty lists give init nothing to load, so the view starts with no objects.
    void loadMap() override
    {
        worldLst = new WorldList();
        actorLst = new WorldList();
        extraLst = new WorldList();
    }

    // The frame is counted before the base update, so with the default lastFrame of 1 the very
    // first pass asks for shutdown and the loop ends once that pass completes.
    void updateWorld() override
    {
        ++frames;
        GLView::updateWorld();
        if (frames == lastFrame)
            kelmShutdownEngine();
    }

    // Bypasses the network thread, but takes the queue's own mutex, which waitUntilQueued also
    // takes.
    void enqueue(std::unique_ptr<NetMsg> msg)
    {
        const auto queue = netServer->getInboundQueue();
        const std::lock_guard lock(queue->mutex);
        queue->container.push(std::move(msg));
    }

    // True once the network thread has queued n messages, without delivering them.
    bool waitUntilQueued(std::size_t n)
    {
        // Polls at most 5000 times with a 1 ms sleep, so it gives up after about five seconds or
        // more; the inner block releases the lock before each sleep so the network thread can push
        // meanwhile.
        const auto queue = netServer->getInboundQueue();
        for (int waited = 0; waited < 5000; ++waited)
        {
            {
                const std::lock_guard lock(queue->mutex);
                if (queue->container.size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    int frames = 0;
    int lastFrame = 1;

private:
    explicit NetLinkTestView(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}
};

class NetMsgProbeForView : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgProbeForView";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgProbeForView>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    // The printed line tells tests that dispatch reached the message's own handler and not a
    // registered callback.
    void onMessageArrived() override { std::cout << "probe handled itself\n"; }
};

// Runs in an empty directory so that no "kelm.conf" is read; the engine prints at length, so
// only what a test asks about is kept.
class ViewNetLink : public ::testing::Test
{
protected:
    // Only the type registration is captured, which keeps its print out of the test output.
    static void SetUpTestSuite()
    {
        registerNetMsgClasses();
        ::testing::internal::CaptureStdout();
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgProbeForView::ClassName),
                                                         &NetMsgProbeForView::New);
        (void)::testing::internal::GetCapturedStdout();
    }

    // The directory is named by process id so that parallel test processes do not share it; the
    // event queue is started and flushed after the view is built so that events left by an earlier
    // test cannot reach this loop.
    void SetUp() override
    {
        previous = fs::current_path();
        root = fs::temp_directory_path() / ("kelm_netlink_" + std::to_string(::getpid()));
        fs::create_directories(root);
        fs::current_path(root);
        ::testing::internal::CaptureStdout();
        view = NetLinkTestView::New(port);
        (void)::testing::internal::GetCapturedStdout();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The view is deleted while the scratch directory is still current, and only then is the
    // directory restored and removed.
    void TearDown() override
    {
        deleteView();
        fs::current_path(previous);
        fs::remove_all(root);
    }

    void deleteView()
    {
        ::testing::internal::CaptureStdout();
        view.reset();
        (void)::testing::internal::GetCapturedStdout();
    }

    // Setting lastFrame means the loop normally ends after that many frames; the status is
    // returned only when the caller asks for it.
    std::string runLoop(int frames, int* result = nullptr)
    {
        view->lastFrame = frames;
        ::testing::internal::CaptureStdout();
        const int status = view->runMainLoop();
        if (result != nullptr)
            *result = status;
        return ::testing::internal::GetCapturedStdout();
    }

    void expectReadingEndsTheLoopAfterItsPass(NetMsgID id, const NetMessengerStreamBuffer& payload);

    fs::path previous;
    fs::path root;
    std::uint16_t port = test::freeLoopbackPort();
    std::unique_ptr<NetLinkTestView> view;
};

// The message is read on another thread, as the network thread reads it, and never queued; the
// loop, left alone, would run 1000 frames.
void ViewNetLink::expectReadingEndsTheLoopAfterItsPass(NetMsgID id, const NetMessengerStreamBuffer& payload)
{
    std::unique_ptr<NetMsg> read;
    ::testing::internal::CaptureStdout();
    // Creating the shutdown message already requests shutdown, as the captured line shows, so the
    // loop started afterwards ends after its first pass even though lastFrame is 1000.
    std::thread network([&] {
        NetMessengerStreamBuffer in(const_cast<unsigned char*>(payload.getData()), payload.getBytesProcessed(), false);
        read = ManagerSerializableNetMsgMap::createInstance(id, in);
    });
    network.join();
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr("User invoked kelmShutdownEngine()...\n"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getClassName(), "NetMsgShutdownInstance");

    // Starting at -2 separates an unwritten result from the expected 0.
    int result = -2;
    runLoop(1000, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(view->frames, 1);
}

TEST_F(ViewNetLink, ReadingAShutdownFrameEndsTheLoopAfterItsPass)
{
    // Here the frame's id alone names the class, so no payload bytes are needed.
    const NetMessengerStreamBuffer emptyPayload(true, 0);
    expectReadingEndsTheLoopAfterItsPass(computeNetMsgID("NetMsgShutdownInstance"), emptyPayload);
}

TEST_F(ViewNetLink, ReadingAGenericShutdownFrameEndsTheLoopAfterItsPass)
{
    // With the generic id, the class name travels as a string in the payload.
    NetMessengerStreamBuffer payload(true, 64);
    payload << std::string("NetMsgShutdownInstance");
    expectReadingEndsTheLoopAfterItsPass(NetMsgGenericID, payload);
}

TEST_F(ViewNetLink, QueuedMessagesAreDeliveredInTheNextFrame)
{
    view->enqueue(std::make_unique<NetMsgProbeForView>());
    EXPECT_THAT(runLoop(1), ::testing::HasSubstr("probe handled itself\n"));
}

TEST_F(ViewNetLink, ViewCallbackTakesItsClassUntilTheViewIsDeleted)
{
    int taken = 0;
    // While registered, the callback receives the probe in place of its own onMessageArrived,
    // which is why the probe's line must be absent.
    view->register_NetMsg_to_user_defined_callback<NetMsgProbeForView>(
        [&taken](std::unique_ptr<NetMsgProbeForView>) { ++taken; });
    view->enqueue(std::make_unique<NetMsgProbeForView>());
    EXPECT_THAT(runLoop(1), ::testing::Not(::testing::HasSubstr("probe handled itself")));
    EXPECT_EQ(taken, 1);

    deleteView();
    // Dispatched directly after deletion, the probe falls back to its own handler and the count
    // stays at 1.
    std::unique_ptr<NetMsg> later = std::make_unique<NetMsgProbeForView>();
    ::testing::internal::CaptureStdout();
    ManagerSerializableNetMsgMap::dispatchNetMsg(later);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "probe handled itself\n");
    EXPECT_EQ(taken, 1);
}

TEST_F(ViewNetLink, DeletingTheViewClosesAnEditorsConnectionAndTheNextViewListensAgain)
{
    using Transport = test::EditorClient::Transport;
    // Two plain frames are sent in one write, and waitUntilQueued(2) holds them in the queue
    // undelivered while the view is deleted.
    const test::Bytes plainFrame = test::frame(computeNetMsgID("NetMsg"));
    test::EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({plainFrame, plainFrame})));
    // Queued but not delivered, the two messages hold the connection's session.
    ASSERT_TRUE(view->waitUntilQueued(2));

    deleteView();
    EXPECT_TRUE(editor.readsEndOfFile());

    ::testing::internal::CaptureStdout();
    // The listening line shows that the new view could bind the same port again.
    view = NetLinkTestView::New(port);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr("NetMessengerServerListener is listening for NetMsgs on TCP: 127.0.0.1:" +
                                     std::to_string(port) + "...\n"));
    test::EditorClient next(Transport::TCP, port);
    ASSERT_TRUE(next.send(test::frame(computeNetMsgID(NetMsgProbeForView::ClassName))));
    ASSERT_TRUE(view->waitUntilQueued(1));
    EXPECT_THAT(runLoop(1), ::testing::HasSubstr("probe handled itself\n"));
}

} // namespace
} // namespace Kelm
