#include "model/ManagerModelMultiplicity.h"

#include "core/EngineManagersTestSupport.h"
#include "core/EngineViewTestSupport.h"
#include "core/GridObjTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ScratchDirectory.h"
#include "model/ModelDataShared.h"
#include "model/ModelLoadWorkers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

using namespace Kelm;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

std::string cubePath() { return test::engineDataPath() + "models/cube4x4x4redShinyPlastic_pp.wrl"; }

std::string summary(int total, int ready, int waiting, int late)
{
    return "Completed loading " + std::to_string(total) + " models:\n just finished on GPU (ready): " +
           std::to_string(ready) + "\n duplicates_waiting_first_MDS " + std::to_string(waiting) +
           "\n duplicates_long_after_first_MDS_was_completed " + std::to_string(late) + "\n";
}

// One requester: the place the manager writes and how often its callable ran.
struct Requester
{
    ModelDataShared* data = nullptr;
    int arrivals = 0;
    // What the place held when the callable ran.
    ModelDataShared* seenByCallable = nullptr;

    ~Requester() { delete data; }
    void request(const std::string& path, const Vector& scale = Vector(1, 1, 1))
    {
        ManagerModelMultiplicity::loadModelDataSharedAsync(&data, path, scale, mstSMOOTH, [this] {
            ++arrivals;
            seenByCallable = data;
        });
    }
};

// A window with the rendering managers and a model manager, started as the engine starts them.
class ModelManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>("2.1", 32, 32);
        ASSERT_TRUE(rendering->ok());
        startOutput = captured([] { ManagerModelMultiplicity::init(); });
    }
    void TearDown() override
    {
        (void)captured([] { ManagerModelMultiplicity::shutdown(); });
        rendering.reset();
    }

    static std::string captured(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }

    // Runs the pump until it completes something (parsing runs on another thread); its output.
    static std::string pumpUntilCompleted(int* total = nullptr)
    {
        return captured([total] {
            int completed = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (completed == 0 && std::chrono::steady_clock::now() < deadline)
            {
                completed = ManagerModelMultiplicity::completeAsyncLoads();
                if (completed == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (total != nullptr)
                *total = completed;
        });
    }

    std::unique_ptr<test::GLTestRendering> rendering;
    std::string startOutput;
};

} // namespace

TEST_F(ModelManager, StartsWithItsLinesAndDecidesOnBufferObjects)
{
    // A manager left by an earlier engine goes first, with its own line.
    EXPECT_THAT(startOutput,
                EndsWith("ManagerModelMultiplicity::ManagerModelMultiplicity...\nYour graphics card supports VBOs...\n"));
    EXPECT_TRUE(ManagerModelMultiplicity::isUsingVBOs());
    // A pass with nothing to do prints nothing.
    int total = -1;
    EXPECT_EQ(captured([&] { total = ManagerModelMultiplicity::completeAsyncLoads(); }), "");
    EXPECT_EQ(total, 0);
}

// What a run decided about buffer objects ends with its shutdown: until the next run's manager looks
// at its context, buffer objects are assumed, as before any run. A windowless run's "none" once
// stayed, and a window on the shader path made afterwards drew its skins from client arrays.
TEST(ModelManagerRuns, TheirDecisionOnBufferObjectsEndsWithThem)
{
    const test::WindowlessEngine engine;
    const auto genBuffers = __glewGenBuffers;
    __glewGenBuffers = nullptr;
    const std::string start = test::captured([] { ManagerModelMultiplicity::init(); });
    __glewGenBuffers = genBuffers;
    EXPECT_THAT(start, HasSubstr("NO SUPPORT for Server-side Vertex Buffer Objects (VBOs)...\n"));
    EXPECT_FALSE(ManagerModelMultiplicity::isUsingVBOs());
    (void)test::captured([] { ManagerModelMultiplicity::shutdown(); });
    EXPECT_TRUE(ManagerModelMultiplicity::isUsingVBOs());
}

