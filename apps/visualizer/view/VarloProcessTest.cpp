/*
 * Runs the visualizer as a separate process through VarloProcess and checks what it prints, what
 * it answers over its network link and what it writes to disk. Each test starts the program with
 * {key=value} arguments and waits with readUntil for a marker line in the output gathered so far.
 * It then talks to the program the way the editor does, through EditorClient over TCP or UDP on a
 * free loopback port, sending frames built from type codes and small payload helpers. Assertions
 * look for exact lines and compare their offsets in the output to check order. Tests that draw
 * need an X display and skip without one, and DataCopy and ScratchFolder remove their folders when
 * they go out of scope.
 */
#include "core/KelmTestSupport.h"
#include "messages/CatalogRegistrations.h"
#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgAntLocSetback.h"
#include "messages/NetMsgAntVORState.h"
#include "messages/NetMsgCounterpoise.h"
#include "messages/NetMsgRunwayLength.h"
#include "messages/NetMsgVuGSAntennaPositions.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgID.h"
#include "view/VarloProcessTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Kelm::catalog_test::netMsgHeaderLines;

namespace
{

using Kelm::test::frameCounts;
using Kelm::test::VarloProcess;

TEST(Varlo, WindowlessRunReadsShippedConfigurationAndKeepsItsFrameRate)
{
    // createwindow=0 runs without a window, so no display is needed. A minimum of 100 ms per frame
    // should give about ten frames each second.
    VarloProcess varlo({"{createwindow=0}", "{minmillisecperframe=100}"});
    // Waiting for two frame counts gives the bounds below more than one sample to check.
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return frameCounts(o).size() >= 2; },
                                std::chrono::seconds(20)))
        << varlo.output;
    const std::string& o = varlo.output;
    // These lines show that the configuration came from the shipped kelm.conf, that its
    // multisample setting was read, and that the command-line createwindow=0 was taken.
    EXPECT_NE(o.find("Found Config file \"kelm.conf\" without additional search directories...\n"), std::string::npos);
    EXPECT_NE(o.find("'SDL_GL_MULTISAMPLESAMPLES' = '4'\n"), std::string::npos);
    EXPECT_NE(o.find("Inserted createwindow=0\n"), std::string::npos);
    EXPECT_NE(o.find("Kelm::ManagerWindowing::windowExists is false\n"), std::string::npos);
    // No window creation may start once createwindow is 0.
    EXPECT_EQ(o.find("Creating Window..."), std::string::npos);
    // 100 ms frames: at most 11 per second (the frame that completes the second counts before
    // its sleep), fewer only when the machine oversleeps.
    for (const int count : frameCounts(o))
    {
        // The lower bound of 5 leaves room for a loaded machine that oversleeps by up to double
        // the frame time.
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 11);
    }
}

TEST(Varlo, RegistersTheCatalogBeforeTheEngineMessagesAtStart)
{
    // The map's constructor registers the generic message once, and it is registered again after
    // the engine's own messages. That second, refused registration marks the end of registration
    // at start-up.
    const std::string lastRegistration = "ManagerSerializableNetMsgMap - Already Registered 'NetMsgGeneric' '1'\n";
    VarloProcess varlo({"{createwindow=0}"});
    ASSERT_TRUE(varlo.readUntil([&](const std::string& o) { return o.find(lastRegistration) != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;
    std::istringstream lines(varlo.output);
    std::string line;
    // Past the end of the output nextLine yields "<end>", so a missing line fails the comparison
    // instead of matching stale text.
    const auto nextLine = [&] { return std::getline(lines, line) ? line : std::string("<end>"); };
    EXPECT_EQ(nextLine(), "ManagerSerializableNetMsgMap::ManagerSerializableNetMsgMap -- Init...");
    EXPECT_EQ(nextLine(), "ManagerSerializableNetMsgMap - New Registered 'NetMsgGeneric' '1'");
    std::vector<std::string> catalogLines;
    // The catalog must be registered in its listed order, and each line must carry the ID that
    // computeNetMsgID derives from the class name.
    for (const auto& entry : Kelm::catalogNetMsgRegistrations())
    {
        const std::string name(entry.className);
        EXPECT_EQ(nextLine(), "ManagerSerializableNetMsgMap - New Registered '" + name + "' '" +
                                  std::to_string(Kelm::computeNetMsgID(name)) + "'");
        catalogLines.push_back(line);
    }
    // Pinning the count and one entry's ID catches a catalog that grows, shrinks or changes its
    // hashing.
    ASSERT_EQ(catalogLines.size(), 65u);
    EXPECT_EQ(catalogLines[7], "ManagerSerializableNetMsgMap - New Registered 'NetMsgAntGsOffset' '3747029471'");
    // Then the engine's own, up to the second registration of the generic message.
    int engineLines = 0;
    // The loop stops at the first line that is not a new registration, which leaves that line in
    // line for the check below.
    while (nextLine().starts_with("ManagerSerializableNetMsgMap - New Registered '"))
        ++engineLines;
    EXPECT_GE(engineLines, 3);
    // getline strips the newline, so it is added back before comparing.
    EXPECT_EQ(line + "\n", lastRegistration);
}

// Each GL path: the default "2.1" (fixed function) and the shader path.
class VarloWindowed : public ::testing::TestWithParam<const char*>
{
};

TEST_P(VarloWindowed, OpensContextDrawsAndEndsNormallyOnQuit)
{
    // Windowed runs need an X display, so without DISPLAY the test is skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const std::string version = GetParam();
    // 2.1 is the default and needs no argument; any other version is passed as glContextVersion.
    VarloProcess varlo(version == "2.1" ? std::vector<std::string>{}
                                        : std::vector<std::string>{"{glContextVersion=" + version + "}"});
    // The first frame count proves that the context opened and frames were drawn before the quit
    // is sent.
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return !frameCounts(o).empty(); }, std::chrono::seconds(30)))
        << varlo.output;
    EXPECT_NE(varlo.output.find("Preparing to create OpenGL Context using OpenGL Version " + version + "...\n"),
              std::string::npos)
        << varlo.output;
    // SDL turns the terminate signal into a quit event.
    kill(varlo.pid, SIGTERM);
    // waitForExit returns the exit status, and 0 here means SIGTERM led to a normal shutdown.
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(20)), 0) << varlo.output;
    const std::string& o = varlo.output;
    EXPECT_NE(o.find("Multi-Sampled Anti-Aliasing (MSAA): ENABLED x 4...\n"), std::string::npos) << o;
    EXPECT_NE(o.find("Init of GLEW was successful...\n"), std::string::npos) << o;
    EXPECT_NE(o.find("ManagerWindowing has been initialized...\n"), std::string::npos) << o;
    EXPECT_NE(o.find("SDL_Quit Event Requested...\n"), std::string::npos) << o;
    const auto exitLine = o.find("Exited Kelm Normally...\n");
    ASSERT_NE(exitLine, std::string::npos) << o;
    // find and rfind agreeing means the exit line appears exactly once.
    EXPECT_EQ(o.rfind("Exited Kelm Normally...\n"), exitLine) << o;
    // The input manager's shutdown must be printed before the exit line; rfind takes its last
    // occurrence.
    EXPECT_LT(o.rfind("Kelm ManagerDeviceInput shutting down...\n"), exitLine) << o;
}

