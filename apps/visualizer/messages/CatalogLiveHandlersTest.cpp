// Every message of the catalog, read from payloads that an editor with a fault or a hostile peer could
// send, through the registry's reader and its live handler: in the full airport scene, without it and in
// glide-slope mode, one view each that meets every payload, with a frame drawn after each class. It fails
// on a crash, a sanitizer report, a view that no longer answers the editor afterwards, or a message whose
// handling does not end within a minute (the process then aborts, naming it).
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogRegistrations.h"
#include "messages/CatalogTestSupport.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

using namespace catalog_test;

struct HostilePayload
{
    std::string name;
    Bytes bytes;
};

// The same words over and over, to n bytes.
Bytes hostileRepeatedWords(std::initializer_list<std::uint32_t> pattern, std::size_t n)
{
    Bytes out;
    while (out.size() < n)
        out = out + words(pattern);
    out.resize(n);
    return out;
}

// What each message is read from. Counts land wherever a class reads them, so each payload is a count,
// a float and a byte at once: small counts followed by infinities put infinities into lists and
// positions, and a count past a limit comes with the bytes to hold it, so the limit is what refuses it.
std::vector<HostilePayload> hostilePayloads(std::uint32_t seed)
{
    constexpr std::uint32_t plusInfinity = 0x7F800000;
    constexpr std::uint32_t minusInfinity = 0xFF800000;
    constexpr std::uint32_t quietNaN = 0x7FC00000;
    constexpr std::uint32_t largestFloat = 0x7F7FFFFF;
    constexpr std::uint32_t smallestDenormal = 0x00000001;
    std::mt19937 random(seed);
    Bytes noise(512);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(random());
    const auto pastLimit = static_cast<std::uint32_t>(CatalogLimits::MaxPoints + 1);
    return {
        {"empty", {}},
        {"all zero", Bytes(64, 0)},
        {"all ones", Bytes(64, 0xFF)},
        {"small counts and infinities", hostileRepeatedWords({3, plusInfinity, quietNaN, minusInfinity}, 256)},
        {"small counts and extreme floats", hostileRepeatedWords({2, largestFloat, smallestDenormal, 0xFF7FFFFF}, 256)},
        {"random", noise},
        {"huge counts", hostileRepeatedWords({0xFFFFFFFF, 0x7FFFFFFF, 0x80000000}, 64)},
        {"counts past the limits", hostileRepeatedWords({pastLimit}, 64) + Bytes(pastLimit * 12, 0)},
        {"over-long", Bytes(65536, 0)},
    };
}

// Aborts the process, naming the message, when one message is not done with in time.
class HostileMessageWatchdog
{
public:
    HostileMessageWatchdog()
        : thread([this] {
              std::unique_lock lock(mutex);
              while (!stopping)
              {
                  if (!current.empty() && std::chrono::steady_clock::now() - since > std::chrono::minutes(1))
                  {
                      std::fprintf(stderr, "HANG: %s did not end within a minute\n", current.c_str());
                      std::abort();
                  }
                  wake.wait_for(lock, std::chrono::milliseconds(200));
              }
          })
    {
    }
    ~HostileMessageWatchdog()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    HostileMessageWatchdog(const HostileMessageWatchdog&) = delete;
    HostileMessageWatchdog& operator=(const HostileMessageWatchdog&) = delete;