TEST_F(ModelManager, RequestsInOneFrameShareOneParseAndALaterOneCompletesInTheNextPass)
{
    Requester first, second, third;
    const std::string requests = captured([&] {
        first.request(cubePath());
        second.request(cubePath());
    });
    EXPECT_EQ(test::occurrences(requests, "You are async loading a model\nthat is already asynchronously pending OR fully "
                                    "loaded...\n"),
              1u);
    EXPECT_EQ(first.data, nullptr);

    const std::string firstPass = pumpUntilCompleted();
    EXPECT_EQ(test::occurrences(firstPass, "Async ID count of "), 1u) << firstPass;
    EXPECT_THAT(firstPass, HasSubstr("Async ID count of " + cubePath() + " is 1...\nShould have just fully loaded " +
                                     cubePath() + " - "));
    EXPECT_THAT(firstPass, HasSubstr("Async -> Converged: ID count of " + cubePath() + " is 2\n"));
    EXPECT_THAT(firstPass, HasSubstr(summary(2, 1, 1, 0)));
    ASSERT_NE(first.data, nullptr);
    ASSERT_NE(second.data, nullptr);
    EXPECT_NE(first.data, second.data);
    // The callable runs once its place holds the instance.
    EXPECT_EQ(first.seenByCallable, first.data);
    EXPECT_EQ(second.arrivals, 1);
    // Instances share the master's mesh data.
    EXPECT_EQ(first.data->getCompositeIndexList().size(), 36u);

    // Asked for after the load completed: completed in the next pass, not at once.
    (void)captured([&] { third.request(cubePath()); });
    EXPECT_EQ(third.data, nullptr);
    const std::string secondPass = pumpUntilCompleted();
    EXPECT_THAT(secondPass, HasSubstr("A fully loaded MDS is ready for its completion handlers *long after* the first "
                                      "MDS instance has been loaded...\nGoing to complete now...\nAsync -> Converged: "
                                      "ID count of " + cubePath() + " is 3\n" + summary(1, 0, 0, 1)));
    EXPECT_NE(third.data, nullptr);
}

TEST_F(ModelManager, BackSlashesAndSlashesNameOneFileAndScalesMakeTwo)
{
    std::string withBackSlashes = cubePath();
    std::replace(withBackSlashes.begin(), withBackSlashes.end(), '/', '\\');
    Requester slashes, backSlashes, doubled;
    const std::string requests = captured([&] {
        slashes.request(cubePath());
        backSlashes.request(withBackSlashes);
        doubled.request(cubePath(), Vector(2, 2, 2));
    });
    EXPECT_EQ(test::occurrences(requests, "You are async loading a model"), 1u);
    std::string passes;
    while (doubled.data == nullptr || backSlashes.data == nullptr)
        passes += pumpUntilCompleted();
    // Two first loads: one per scale.
    EXPECT_EQ(test::occurrences(passes, "Async ID count of " + cubePath() + " is 1...\n"), 2u) << passes;
    EXPECT_EQ(doubled.data->getBoundingBox().getMax(), Vector(4, 4, 4));
    EXPECT_EQ(backSlashes.data->getBoundingBox().getMax(), Vector(2, 2, 2));
}

TEST_F(ModelManager, TheLastReleaseDestroysTheMasterSoTheFileIsReadAgain)
{
    auto first = std::make_unique<Requester>();
    auto second = std::make_unique<Requester>();
    (void)captured([&] {
        first->request(cubePath());
        second->request(cubePath());
    });
    (void)pumpUntilCompleted();
    first.reset();
    // Another model still shows the file: asking again gives a late duplicate, not a parse.
    Requester again;
    (void)captured([&] { again.request(cubePath()); });
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr(summary(1, 0, 0, 1)));
    second.reset();
    delete std::exchange(again.data, nullptr);

    Requester afresh;
    const std::string request = captured([&] { afresh.request(cubePath()); });
    EXPECT_THAT(request, Not(HasSubstr("You are async loading a model")));
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr("Async ID count of " + cubePath() + " is 1...\n"));
}