// The name generator turns each parameter into a readable test name, so the runs appear as
// …/FixedFunction and …/Shaders.
INSTANTIATE_TEST_SUITE_P(GLPaths, VarloWindowed, ::testing::Values("2.1", "3.3"),
                         [](const auto& info) { return info.param[0] == '2' ? "FixedFunction" : "Shaders"; });

// The editor's frames on one TCP connection, handled by the program's own main loop.
TEST(Varlo, CatalogFramesOverTcpReadShortPayloadsAsZeroAndDropRefusedOnesOnly)
{
    using Kelm::test::appendFloat;
    using Kelm::test::appendU32;
    using Kelm::test::Bytes;
    constexpr std::uint32_t magVar = 2060883457u;           // "NetMsgMagVar"
    constexpr std::uint32_t gsElements = 1851137300u;       // "NetMsgAntGsElementPositions"
    constexpr std::uint32_t flightPath = 3338165790u;       // "NetMsgAddFlightPathSegment"
    constexpr std::uint32_t runwayHeading = 4014847789u;    // "NetMsgRunwayHeading"
    // Builds the exact two-line report the server session prints for a refused frame's type code.
    const auto badHeader = [](std::uint32_t code) {
        return "NetMessengerServerSession::onRecvBody()... Received bad header info... Server state may be "
               "corrupt...\nreceived HeaderCode (NetMsgID) was: " +
               std::to_string(code) + "\n";
    };

    // The reader's refusal and the session's bad-header line are two writes on the network
    // thread: a line of the main thread (a model finishing its load) may fall between them.
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    // showfps=0 keeps frame counts out of the output, so the searches below see only message
    // lines.
    VarloProcess varlo({"{createwindow=0}", "{showfps=0}", "{NetServerListenPort=" + std::to_string(port) + "}"});
    ASSERT_TRUE(varlo.readUntil(
        // The last line the view prints while it starts; a windowless run prints nothing more unasked.
        [](const std::string& o) { return o.find("Gonna init here...\n") != std::string::npos; },
        std::chrono::seconds(20)))
        << varlo.output;
    // Frames are sent only after the server reports that it is running.
    ASSERT_NE(varlo.output.find("Asynchronous NetMessenger Server Running...\n"), std::string::npos) << varlo.output;

    // A float followed by four extra bytes: the reader takes 12.5 and leaves the rest unread.
    Bytes withTrailingBytes;
    appendFloat(withTrailingBytes, 12.5f);
    appendU32(withTrailingBytes, 0xDEADBEEF);
    Bytes elementNotThere; // one element promised, two of its three floats sent
    appendU32(elementNotThere, 1);
    appendFloat(elementNotThere, 1.0f);
    appendFloat(elementNotThere, 2.0f);
    // Four floats cannot form whole 3-tuples, so this flight path segment is refused; 3 or 6
    // floats would be accepted.
    Bytes fourFloats;
    appendU32(fourFloats, 4);
    for (const float f : {1.0f, 2.0f, 3.0f, 4.0f})
        appendFloat(fourFloats, f);
    Bytes heading;
    appendFloat(heading, 270.0f);
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    // All five frames go in one send, so the server must split them out of one stream. In order
    // they are an empty MagVar, a MagVar with trailing bytes, the short element list, the four
    // floats and the heading.
    ASSERT_TRUE(editor.send(Kelm::test::concat({Kelm::test::frame(magVar), Kelm::test::frame(magVar, withTrailingBytes),
                                                Kelm::test::frame(gsElements, elementNotThere),
                                                Kelm::test::frame(flightPath, fourFloats),
                                                Kelm::test::frame(runwayHeading, heading)})));

    // The heading is sent last, so its text marks that every frame before it has been handled.
    const std::string last = netMsgHeaderLines("NetMsgRunwayHeading", runwayHeading) + "   Payload: 270...\n\n";
    ASSERT_TRUE(varlo.readUntil([&](const std::string& o) { return o.find(last) != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;
    const std::string& o = varlo.output;
    // A frame with no payload is printed as 0.
    const auto emptyPayload = o.find(netMsgHeaderLines("NetMsgMagVar", magVar) + "   Payload: 0...\n\n");
    const auto trailing = o.find(netMsgHeaderLines("NetMsgMagVar", magVar) + "   Payload: 12.5...\n\n");
    const auto refusedCount = o.find(badHeader(gsElements));
    const auto refusedFloatsReason =
        o.find("ERROR: Flight Path segments are defined using Vectors (that is, a 3-tuple of floating point "
               "values).\n   Number of raw floats from the NetMsgAddFlightPathSegment stream must be divisble by "
               "3...\n");
    // The flight path's bad-header line is searched for only after its reason, so the reason must
    // be printed first.
    const auto refusedFloats = o.find(badHeader(flightPath), refusedFloatsReason);
    ASSERT_NE(emptyPayload, std::string::npos) << o;
    ASSERT_NE(trailing, std::string::npos) << o;
    ASSERT_NE(refusedCount, std::string::npos) << o;
    ASSERT_NE(refusedFloatsReason, std::string::npos) << o;
    ASSERT_NE(refusedFloats, std::string::npos) << o;
    // Refused frames never reach their handler, so their text forms and the flight path's vertex
    // count are absent.
    EXPECT_EQ(o.find("'NetMsgAntGsElementPositions', NetMsgID"), std::string::npos) << o;
    EXPECT_EQ(o.find("Vert Count"), std::string::npos) << o;
    // Readers run on the network thread and may print before the main thread has handled the
    // frames ahead of them; the handlers keep the frames' order.
    EXPECT_LT(emptyPayload, trailing);
    // The text of the accepted frames must follow the order in which they were sent.
    EXPECT_LT(trailing, o.find(last));
}

TEST(Varlo, EditorLinkListensMakesCubesAndAShutdownMessageEndsTheProgramNormally)
{
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    const std::string where = "127.0.0.1:" + std::to_string(port);
    VarloProcess varlo({"{createwindow=0}", "{NetServerListenPort=" + std::to_string(port) + "}"});
    ASSERT_TRUE(varlo.readUntil(
        [](const std::string& o) { return o.find("Asynchronous NetMessenger Server Running...\n") != std::string::npos; },
        std::chrono::seconds(20)))
        << varlo.output;
    // The listener binds TCP and UDP on the same loopback address and port.
    EXPECT_NE(varlo.output.find("NetMessengerServerListener is listening for NetMsgs on TCP: " + where + "...\n"),
              std::string::npos)
        << varlo.output;
    EXPECT_NE(varlo.output.find("NetMessengerServerListener is listening for NetMsgs on UDP: " + where + "...\n"),
              std::string::npos);

    // Two cubes asked for over TCP are answered with increasing ids, a third by UDP is not.
    using Kelm::test::EditorClient;
    EditorClient editor(EditorClient::Transport::TCP, port);
    EditorClient datagrams(EditorClient::Transport::UDP, port);
    Kelm::test::Bytes position;
    for (const float v : {10.0f, 20.0f, 5.0f})
        Kelm::test::appendFloat(position, v);
    // The payload is three floats, the position 10, 20, 5 that each cube's printed payload shows.
    const Kelm::test::Bytes createWO = Kelm::test::frame(0xA9CC57BF, position);
    ASSERT_TRUE(editor.send(Kelm::test::concat({createWO, createWO})));
    // Each TCP answer is 12 bytes, so two requests give 24. Each answer is an 8-byte header, the
    // same in both, followed by a 4-byte ID.
    const Kelm::test::Bytes replies = editor.receive(24, std::chrono::seconds(20));
    ASSERT_EQ(replies.size(), 24u) << varlo.output;
    // Reads the 4-byte ID at an offset as big-endian, most significant byte first.
    const auto idAt = [&replies](std::size_t at) {
        return std::uint32_t(replies[at]) << 24 | std::uint32_t(replies[at + 1]) << 16 |
               std::uint32_t(replies[at + 2]) << 8 | replies[at + 3];
    };
    // Both replies start with the same eight bytes, compared as hex text so a failure is readable.
    EXPECT_EQ(Kelm::test::hex(Kelm::test::Bytes(replies.begin(), replies.begin() + 8)), "B7 A0 92 79 00 00 00 04 ");
    EXPECT_EQ(Kelm::test::hex(Kelm::test::Bytes(replies.begin() + 12, replies.begin() + 20)),
              "B7 A0 92 79 00 00 00 04 ");
    // The second cube's ID must be larger than the first's; the two IDs start at bytes 8 and 20.
    EXPECT_LT(idAt(8), idAt(20));
    ASSERT_TRUE(datagrams.send(createWO));
    const auto threeCubes = [](const std::string& o) {
        const std::string cube = "Payload\n10,20,5.\n";
        std::size_t n = 0;
        // The search restarts one character on, so every occurrence is counted, and the wait
        // succeeds only at exactly three.
        for (auto at = o.find(cube); at != std::string::npos; at = o.find(cube, at + 1))
            ++n;
        return n == 3;
    };
    ASSERT_TRUE(varlo.readUntil(threeCubes, std::chrono::seconds(20))) << varlo.output;
    // The UDP cube is created and printed but gets no answer, so a 50 ms wait for a single byte
    // must return empty.
    EXPECT_TRUE(editor.receive(1, std::chrono::milliseconds(50)).empty());

    ASSERT_TRUE(editor.send(Kelm::test::frame(0xAC315EDC))); // NetMsgShutdownInstance, no payload
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(20)), 0) << varlo.output;
    const std::string& o = varlo.output;
    // The shutdown request is printed before the normal exit, which shows the loop finished its
    // iteration and returned.
    const auto request = o.find("User invoked kelmShutdownEngine()...\n"
                                "   Shutting down after the current main loop iteration completes...\n");
    ASSERT_NE(request, std::string::npos) << o;
    EXPECT_LT(request, o.find("Exited Kelm Normally...\n")) << o;
}

// Used to skip rendering tests where no X display is set.
bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// Runs until frames are drawn and the default texture has arrived, then asks the program to quit.
int runUntilTexturedFramesThenQuit(VarloProcess& varlo)
{
    // Waits up to 90 s, longer than the other starts, for both a frame count and the texture
    // streaming line.
    const bool started = varlo.readUntil(
        [](const std::string& o) {
            return !frameCounts(o).empty() && o.find("ManagerTex streamed in 1 textures...\n") != std::string::npos;
        },
        std::chrono::seconds(90));
    // EXPECT rather than ASSERT, so the process is still signalled and reaped when start-up times
    // out.
    EXPECT_TRUE(started) << varlo.output;
    // SDL turns the terminate signal into a quit event.
    kill(varlo.pid, SIGTERM);
    // Returns the exit status for the caller to check; 0 is a normal end.
    return varlo.waitForExit(std::chrono::seconds(60));
}

TEST(VarloRendering, DefaultTextureArrivesThroughThePumpAndTheManagersEndWithTheProgram)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // Each GL version runs in turn within one test, each in a process of its own.
    for (const char* version : {"{glContextVersion=2.1}", "{glContextVersion=3.3}"})
    {
        SCOPED_TRACE(version);
        // Without the airport scene, whose textures would stream in too.
        VarloProcess varlo({version, "{SDL_GL_MULTISAMPLESAMPLES=0}", "{vutovk=0}"});
        EXPECT_EQ(runUntilTexturedFramesThenQuit(varlo), 0);
        const std::string& o = varlo.output;
        // The load on the main thread and the streaming count must be adjacent lines. A count of
        // one shows that only the default texture was streamed.
        const auto loaded = o.find("Successfully loaded tex on main thread...\nManagerTex streamed in 1 textures...\n");
        ASSERT_NE(loaded, std::string::npos) << o;
        // rfind from the load finds the latest TexDataShared description printed before it, and
        // that description must name the default bitmap.
        EXPECT_NE(o.rfind("TexDataShared toString is TexDataShared Info...\n   FileName :'../../../engine/data//images/"
                          "DefaultTexture512.bmp'...\n",
                          loaded),
                  std::string::npos)
            << o;
        const auto exitLine = o.find("Exited Kelm Normally...\n");
        ASSERT_NE(exitLine, std::string::npos) << o;
        for (const char* line : {"ManagerShader::~ManagerShader()...\n", "ManagerLight::~ManagerLight()...\n",
                                 "ManagerTex::~ManagerTex()...\n"})
            EXPECT_GT(o.find(line, exitLine), exitLine) << line << o;
    }
}