    // Said on the error stream too, so that a crash leaves the name in the test's output.
    void watch(const std::string& what)
    {
        if (!what.empty())
            std::fprintf(stderr, "%s\n", what.c_str());
        const std::lock_guard lock(mutex);
        current = what;
        since = std::chrono::steady_clock::now();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::string current;
    std::chrono::steady_clock::time_point since;
    bool stopping = false;
    std::thread thread;
};

struct HostileViewMode
{
    const char* name;
    std::vector<std::string> switches;
    const char* glPath;
};

// Names the mode in the test listing instead of dumping its bytes.
void PrintTo(const HostileViewMode& mode, std::ostream* out) { *out << mode.name << " view, GL " << mode.glPath; }

class CatalogUnderHostilePayloads : public RegisteredCatalog, public ::testing::WithParamInterface<HostileViewMode>
{
};

// One pass of the main loop: the view's per-frame work, then drawing when there is a window.
void runHostileTestFrame(GLViewVuTovk& view)
{
    (void)test::captured([&view] {
        view.updateWorld();
        if (test::haveDisplay())
            view.getRenderer()->render(view.getCamera(), view.getWorldContainer());
    });
}

TEST_P(CatalogUnderHostilePayloads, EveryMessageIsHandledOrRefusedAndTheViewServesOn)
{
    namespace fs = std::filesystem;
    std::vector<std::string> switches = GetParam().switches;
    switches.insert(switches.end(), {"{glContextVersion=" + std::string(GetParam().glPath) + "}", "{width=320}",
                                     "{height=240}", "{SDL_GL_MULTISAMPLESAMPLES=0}",
                                     // The data folders stay found while the handlers run in a scratch folder.
                                     "{sharedmultimediapath=" + fs::absolute(test::engineDataPath()).string() + "/}",
                                     "{localmultimediapath=" + fs::absolute(test::localMultimediaPath()).string() +
                                         "/}"});
    auto view = test::newVuTovk(test::haveDisplay(), switches);
    for (int frame = 0; frame < 3; ++frame)
        runHostileTestFrame(*view);

    // Screenshots, lab files and iso-surface exports land in a folder of the test's own.
    const fs::path before = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / ("varlo_catalog_hostile_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);

    // The mode switch goes last, so that every other message meets the mode under test.
    std::vector<NetMsgRegistration> registrations(catalogNetMsgRegistrations().begin(),
                                                  catalogNetMsgRegistrations().end());
    std::stable_partition(registrations.begin(), registrations.end(),
                          [](const NetMsgRegistration& r) { return r.className != "NetMsgVuGSInit"; });
    HostileMessageWatchdog watchdog;
    std::size_t handled = 0;
    std::size_t refused = 0;
    for (std::size_t k = 0; k < registrations.size(); ++k)
    {
        const std::string className(registrations[k].className);
        const NetMsgID code = ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(className);
        for (const HostilePayload& payload : hostilePayloads(static_cast<std::uint32_t>(k)))
        {
            watchdog.watch(className + " read from the payload \"" + payload.name + "\" in the " + GetParam().name +
                           " view");
            Decoded received = decode(code, payload.bytes);
            if (!received.msg)
            {
                ++refused;
                continue;
            }
            std::unique_ptr<NetMsg> msg = std::move(received.msg);
            (void)test::captured([&msg] { (void)ManagerSerializableNetMsgMap::dispatchNetMsg(msg); });
            ++handled;
        }
        // A frame after each class's payloads draws what they left in the scene.
        watchdog.watch("the frame after " + className);
        runHostileTestFrame(*view);
    }
    // Over the link now, as an editor sends: one more message, then a cube asked for and answered.
    watchdog.watch("an editor's request after every message");
    const NetMsgID firstCode =
        ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(std::string(registrations.front().className));
    EXPECT_TRUE(test::servesAfter(*view, {test::frame(firstCode, Bytes(64, 0))}));
    watchdog.watch("deleting the view");
    view.reset();
    watchdog.watch("");
    fs::current_path(before);
    fs::remove_all(scratch);
    // Most classes make a message of most payloads; the counts past the limits are refused.
    EXPECT_GT(handled, registrations.size());
    EXPECT_GT(refused, 0u);
}

// Each mode on one GL path: the handlers do not differ by path, and both paths draw what they leave.
INSTANTIATE_TEST_SUITE_P(Modes, CatalogUnderHostilePayloads,
                         ::testing::Values(HostileViewMode{"full", {"{vutovk=1}"}, "3.3"},
                                           HostileViewMode{"bare", {"{vutovk=0}"}, "2.1"},
                                           HostileViewMode{"glide-slope", {"{vutovk=0}", "{vugs=1}"}, "2.1"}),
                         [](const ::testing::TestParamInfo<HostileViewMode>& info) {
                             std::string name = std::string(info.param.name) + "_" + info.param.glPath;
                             for (char& c : name)
                                 if (c == '-' || c == '.')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace Kelm