TEST_F(ModelManager, AWithdrawnRequestIsNeverWrittenAndItsCallableNeverRuns)
{
    Requester kept, withdrawnFirst, withdrawnDuplicate;
    (void)captured([&] {
        withdrawnFirst.request(cubePath());
        kept.request(cubePath());
        withdrawnDuplicate.request(cubePath());
    });
    ManagerModelMultiplicity::withdrawRequests(&withdrawnFirst.data);
    ManagerModelMultiplicity::withdrawRequests(&withdrawnDuplicate.data);
    const std::string pass = pumpUntilCompleted();
    EXPECT_NE(kept.data, nullptr);
    EXPECT_EQ(withdrawnFirst.data, nullptr);
    EXPECT_EQ(withdrawnFirst.arrivals, 0);
    EXPECT_EQ(withdrawnDuplicate.data, nullptr);
    EXPECT_EQ(withdrawnDuplicate.arrivals, 0);
    EXPECT_THAT(pass, HasSubstr("Async -> Converged: ID count of " + cubePath() + " is 1\n" + summary(2, 1, 1, 0)));

    // Nobody left to hand it to: the master goes, and a later request reads the file again.
    delete std::exchange(kept.data, nullptr);
    Requester alone;
    EXPECT_THAT(captured([&] { alone.request(cubePath()); }), Not(HasSubstr("You are async loading")));
    ManagerModelMultiplicity::withdrawRequests(&alone.data);
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr("Async ID count of " + cubePath() + " is 0...\n"));
    EXPECT_EQ(alone.data, nullptr);
    Requester later;
    EXPECT_THAT(captured([&] { later.request(cubePath()); }), Not(HasSubstr("You are async loading")));
    (void)pumpUntilCompleted();
}