// A copy of the engine's data to break on purpose.
class DataCopy
{
public:
    // The folder name carries the process id, so separate test processes do not share it.
    DataCopy() : root(std::filesystem::temp_directory_path() / ("varlo_data_" + std::to_string(getpid())))
    {
        namespace fs = std::filesystem;
        // Removing first clears anything left by an earlier process with the same id.
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path data = fs::path(Kelm::test::repositoryPath()) / "engine" / "data";
        // Only shaders and images are copied. Tests delete or rewrite files in this copy, never in
        // the repository.
        fs::copy(data / "shaders", root / "shaders", fs::copy_options::recursive);
        fs::copy(data / "images", root / "images", fs::copy_options::recursive);
    }
    // Each test declares this object before its VarloProcess, so it is destroyed after the process
    // and the folder outlives the program.
    ~DataCopy() { std::filesystem::remove_all(root); }
    // Copying is deleted so that two objects never remove the same folder.
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    // With no name, root / "" ends in a separator. data.path() + "/images/…" therefore yields a
    // doubled slash, which the expected error text in the missing-image test reproduces.
    std::string path(const std::string& name = "") const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

TEST(VarloRendering, AMissingAndABrokenShaderAreReportedAndTheProgramRunsOn)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    DataCopy data;
    // One shader file is missing and another exists but fails to compile, so one run exercises
    // both error paths.
    std::filesystem::remove(data.path("shaders/defaultSelectionGL32.frag"));
    std::ofstream(data.path("shaders/IndexedGeometryGL_LINES.vert"), std::ios::trunc)
        << "#version 330 core\nvoid main() { not glsl }\n";
    // The copied data folder holds the engine's files, not the airport scene's.
    VarloProcess varlo({"{glContextVersion=3.3}", "{SDL_GL_MULTISAMPLESAMPLES=0}", "{vutovk=0}",
                        "{sharedmultimediapath=" + data.path() + "}"});
    // Despite both shader errors, the run must still draw, stream the default texture and exit
    // with 0.
    EXPECT_EQ(runUntilTexturedFramesThenQuit(varlo), 0);
    const std::string& o = varlo.output;
    EXPECT_NE(o.find("ERROR: The shader " + data.path("shaders/defaultSelectionGL32.frag") + " failed to open.\n"),
              std::string::npos)
        << o;
    const auto compiling = o.find("Compiling Shader: '" + data.path("shaders/IndexedGeometryGL_LINES.vert") + "'\n");
    ASSERT_NE(compiling, std::string::npos) << o;
    // The compile log is searched for after the compiling line, so it belongs to the broken vertex
    // shader.
    EXPECT_NE(o.find("Vertex Shader compile log:\n", compiling), std::string::npos) << o;
    EXPECT_NE(o.find("Failed to compile shader "), std::string::npos) << o;
    EXPECT_NE(o.find("Press ENTER to continue without this shader...\n"), std::string::npos) << o;
    EXPECT_NE(o.find("Exited Kelm Normally...\n"), std::string::npos) << o;
}