TEST_F(ModelManager, AFileNoReaderAcceptsLeavesItsRequestersWithoutData)
{
    Kelm::testing::ScratchDirectory dir("manager");
    const std::string missing = dir.path("missing.wrl");
    Requester first, duplicate;
    (void)captured([&] {
        first.request(missing);
        duplicate.request(missing);
    });
    // Nothing completes, so the pump's count says nothing: the pass that reports the failure ends the wait.
    const std::string failure = "ManagerModelMultiplicity Failed to load file '" + missing + "'";
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output.find(failure) == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        output += captured([] { ManagerModelMultiplicity::completeAsyncLoads(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_THAT(output, HasSubstr("ManagerModelMultiplicity Failed to load file '" + missing +
                                  "'...\n   For reference, the absolute model path requested was:\n'" + missing + "'\n"));
    EXPECT_THAT(output, Not(HasSubstr("Completed loading")));
    EXPECT_EQ(first.data, nullptr);
    EXPECT_EQ(duplicate.data, nullptr);
    EXPECT_EQ(duplicate.arrivals, 0);

    // The entry went with the failure: a later request reads the file again.
    std::ofstream(missing) << std::ifstream(cubePath()).rdbuf();
    Requester later;
    EXPECT_THAT(captured([&] { later.request(missing); }), Not(HasSubstr("You are async loading")));
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr(summary(1, 1, 0, 0)));
    EXPECT_NE(later.data, nullptr);
}

TEST_F(ModelManager, TheReaderFollowsTheExtensionWhateverItsCase)
{
    Kelm::testing::ScratchDirectory dir("manager");
    const struct
    {
        const char* file;
        bool vrml;
        bool obj;
    } cases[] = {{"a.WRL", true, false}, {"a.OBJ", false, true}, {"a.3ds", false, false}, {"a.ply", false, false}};
    for (const auto& c : cases)
    {
        const std::string output = captured([&] {
            EXPECT_EQ(ManagerModelMultiplicity::parseModelFile(dir.path(c.file), Vector(1, 1, 1), mstFLAT), nullptr);
        });
        EXPECT_EQ(output.find("Can't Find File: " + dir.path(c.file)) != std::string::npos, c.vrml) << c.file;
        EXPECT_THAT(output, HasSubstr("ASSIMP failed to import " + dir.path(c.file) + "...\n")) << c.file;
        EXPECT_EQ(output.find("No such .OBJ as " + dir.path(c.file)) != std::string::npos, c.obj) << c.file;
    }
}

TEST_F(ModelManager, BlockingLoadsCountInstancesWithTheAsynchronousOnes)
{
    ModelDataShared* first = nullptr;
    ModelDataShared* second = nullptr;
    EXPECT_THAT(captured([&] {
                    ManagerModelMultiplicity::getModelDataSharedFromFile(&first, cubePath(), Vector(1, 1, 1), mstFLAT);
                }),
                HasSubstr("ID count of " + cubePath() + " is 1\n"));
    ASSERT_NE(first, nullptr);
    EXPECT_THAT(captured([&] {
                    ManagerModelMultiplicity::getModelDataSharedFromFile(&second, cubePath(), Vector(1, 1, 1), mstFLAT);
                }),
                HasSubstr("ID count of " + cubePath() + " is 2\n"));
    Requester asynchronous;
    (void)captured([&] { asynchronous.request(cubePath()); });
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr("ID count of " + cubePath() + " is 3\n"));
    delete first;
    delete second;

    ModelDataShared* none = nullptr;
    EXPECT_THAT(captured([&] {
                    ManagerModelMultiplicity::getModelDataSharedFromFile(&none, "no/such.wrl", Vector(1, 1, 1), mstFLAT);
                }),
                HasSubstr("ManagerModelMultiplicity Failed to load file 'no/such.wrl'...\n"));
    EXPECT_EQ(none, nullptr);
}

// A runway sized NaN wide, then 0 wide: two scales, two masters. When the first is released the
// second's master stays for its instance, which a third load of that scale joins.
TEST_F(ModelManager, AScaleWithANaNIsAKeyOfItsOwnAndItsReleaseLeavesTheOthers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ModelDataShared* notANumber = nullptr;
    ModelDataShared* flat = nullptr;
    ModelDataShared* flatAgain = nullptr;
    const auto load = [](ModelDataShared** place, const Vector& scale) {
        return captured([&] { ManagerModelMultiplicity::getModelDataSharedFromFile(place, cubePath(), scale, mstFLAT); });
    };
    EXPECT_THAT(load(&notANumber, Vector(1, nan, 1)), HasSubstr("ID count of " + cubePath() + " is 1\n"));
    EXPECT_THAT(load(&flat, Vector(1, 0, 1)), HasSubstr("ID count of " + cubePath() + " is 1\n"));
    ASSERT_NE(flat, nullptr);
    // The cube is 4 m a side about its centre.
    EXPECT_EQ(flat->getBoundingBox().getMax(), Vector(2, 0, 2));
    delete notANumber;
    EXPECT_THAT(load(&flatAgain, Vector(1, 0, 1)), HasSubstr("ID count of " + cubePath() + " is 2\n"));
    ASSERT_NE(flatAgain, nullptr);
    EXPECT_EQ(flatAgain->getBoundingBox().getMax(), Vector(2, 0, 2));
    delete flat;
    delete flatAgain;
}

TEST_F(ModelManager, ShutdownDestroysTheMastersAndANewStartBeginsEmpty)
{
    Requester loaded;
    (void)captured([&] { loaded.request(cubePath()); });
    (void)pumpUntilCompleted();
    delete std::exchange(loaded.data, nullptr);
    EXPECT_EQ(captured([] { ManagerModelMultiplicity::shutdown(); }), "");
    EXPECT_EQ(captured([] { ManagerModelMultiplicity::init(); }),
              "ManagerModelMultiplicity::~ManagerModelMultiplicity...\nManagerModelMultiplicity::ManagerModelMultiplicity..."
              "\nYour graphics card supports VBOs...\n");
    Requester afresh;
    EXPECT_THAT(captured([&] { afresh.request(cubePath()); }), Not(HasSubstr("You are async loading")));
    (void)pumpUntilCompleted();
}

TEST_F(ModelManager, ShutdownWhileALargeFileParsesAbandonsItWithoutWaiting)
{
    Kelm::testing::ScratchDirectory dir("manager");
    const std::string large = dir.path("large.obj");
    ASSERT_TRUE(test::writeGridObj(large, 400));
    auto requester = std::make_unique<Requester>();
    (void)captured([&] { requester->request(large); });
    // The model goes first, as the view deletes its objects before the managers shut down.
    ManagerModelMultiplicity::withdrawRequests(&requester->data);
    requester.reset();
    // The load is dropped by the first pass of the pump after its thread has let go of the file.
    const std::string output = captured([] {
        ManagerModelMultiplicity::shutdown();
        std::cout << "-- shutdown returned --\n";
        for (int wait = 0; wait < 3000 && ModelLoadWorkers::countUnfinished() != 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)ManagerModelMultiplicity::completeAsyncLoads();
    });
    const std::size_t returned = output.find("-- shutdown returned --\n");
    ASSERT_NE(returned, std::string::npos) << output;
    const std::string shutdown = output.substr(0, returned);
    const std::string later = output.substr(returned);
    EXPECT_THAT(shutdown, HasSubstr(": WARNING: User exited *BEFORE* all async model loading was done. Intentionally "
                                    "leaking pending async loading for OS to cleanup...\n"));
    // It returned while the file was still being read: the reader had not yet let go of it.
    EXPECT_THAT(shutdown, Not(HasSubstr("dropped")));
    EXPECT_EQ(ModelLoadWorkers::countUnfinished(), 0u);
    EXPECT_THAT(later, HasSubstr("ManagerModelMultiplicity dropped the load of '" + large +
                                 "' that its engine abandoned...\n"));
    EXPECT_THAT(later, Not(HasSubstr("Completed loading")));
}

namespace
{

// Keeps every loading thread busy while it lives (more pieces than the pool has threads), so that a
// load asked for meanwhile waits its turn.
class LoadingThreadsHeld
{
public:
    LoadingThreadsHeld()
    {
        const unsigned pieces = 2 * std::max(2u, std::thread::hardware_concurrency()) + 1;
        for (unsigned i = 0; i < pieces; ++i)
            (void)ModelLoadWorkers::start([released = released](const ModelLoadWorkers::StopRequest&) {
                while (!*released)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
    }
    ~LoadingThreadsHeld() { release(); }
    LoadingThreadsHeld(const LoadingThreadsHeld&) = delete;
    LoadingThreadsHeld& operator=(const LoadingThreadsHeld&) = delete;

    // Lets the pieces end and waits until every piece queued so far has run.
    void release()
    {
        *released = true;
        for (int wait = 0; wait < 12000 && ModelLoadWorkers::countUnfinished() != 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

// A reset of the managers while a load waits for its thread: the load keeps the skin defaults its
// engine had when it asked, and after the reset it is their last holder, of the old white and default
// textures among them. They go on the main thread, whose context is current, and their GL textures
// with them; let go on the loading thread, they were deleted where no context is current and stayed.
TEST_F(ModelManager, TheSkinDefaultsOfALoadAbandonedByAResetGoWithTheirTexturesOnTheMainThread)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ManagerTex::getDefaultTexture().getTexDataShared()->isLoaded && std::chrono::steady_clock::now() < deadline)
        (void)captured([] { (void)ManagerTex::completeAsyncLoads(); });
    const GLuint white = ManagerTex::getDefaultWhiteTexture().getTexDataShared()->glTex;
    const GLuint fallback = ManagerTex::getDefaultTexture().getTexDataShared()->glTex;
    ASSERT_TRUE(glIsTexture(white) && glIsTexture(fallback));

    LoadingThreadsHeld held;
    Requester abandoned;
    const std::string output = captured([&] {
        abandoned.request(cubePath());
        test::shutDownEngineManagers();
        test::startEngineManagers();
        held.release();
        (void)ManagerModelMultiplicity::completeAsyncLoads();
    });
    EXPECT_EQ(ModelLoadWorkers::countUnfinished(), 0u);
    EXPECT_THAT(output, HasSubstr("ManagerModelMultiplicity dropped the load of '" + cubePath() +
                                  "' that its engine abandoned...\n"));
    EXPECT_EQ(abandoned.data, nullptr);
    EXPECT_EQ(glIsTexture(white), GL_FALSE);
    EXPECT_EQ(glIsTexture(fallback), GL_FALSE);
}

TEST_F(ModelManager, AFileKeptForAWaitingDuplicateGoesWhenThatRequestIsWithdrawnToo)
{
    auto first = std::make_unique<Requester>();
    (void)captured([&] { first->request(cubePath()); });
    (void)pumpUntilCompleted();
    // A second model asks for the loaded file; before the next pass hands it an instance, the first
    // model goes (the file stays for the one waiting), then the second goes too.
    Requester waiting;
    (void)captured([&] { waiting.request(cubePath()); });
    first.reset();
    ManagerModelMultiplicity::withdrawRequests(&waiting.data);
    // Nobody shows the file any more: a new request reads it again.
    Requester afresh;
    EXPECT_THAT(captured([&] { afresh.request(cubePath()); }), Not(HasSubstr("You are async loading")));
    EXPECT_THAT(pumpUntilCompleted(), HasSubstr("Async ID count of " + cubePath() + " is 1...\n"));
    EXPECT_EQ(waiting.arrivals, 0);
}

namespace
{

// How far this process's descriptors on a file have read it: the largest position, or -1 when
// none is open. Read from /proc, which shares no lock or atomic with the reading thread, so that
// waiting on it orders nothing between the two threads for ThreadSanitizer.
long long furthestReadOf(const std::filesystem::path& file)
{
    long long furthest = -1;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) != file)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        long long position = 0;
        if (info >> key >> position && key == "pos:")
            furthest = std::max(furthest, position);
    }
    return furthest;
}

// Waits until the file has been read to its end, or read well past a format probe and closed: from
// then on the reader asks no more whether to stop and goes on to build the model's skins. False
// when that did not happen within a minute.
bool waitUntilReadToItsEnd(const std::filesystem::path& file)
{
    const auto size = static_cast<long long>(std::filesystem::file_size(file));
    constexpr long long pastAnyProbe = 256 * 1024;
    long long seen = -1;
    for (int wait = 0; wait < 60000; ++wait)
    {
        const long long now = furthestReadOf(file);
        if (now >= size || (now < 0 && seen > pastAnyProbe))
            return true;
        seen = std::max(seen, now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

// A reset while a model file is read: the reading thread, past its last look at the stop request,
// goes on building the first engine's model, skins and all, while the next engine's managers start.
// What a new skin starts from (the GL path, the default program, the white and default textures) is
// taken from the engine that asked, when it asked; read from the managers themselves it races with
// their new start, which ThreadSanitizer reports (the test runs there).
TEST(ModelLoadingAcrossAReset, TheReadingThreadTouchesNothingOfTheManagersThatStartMeanwhile)
{
    Kelm::testing::ScratchDirectory dir("reset_while_loading");
    const std::filesystem::path file = std::filesystem::absolute(dir.path("grid.obj"));
    ASSERT_TRUE(test::writeGridObj(file.string(), 150));
    const test::WindowlessEngine engine;
    ModelDataShared* data = nullptr;
    int arrivals = 0;
    bool resetAfterTheRead = false;
    const std::string output = test::captured([&] {
        test::startEngineManagers();
        ManagerModelMultiplicity::loadModelDataSharedAsync(&data, file.string(), Vector(1, 1, 1), mstSMOOTH,
                                                           [&arrivals] { ++arrivals; });
        resetAfterTheRead = waitUntilReadToItsEnd(file);
        test::shutDownEngineManagers();
        test::startEngineManagers();
        for (int wait = 0; wait < 12000 && ModelLoadWorkers::countUnfinished() != 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)ManagerModelMultiplicity::completeAsyncLoads();
        test::shutDownEngineManagers();
    });
    EXPECT_TRUE(resetAfterTheRead);
    EXPECT_EQ(ModelLoadWorkers::countUnfinished(), 0u);
    // Abandoned while it was still building: the reset came in the window between the read and the end.
    EXPECT_THAT(output, HasSubstr("ManagerModelMultiplicity dropped the load of '" + file.string() +
                                  "' that its engine abandoned...\n"));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(arrivals, 0);
}