TEST(VarloRendering, AMissingDefaultImageStopsTheProgramAtStart)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    DataCopy data;
    // Without the default texture the program is expected to stop by itself, so no quit is sent
    // and the test only waits for the exit status.
    std::filesystem::remove(data.path("images/DefaultTexture512.bmp"));
    VarloProcess varlo({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{sharedmultimediapath=" + data.path() + "}"});
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(90)), 134) << varlo.output;
    EXPECT_NE(varlo.output.find(": COULD NOT LOAD DEFAULT TEXTURE at\n   " + data.path() +
                                "/images/DefaultTexture512.bmp\n   Ensure this file exists and try again...\n   Gonna "
                                "crash here for your convenience...\n"),
              std::string::npos)
        << varlo.output;
}

} // namespace

// A model file that no reader accepts costs its object the data, not the program: the failure is
// named, the program goes on serving the editor and ends normally when asked.
TEST(Varlo, AModelFileNoReaderAcceptsIsReportedAndTheProgramServesOn)
{
    namespace fs = std::filesystem;
    // A folder for this process that serves as the whole shared data path and holds only one
    // model.
    const fs::path shared = fs::temp_directory_path() / ("varlo_bad_model_" + std::to_string(getpid()));
    fs::remove_all(shared);
    fs::create_directories(shared / "models");
    // The editor's cube cut off in the middle of its texture points.
    fs::copy_file(Kelm::test::repositoryPath("engine/src/kelm/model/testdata/truncated.wrl"),
                  shared / "models/cube4x4x4redShinyPlastic_pp.wrl");
    // The full path of the copied file, as the failure line names it.
    const std::string cube = (shared / "models/cube4x4x4redShinyPlastic_pp.wrl").string();

    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    // The data folder holds only the cube, not the airport scene's files.
    VarloProcess varlo({"{createwindow=0}", "{NetServerListenPort=" + std::to_string(port) + "}", "{vutovk=0}",
                        "{sharedmultimediapath=" + shared.string() + "}"});
    ASSERT_TRUE(varlo.readUntil(
        [](const std::string& o) { return o.find("Asynchronous NetMessenger Server Running...\n") != std::string::npos; },
        std::chrono::seconds(20)))
        << varlo.output;
    Kelm::test::Bytes position;
    for (const float v : {1.0f, 2.0f, 3.0f})
        Kelm::test::appendFloat(position, v);
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    // The failure line is counted rather than just found, so the second request must add a second
    // line.
    const std::string failure = "ManagerModelMultiplicity Failed to load file '" + cube + "'...\n";
    const auto failures = [&failure](const std::string& o) {
        std::size_t n = 0;
        for (auto at = o.find(failure); at != std::string::npos; at = o.find(failure, at + 1))
            ++n;
        return n;
    };
    // Once the main loop has passed the failure (a frame count follows it), the entry is gone and a
    // second request reads the file again.
    for (std::size_t request = 1; request <= 2; ++request)
    {
        // Each round sends one creation request for a cube at 1, 2, 3.
        ASSERT_TRUE(editor.send(Kelm::test::frame(0xA9CC57BF, position)));
        ASSERT_TRUE(varlo.readUntil(
            [&](const std::string& o) {
                // A frame count after the latest failure shows that the main loop has moved past
                // it before the next request is sent.
                return failures(o) == request && o.find("Frames Per Second: ", o.rfind(failure)) != std::string::npos;
            },
            std::chrono::seconds(20)))
            << varlo.output;
    }
    // Each creation request is still answered, giving two 12-byte replies although the model
    // failed to load.
    EXPECT_EQ(editor.receive(24, std::chrono::seconds(20)).size(), 24u);
    ASSERT_TRUE(editor.send(Kelm::test::frame(0xAC315EDC))); // NetMsgShutdownInstance
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(20)), 0) << varlo.output;
    EXPECT_NE(varlo.output.find("Exited Kelm Normally...\n"), std::string::npos) << varlo.output;
    fs::remove_all(shared);
}

namespace
{

// Counts non-overlapping occurrences, since each search resumes after the whole match.
std::size_t occurrences(const std::string& text, const std::string& line)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++n;
    return n;
}

} // namespace

// The shipped configuration builds the airport scene: its start-up lines in order, each array's
// counts, the image plane's box once its model arrives, and one full sort while nothing changes.
TEST(Varlo, ShippedConfigurationBuildsTheAirportScene)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb): only drawing sorts the world";
    // A 20 ms frame time lets frames follow each other quickly while the scene loads.
    VarloProcess varlo({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=20}"});
    ASSERT_TRUE(varlo.readUntil(
        [](const std::string& o) {
            // "break" is printed after the image plane's box, and a frame count after it shows the
            // loop ran once more.
            const auto plane = o.find("break\n");
            return plane != std::string::npos && frameCounts(o.substr(plane)).size() >= 1;
        },
        std::chrono::seconds(30)))
        << varlo.output;
    const std::string& o = varlo.output;
    std::size_t at = 0;
    // Each line must be found after the previous one, and ++at makes the repeated Elements line
    // match a later occurrence.
    for (const char* line : {"Elements: 9\n", "Elements: 9\n", "Course Elements: 9\nClearance Elements: 9\n",
                             " VOR BBox size is (1.000, 1.000, 1.000)\n", "Entering onCreate\n",
                             "Changing camera mode.\n", "Leaving onCreate\n", "Gonna init here...\n",
                             "Plane BBox, no scale: (100.000, 100.000, 0.000)\nbreak\n"})
    {
        at = o.find(line, at);
        ASSERT_NE(at, std::string::npos) << "in order: " << line << "\n" << o;
        ++at;
    }
    // The plane's box is printed once, and only one full sort happens while the scene stays
    // unchanged.
    EXPECT_EQ(occurrences(o, "Plane BBox, no scale: "), 1u);
    EXPECT_EQ(occurrences(o, "Full sort!\n"), 1u) << o;
}

namespace
{

bool startedToServe(VarloProcess& varlo)
{
    // Waits up to 20 s for the view's last start-up line.
    return varlo.readUntil([](const std::string& o) { return o.find("Gonna init here...\n") != std::string::npos; },
                           std::chrono::seconds(20));
}

// Texts and frames of the messages carry the type codes of the registered catalog.
void registerCatalog()
{
    // Registers the catalog in the test process too, so toString and frameOf here use the same
    // type codes as the program.
    Kelm::catalog_test::printedBy([] { Kelm::registerNetMsgClasses(Kelm::catalogNetMsgRegistrations()); });
}

// A newline is appended so the expected text can be joined directly with the lines around it.
std::string textOf(const Kelm::NetMsg& msg) { return msg.toString() + "\n"; }

// Frames each message with its catalog code and joins the frames in the order given, to be sent in
// one write.
Kelm::test::Bytes framesOf(std::initializer_list<const Kelm::NetMsg*> messages)
{
    Kelm::test::Bytes bytes;
    for (const Kelm::NetMsg* msg : messages)
    {
        const Kelm::test::Bytes one = Kelm::catalog_test::frameOf(*msg);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

} // namespace

// Counterpoise 100 rebuilds the VOR with a base of 2 m as loaded (17.72 m x 100 x 1.1286682e-3); the
// state that follows at once waits for it, then stands the VOR at 2 x Cps Height 2 / 2 + Ground 0.
TEST(Varlo, CounterpoiseThenVORStateOverTcpPlaceTheVOROnceItsBaseHasArrived)
{
    registerCatalog();
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    VarloProcess varlo(
        {"{createwindow=0}", "{showfps=0}", "{vutovk=1}", "{NetServerListenPort=" + std::to_string(port) + "}"});
    ASSERT_TRUE(startedToServe(varlo)) << varlo.output;
    Kelm::NetMsgCounterpoise counterpoise;
    counterpoise.counterpoise = 100;
    Kelm::NetMsgAntVORState state;
    // North and east map to y and x, so the expected position is (40, 30, …).
    state.north = 30;
    state.east = 40;
    state.height = 6;
    state.cpsHeight = 2;
    state.cpsRadius = 10;
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    // Both frames go out together, so the state arrives before the rebuilt base has loaded.
    ASSERT_TRUE(editor.send(framesOf({&counterpoise, &state})));

    // The position line must be followed at once by the state's text.
    const std::string placed = "VOR Position is: (40.000, 30.000, 2.000)\n" + textOf(state);
    ASSERT_TRUE(varlo.readUntil([&](const std::string& o) { return o.find(placed) != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;
    const std::string& o = varlo.output;
    // The counterpoise text is followed directly by the rebuilt VOR's box line, which must come
    // before the placement.
    const auto rebuilt = o.find(textOf(counterpoise) + " VOR BBox size is (1.000, 1.000, 1.000)\n");
    ASSERT_NE(rebuilt, std::string::npos) << o;
    EXPECT_LT(rebuilt, o.find(placed));
    // A single position line shows that the state placed the VOR exactly once.
    EXPECT_EQ(occurrences(o, "VOR Position is: "), 1u) << o;
}

// Without the airport scene each handler names what is missing, and the program serves on.
TEST(Varlo, SceneMessagesWithoutTheSceneAreReportedAndTheProgramServesOn)
{
    registerCatalog();
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    // vutovk=0 starts without the airport scene, so the runway, the arrays and the VOR do not
    // exist.
    VarloProcess varlo(
        {"{createwindow=0}", "{showfps=0}", "{vutovk=0}", "{NetServerListenPort=" + std::to_string(port) + "}"});
    ASSERT_TRUE(startedToServe(varlo)) << varlo.output;
    Kelm::NetMsgRunwayLength length;
    length.length = 3000;
    Kelm::NetMsgAntLocSetback setback;
    Kelm::NetMsgAntVORState state;
    Kelm::NetMsgVuGSAntennaPositions positions;
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    ASSERT_TRUE(editor.send(framesOf({&length, &setback, &state, &positions})));
    // The glide-slope message is sent last, so its error line marks that all four messages were
    // handled.
    const std::string last = "Error: Glide-slope-mode antenna array does not exist...\n";
    ASSERT_TRUE(varlo.readUntil([&](const std::string& o) { return o.find(last) != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;
    const std::string& o = varlo.output;
    // Each error line is followed directly by the text of the message it refused.
    EXPECT_NE(o.find("Error: Runway does not exist...\n" + textOf(length)), std::string::npos) << o;
    EXPECT_NE(o.find("Error: Localizer course array does not exist...\n" + textOf(setback)), std::string::npos) << o;
    EXPECT_NE(o.find("Error: VOR antenna does not exist...\n" + textOf(state)), std::string::npos) << o;

    ASSERT_TRUE(editor.send(Kelm::test::frame(0xAC315EDC))); // NetMsgShutdownInstance
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(20)), 0) << varlo.output;
}

// The editor's camera, listing, visibility and screenshot messages against the running program.
namespace
{

using Kelm::test::Bytes;
using Kelm::test::EditorClient;

// Type codes: FNV-1a of the class names, worked out apart from the program.
constexpr std::uint32_t listingRequest = 0xAF1BACA1;   // "NetMsgPravikRequestWOListing"
constexpr std::uint32_t listingReply = 0x2B6BE38B;     // "NetMsgPravikRequestWOListingReply"
constexpr std::uint32_t visibilityRequest = 0x61B3A7D2; // "NetMsgGetFlightPathVisibility"
constexpr std::uint32_t visibilityReply = 0x120E5CE0;   // "NetMsgReplyGetFlightPathVisibility"
constexpr std::uint32_t visibilityToggle = 0x036C900C;  // "NetMsgToggleFlightPathVisibility"
constexpr std::uint32_t setModelType = 0x834D3A54;      // "NetMsgSetModelType"
constexpr std::uint32_t moveCamera = 0x752F140C;        // "NetMsgMoveCameraToWOviaSLERP"
constexpr std::uint32_t turnCamera = 0xB7F0B87C;        // "NetMsgRotateCameraToLookAtWOviaSLERP"
constexpr std::uint32_t screenshot = 0x6C6C4B41;        // "NetMsgCaptureScreenshot"
constexpr std::uint32_t orthographic = 0xC53F424A;      // "NetMsgOrthographicProjection"

// A payload that holds one string, written by appendCString.
Bytes textPayload(const std::string& text)
{
    Bytes payload;
    Kelm::test::appendCString(payload, text);
    return payload;
}

// Builds the exact reply expected for a listing: the count of names as a 32-bit word, then each
// name as a C string.
Bytes listingReplyFrame(const std::vector<std::string>& names)
{
    Bytes payload;
    Kelm::test::appendU32(payload, static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names)
        Kelm::test::appendCString(payload, name);
    return Kelm::test::frame(listingReply, payload);
}

// A reply is 12 bytes: the 8-byte header and one 32-bit word, 1 for shown and 0 for hidden.
Bytes visibilityReplyFrame(std::uint32_t visible)
{
    Bytes payload;
    Kelm::test::appendU32(payload, visible);
    return Kelm::test::frame(visibilityReply, payload);
}

// Starts the program on a port of its own and waits until its server runs.
std::uint16_t startServing(std::unique_ptr<VarloProcess>& varlo, std::vector<std::string> args,
                           const std::string& workDir = "")
{
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    // The port is appended as the last argument, so every caller gets its own free port.
    args.push_back("{NetServerListenPort=" + std::to_string(port) + "}");
    // The process is created into the caller's pointer. workDir sets where the program runs, and
    // so which kelm.conf it finds.
    varlo = std::make_unique<VarloProcess>(args, workDir);
    // EXPECT rather than ASSERT lets the helper still return the port, while a failed wait is
    // reported.
    EXPECT_TRUE(varlo->readUntil(
        [](const std::string& o) {
            return o.find("Asynchronous NetMessenger Server Running...\n") != std::string::npos &&
                   o.find("Gonna init here...\n") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << varlo->output;
    return port;
}

bool printedAfter(VarloProcess& varlo, std::size_t from, const std::string& text)
{
    // Searching from an offset ignores text printed before the request, such as an earlier
    // identical line.
    return varlo.readUntil([&](const std::string& o) { return o.find(text, from) != std::string::npos; },
                           std::chrono::seconds(20));
}

} // namespace

TEST(VarloEditorCamera, ListingRepliesFlightsAndVisibilityOverTcpAndNothingOverUdp)
{
    std::unique_ptr<VarloProcess> varlo;
    const std::uint16_t port = startServing(varlo, {"{createwindow=0}", "{showfps=0}", "{varlo=0}"});
    EditorClient editor(EditorClient::Transport::TCP, port);
    ASSERT_TRUE(editor.connected());

    // The names listed ahead of the mode-specific objects in every listing.
    const std::vector<std::string> ahead = {"Threshold", "Runway 09 / 27", "Runway Start End", "Runway Stop End"};
    std::vector<std::string> localizer = ahead;
    localizer.insert(localizer.end(), {"Localizer Course Array", "Localizer Clearance Array"});
    // 4 + 10 + 15 + 17 + 16 + 23 + 26 payload bytes after the 8 of the header.
    const Bytes expectedLocalizer = listingReplyFrame(localizer);
    // 119 bytes in all, so a one-character change in a name shows up here before the server is
    // asked.
    ASSERT_EQ(expectedLocalizer.size(), 8u + 111u);
    ASSERT_TRUE(editor.send(Kelm::test::frame(listingRequest)));
    EXPECT_EQ(Kelm::test::hex(editor.receive(expectedLocalizer.size(), std::chrono::seconds(20))),
              Kelm::test::hex(expectedLocalizer))
        << varlo->output;

    std::vector<std::string> glideSlope = ahead;
    glideSlope.push_back("Glideslope Antenna Array");
    const Bytes expectedGlideSlope = listingReplyFrame(glideSlope);
    ASSERT_TRUE(editor.send(Kelm::test::concat(
        {Kelm::test::frame(setModelType, textPayload("glideslope")), Kelm::test::frame(listingRequest)})));
    EXPECT_EQ(Kelm::test::hex(editor.receive(expectedGlideSlope.size(), std::chrono::seconds(20))),
              Kelm::test::hex(expectedGlideSlope))
        << varlo->output;

    // Shown, hidden, shown again: one reply per request, on the request's connection.
    ASSERT_TRUE(editor.send(Kelm::test::concat(
        {Kelm::test::frame(visibilityRequest), Kelm::test::frame(visibilityToggle), Kelm::test::frame(visibilityRequest),
         Kelm::test::frame(visibilityToggle), Kelm::test::frame(visibilityRequest)})));
    // Three requests give 36 bytes, three 12-byte replies, and the toggles answer nothing.
    EXPECT_EQ(Kelm::test::hex(editor.receive(36, std::chrono::seconds(20))),
              Kelm::test::hex(Kelm::test::concat({visibilityReplyFrame(1), visibilityReplyFrame(0), visibilityReplyFrame(1)})))
        << varlo->output;

    // By UDP a request is handled, printed, and not answered.
    const auto requestsPrinted = [](const std::string& o) {
        return occurrences(o, "'NetMsgGetFlightPathVisibility', NetMsgID is 1639163858\n");
    };
    EditorClient datagrams(EditorClient::Transport::UDP, port);
    ASSERT_TRUE(datagrams.send(Kelm::test::frame(visibilityRequest)));
    ASSERT_TRUE(datagrams.send(Kelm::test::frame(listingRequest)));
    // Three requests over TCP and one over UDP make four printed visibility requests; the listing
    // request sent by UDP is not counted.
    ASSERT_TRUE(varlo->readUntil([&](const std::string& o) { return requestsPrinted(o) == 4; }, std::chrono::seconds(20)))
        << varlo->output;
    // Neither connection receives anything within 200 ms, so the UDP requests went unanswered.
    EXPECT_TRUE(datagrams.receive(1, std::chrono::milliseconds(200)).empty());
    EXPECT_TRUE(editor.receive(1, std::chrono::milliseconds(200)).empty());

    // A flight to a listed name, the turn towards it, and a name that is not listed.
    std::size_t from = varlo->output.size();
    ASSERT_TRUE(editor.send(Kelm::test::frame(moveCamera, textPayload("Threshold"))));
    ASSERT_TRUE(printedAfter(*varlo, from, "Kelm::NetMsgMoveCameraToWOviaSLERP::onMessageArrived()...\nCamera SLERPing to woID "))
        << varlo->output;
    // The camera starts from (150, 125, 125) and flies to the threshold at the origin.
    EXPECT_TRUE(printedAfter(*varlo, from, ", Threshold from (150.000, 125.000, 125.000) to (0.000, 0.000, 0.000)\n"))
        << varlo->output;
    from = varlo->output.size();
    ASSERT_TRUE(editor.send(Kelm::test::frame(turnCamera, textPayload("Threshold"))));
    EXPECT_TRUE(printedAfter(*varlo, from, "Kelm::NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived()...\nCamera SLERPing to Look At woID "))
        << varlo->output;
    EXPECT_TRUE(printedAfter(*varlo, from, ", Threshold. Looking from (")) << varlo->output;
    EXPECT_TRUE(printedAfter(*varlo, from, ") towards (0.000, 0.000, 0.000)\n")) << varlo->output;
    from = varlo->output.size();
    // After the switch to glideslope mode the localizer course array is not viewable, so this
    // flight is refused with a message.
    ASSERT_TRUE(editor.send(Kelm::test::frame(moveCamera, textPayload("Localizer Course Array"))));
    EXPECT_TRUE(printedAfter(*varlo, from,
                             "Kelm::NetMsgMoveCameraToWOviaSLERP::onMessageArrived()...\nCould not find a Currently "
                             "Viewable WO that is paired w/ the string 'Localizer Course Array' returned from\n"
                             "Kelm::GLViewVuTovk::navigateCameraToDstWOViaSlERP(...)...\n"))
        << varlo->output;

    // The orthographic switch prints its text, then the bounds after the runway and the two
    // localizer arrays.
    from = varlo->output.size();
    ASSERT_TRUE(editor.send(Kelm::test::frame(orthographic)));
    const std::string text =
        "'NetMsgOrthographicProjection', NetMsgID is 3309257290\n   Payload: ...\n\n";
    ASSERT_TRUE(varlo->readUntil(
        [&](const std::string& o) {
            const auto at = o.find(text, from);
            // The text holds three newlines and each of the three bound lines adds one, so six
            // from its start means all three are printed.
            return at != std::string::npos && std::count(o.begin() + static_cast<long>(at), o.end(), '\n') >= 6;
        },
        std::chrono::seconds(20)))
        << varlo->output;
    std::istringstream lines(varlo->output.substr(varlo->output.find(text, from) + text.size()));
    // Each bound line holds exactly four numbers (max x, min x, max y, min y) and must describe a
    // box of positive width and height.
    for (int object = 0; object < 3; ++object)
    {
        std::string line;
        std::getline(lines, line);
        std::istringstream numbers(line);
        float maxX = 0, minX = 0, maxY = 0, minY = 0;
        EXPECT_TRUE(numbers >> maxX >> minX >> maxY >> minY) << line;
        // eof after the fourth number means the line holds nothing more.
        EXPECT_TRUE(numbers.eof()) << line;
        EXPECT_LT(minX, maxX) << line;
        EXPECT_LT(minY, maxY) << line;
    }
}

namespace
{

std::uint32_t littleEndianAt(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t size)
{
    // Reads size bytes at an offset as little-endian, last byte first; for example, bytes 36 00 00
    // 00 at offset 10 give 54. at throws if the file is shorter.
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | bytes.at(at + i);
    return value;
}

// A folder of its own with a configuration that points at the repository's data.
class ScratchFolder
{
public:
    // The root adds the test's name to the process id, so each test in one process gets a folder
    // of its own.
    ScratchFolder()
        : root(std::filesystem::temp_directory_path() /
               ("varlo_camera_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "work");
        // The configuration points both data paths into the repository, so a program started in
        // work finds its data from there.
        std::ofstream(root / "work" / "kelm.conf")
            << "sharedmultimediapath=" << Kelm::test::repositoryPath("engine/data/") << "\n"
            << "localmultimediapath=" << Kelm::test::repositoryPath("apps/visualizer/data/mm/") << "\n";
    }
    ~ScratchFolder() { std::filesystem::remove_all(root); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path work() const { return root / "work"; }
    // The parent of work, where the escaping relative path and the absolute path write their
    // files.
    std::filesystem::path parent() const { return root; }

private:
    std::filesystem::path root;
};

class VarloEditorScreenshot : public ::testing::TestWithParam<const char*>
{
};

} // namespace

// Without the airport scene, once frames have been drawn, the window is cleared to the GUI root's
// black; the menu and the global axes keep clear of its corners. 321 pixels of 3 bytes are 963
// bytes, padded to 964 per row. A request names the file, relative or absolute, in a folder that
// exists; one that cannot be written says so and leaves nothing behind.
TEST_P(VarloEditorScreenshot, WritesTheNextFrameAsABmpToThePathItNames)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // The shots folder exists and missing does not; both facts are used below.
    ScratchFolder folder;
    std::filesystem::create_directories(folder.work() / "shots");
    std::unique_ptr<VarloProcess> varlo;
    // width=321 gives rows of 963 pixel bytes that need one byte of padding, and height 203 is the
    // row count.
    const std::uint16_t port =
        startServing(varlo,
                     {std::string("{glContextVersion=") + GetParam() + "}", "{vutovk=0}", "{varlo=0}", "{width=321}",
                      "{height=203}", "{SDL_GL_MULTISAMPLESAMPLES=0}"},
                     folder.work().string());
    // The first frame still shows the engine's own clear colour.
    ASSERT_TRUE(varlo->readUntil([](const std::string& o) { return !frameCounts(o).empty(); },
                                 std::chrono::seconds(30)))
        << varlo->output;
    EditorClient editor(EditorClient::Transport::TCP, port);
    ASSERT_TRUE(editor.connected());
    const std::string handled = "'NetMsgCaptureScreenshot', NetMsgID is 1819036481\n   Payload: ...\n\n";
    // One request at a time: the renderer keeps only the latest request of a frame.
    const auto request = [&](const std::string& path) {
        // Returns the output length from before the request, so the caller can search from there.
        const std::size_t from = varlo->output.size();
        EXPECT_TRUE(editor.send(Kelm::test::frame(screenshot, textPayload(path))));
        EXPECT_TRUE(printedAfter(*varlo, from, handled)) << varlo->output;
        return from;
    };
    // 54 header bytes plus 203 rows of 964 bytes, 195746 bytes in all.
    const std::uintmax_t expectedSize = 54 + 964 * 203;
    const auto writtenInTime = [&](const std::filesystem::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ignored;
        // file_size with an error code returns (uintmax_t)-1 instead of throwing while the file is
        // missing. The loop therefore keeps polling every 20 ms until the size matches or 20 s
        // pass.
        while (std::filesystem::file_size(file, ignored) != expectedSize && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::file_size(file, ignored) == expectedSize;
    };
    const std::filesystem::path shot = folder.work() / "shots" / "shot";
    const std::filesystem::path absolute = folder.parent() / "absolute.bmp";
    // A name without extension in a subfolder, a relative path leaving the working folder, and an
    // absolute path: each must become a full BMP at that place.
    for (const auto& [path, file] : {std::pair{std::string("shots/shot"), shot},
                                     std::pair{std::string("../escape.bmp"), folder.parent() / "escape.bmp"},
                                     std::pair{absolute.string(), absolute}})
    {
        request(path);
        EXPECT_TRUE(writtenInTime(file)) << path << "\n" << varlo->output;
    }

    // A folder, a missing folder, and a file the kernel refuses to make: one "Error: " line each.
    for (const std::string& path : {std::string("shots"), std::string("missing/shot.bmp"),
                                    std::string("/proc/varlo-shot.bmp")})
    {
        // Each refused path must print an error line after its own request.
        const std::size_t from = request(path);
        ASSERT_TRUE(varlo->readUntil([&](const std::string& o) { return o.find("Error: ", from) != std::string::npos; },
                                     std::chrono::seconds(20)))
            << path << "\n" << varlo->output;
    }
    // The failed requests made no folder and no file, and shots holds only the first picture.
    EXPECT_FALSE(std::filesystem::exists(folder.work() / "missing"));
    EXPECT_FALSE(std::filesystem::exists("/proc/varlo-shot.bmp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.work() / "shots"),
                            std::filesystem::directory_iterator()),
              1);

    // The first picture is read whole. The bottom row starts at 54, its last pixel is at 54 + 320
    // × 3, the top row starts at 54 + 202 × 964, and byte 54 + 963 is the bottom row's padding.
    std::ifstream in(shot, std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bmp.at(0), 'B');
    EXPECT_EQ(bmp.at(1), 'M');
    EXPECT_EQ(littleEndianAt(bmp, 2, 4), expectedSize);
    EXPECT_EQ(littleEndianAt(bmp, 10, 4), 54u); // pixels right after the two headers
    EXPECT_EQ(littleEndianAt(bmp, 14, 4), 40u); // the information header's size
    EXPECT_EQ(littleEndianAt(bmp, 18, 4), 321u);
    EXPECT_EQ(littleEndianAt(bmp, 22, 4), 203u);
    EXPECT_EQ(littleEndianAt(bmp, 26, 2), 1u);  // planes
    EXPECT_EQ(littleEndianAt(bmp, 28, 2), 24u); // bits per pixel
    EXPECT_EQ(littleEndianAt(bmp, 30, 4), 0u);  // no compression
    // The corners, blue green red; rows run bottom up.
    for (const std::size_t at : {std::size_t{54}, std::size_t{54 + 320 * 3}, std::size_t{54 + 202 * 964},
                                 std::size_t{54 + 202 * 964 + 320 * 3}})
        EXPECT_EQ(Kelm::test::hex(Bytes(bmp.begin() + static_cast<long>(at), bmp.begin() + static_cast<long>(at) + 3)),
                  "00 00 00 ");
    // The padding byte that ends each row.
    EXPECT_EQ(bmp.at(54 + 963), 0);

    // The windowed run ends on SIGTERM and must still exit with 0.
    kill(varlo->pid, SIGTERM);
    EXPECT_EQ(varlo->waitForExit(std::chrono::seconds(20)), 0) << varlo->output;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, VarloEditorScreenshot, ::testing::Values("2.1", "3.3"),
                         [](const auto& info) { return info.param[0] == '2' ? "FixedFunction" : "Shaders"; });

// One message of each of the editor window, image plane and glide-slope mode groups over TCP, then
// oversized payloads that are refused with an error line while the program goes on.
TEST(Varlo, EditorWindowPlaneAndGlideSlopeMessagesOverTcp)
{
    using Kelm::test::appendCString;
    using Kelm::test::appendFloat;
    using Kelm::test::appendU32;
    using Kelm::test::Bytes;
    using Kelm::test::frame;
    // Type codes are computed from class names with the same function the program uses.
    const auto code = [](const char* name) { return Kelm::computeNetMsgID(name); };
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    // vutovk=1 builds the scene, so the plane and glide-slope messages have objects to act on.
    VarloProcess varlo({"{createwindow=0}", "{showfps=0}", "{vutovk=1}",
                        "{NetServerListenPort=" + std::to_string(port) + "}"});
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return o.find("Gonna init here...\n") != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;

    Bytes vor, dmep, scale, offset, terrainBeyondPayload, pictureBeyond32Bits;
    appendCString(vor, "vor");
    appendCString(dmep, "dmep");
    for (const float f : {200.0f, 50.0f, 1.0f})
        appendFloat(scale, f);
    appendFloat(offset, 12.5f);
    // 1000 x 1000 points promised, two sent; 32768 x 32768 x 4 is 2^32.
    for (const std::uint32_t word : {1000u, 1000u})
        appendU32(terrainBeyondPayload, word);
    // Six floats are 24 bytes, the amount the error below reports as left after the two counts.
    for (int f = 0; f < 6; ++f)
        appendFloat(terrainBeyondPayload, 1.0f);
    // 32768 × 32768 pixels at 4 bytes each is 2^32, one past the 32-bit range. The payload ends
    // after the two words, so 0 bytes remain.
    for (const std::uint32_t word : {32768u, 32768u})
        appendU32(pictureBeyond32Bits, word);
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    // The dmep switch is sent last, so its lines show that all seven frames were handled and the
    // refused ones did not end the connection.
    ASSERT_TRUE(editor.send(Kelm::test::concat(
        {frame(code("NetMsgEditorScattererModeSwitched"), vor), frame(code("NetMsgSetPlaneScale"), scale),
         frame(code("NetMsgVuGSInit")), frame(code("NetMsgAntGsOffset"), offset),
         frame(code("NetMsgVuGSTerrain3D"), terrainBeyondPayload),
         frame(code("NetMsgSetPlaneTexture"), pictureBeyond32Bits),
         frame(code("NetMsgEditorScattererModeSwitched"), dmep)})));

    const std::string last = "Switching editor coordinate frame to: 'dmep'...\nEditor X axis now points along global (1,0,0)...\n";
    ASSERT_TRUE(varlo.readUntil([&](const std::string& o) { return o.find(last) != std::string::npos; },
                                std::chrono::seconds(20)))
        << varlo.output;
    const std::string& o = varlo.output;
    const auto vorLines = o.find("Switching editor coordinate frame to: 'vor'...\nEditor Y axis now points along global "
                                 "(1,0,0)...\n" +
                                 netMsgHeaderLines("NetMsgEditorScattererModeSwitched") + "   Payload: vor...\n\n");
    const auto scaled = o.find(netMsgHeaderLines("NetMsgSetPlaneScale") + "   Payload: (200.000, 50.000, 1.000)...\n\n");
    // The glide-slope init prints the course and clearance element counts of its arrays.
    const auto modeStarted = o.find("Course Elements: 9\nClearance Elements: 9\n");
    ASSERT_NE(vorLines, std::string::npos) << o;
    ASSERT_NE(scaled, std::string::npos) << o;
    ASSERT_NE(modeStarted, std::string::npos) << o;
    // The text forms keep the frames' order; lines printed by other means may come before theirs.
    EXPECT_LT(vorLines, scaled);
    EXPECT_EQ(o.find("'NetMsgAntGsOffset', NetMsgID"), std::string::npos) << "the mode's callback takes the offset";
    EXPECT_NE(o.find("ERROR: NetMsgVuGSTerrain3D: 1000 x 1000 points do not fit in the 24 bytes left of the payload"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("ERROR: NetMsgSetPlaneTexture: a picture of 32768 x 32768 pixels does not fit in the 0 bytes left"),
              std::string::npos)
        << o;
    // Signal 0 sends nothing; kill returns 0 while the process still exists.
    EXPECT_EQ(kill(varlo.pid, 0), 0) << "still running";
}

// A frame time of 24.8 days and a window wider than any viewport, written in the configuration file:
// both are refused with their lines, and the program opens its window at the default size, answers
// the editor at its own pace and ends on the shutdown message.
class VarloConfiguration : public ::testing::TestWithParam<const char*>
{
};

TEST_P(VarloConfiguration, NumbersOutsideTheirRangeAreRefusedAndTheProgramOpensItsWindowAndServes)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const std::string version = GetParam();
    ScratchFolder folder;
    // The lines are appended in binary mode with CRLF endings and a comment line, so the
    // configuration reader meets carriage returns and comments before the numbers.
    std::ofstream(folder.work() / "kelm.conf", std::ios::app | std::ios::binary)
        << "# Pace and window of a large display wall\r\n"
        << "minmillisecperframe=2147483647\r\n"
        << "width=100000\r\n"
        << "SDL_GL_MULTISAMPLESAMPLES=0\r\n";
    std::unique_ptr<VarloProcess> varlo;
    const std::uint16_t port =
        startServing(varlo, {"{vutovk=0}", "{varlo=0}", "{glContextVersion=" + version + "}"}, folder.work().string());
    const std::string& o = varlo->output;
    // 2147483647 is the largest int. Each refused value leaves its setting at the default the line
    // names.
    EXPECT_NE(o.find("ERROR: kelm.conf: minmillisecperframe=2147483647 is not a whole number from -1000 to 1000; "
                     "minmillisecperframe keeps 16\n"),
              std::string::npos)
        << o;
    // 16384 is the widest value accepted, and the window then opens at 1280.
    EXPECT_NE(o.find("ERROR: kelm.conf: width=100000 is not a whole number up to 16384; width keeps 1280\n"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("ManagerWindowing has been initialized...\n"), std::string::npos) << o;

    EditorClient editor(EditorClient::Transport::TCP, port);
    // A visibility reply within 20 s shows the loop runs at its default pace despite the frame
    // time that was asked for.
    ASSERT_TRUE(editor.send(Kelm::test::frame(visibilityRequest)));
    EXPECT_EQ(Kelm::test::hex(editor.receive(12, std::chrono::seconds(20))), Kelm::test::hex(visibilityReplyFrame(1)))
        << varlo->output;
    ASSERT_TRUE(editor.send(Kelm::test::frame(0xAC315EDC))); // NetMsgShutdownInstance
    EXPECT_EQ(varlo->waitForExit(std::chrono::seconds(20)), 0) << varlo->output;
    EXPECT_NE(varlo->output.find("Exited Kelm Normally...\n"), std::string::npos) << varlo->output;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, VarloConfiguration, ::testing::Values("2.1", "3.3"),
                         [](const auto& info) { return info.param[0] == '2' ? "FixedFunction" : "Shaders"; });
