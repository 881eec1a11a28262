// Compiled alone (cmake/UnityBuild.cmake): the X11 header's macros must not reach other test files.
#include "core/KelmTestSupport.h"
#include "core/SlowPolygonObjTestSupport.h"
#include "lab/SlowLabDeckTestSupport.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgID.h"
#include "view/VarloProcessTestSupport.h"
#include "view/X11WindowCloseTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

namespace
{

using Kelm::test::EditorClient;
using Kelm::test::VarloProcess;

enum class Quit
{
    ShutdownMessage,
    Terminate,
    Interrupt,
    WindowClose
};

const char* nameOf(Quit quit)
{
    switch (quit)
    {
    case Quit::ShutdownMessage: return "ShutdownMessage";
    case Quit::Terminate: return "SIGTERM";
    case Quit::Interrupt: return "SIGINT";
    case Quit::WindowClose: return "WindowClose";
    }
    return "";
}

using PathAndQuit = std::tuple<const char*, Quit>;

std::string nameOfPathAndQuit(const ::testing::TestParamInfo<PathAndQuit>& info)
{
    return std::string(std::get<0>(info.param)[0] == '2' ? "FixedFunction" : "Shaders") + nameOf(std::get<1>(info.param));
}

// The visualizer's data folder for one test, the airport scene with the lab: the shipped local data
// linked in but for one file, which the test writes itself.
class SceneDataFolder
{
public:
    SceneDataFolder(const std::string& name, const std::filesystem::path& replaced)
        : root(std::filesystem::temp_directory_path() / name), replaced(root / "mm" / replaced)
    {
        std::filesystem::remove_all(root);
        linkAllBut(Kelm::test::repositoryPath("apps/visualizer/data/mm"), root / "mm");
        std::ofstream(root / "kelm.conf") << "# The airport scene with the lab\r\n"
                                          << "sharedmultimediapath=" << Kelm::test::repositoryPath("engine/data/")
                                          << "\r\nlocalmultimediapath=mm/\r\nSDL_GL_MULTISAMPLESAMPLES=4\r\n"
                                          << "vutovk=1\r\nvarlo=1\r\n";
    }
    ~SceneDataFolder() { std::filesystem::remove_all(root); }
    SceneDataFolder(const SceneDataFolder&) = delete;
    SceneDataFolder& operator=(const SceneDataFolder&) = delete;

    std::string path() const { return root.string(); }
    // The file the test writes in place of the shipped one.
    std::string replacedFile() const { return replaced.string(); }

private:
    // Links every entry of the shipped folder but the replaced file, making real folders on its way.
    void linkAllBut(const std::filesystem::path& shipped, const std::filesystem::path& here)
    {
        namespace fs = std::filesystem;
        fs::create_directories(here);
        for (const auto& entry : fs::directory_iterator(shipped))
        {
            const fs::path target = here / entry.path().filename();
            if (target == replaced)
                continue;
            const bool onTheWay =
                std::mismatch(target.begin(), target.end(), replaced.begin(), replaced.end()).first == target.end();
            if (onTheWay)
                linkAllBut(entry.path(), target);
            else
                fs::create_symlink(entry.path(), target);
        }
    }

    std::filesystem::path root;
    std::filesystem::path replaced;
};

bool found(const std::string& output, const std::string& piece) { return output.find(piece) != std::string::npos; }

void sendQuit(Quit quit, VarloProcess& varlo, EditorClient& editor)
{
    switch (quit)
    {
    case Quit::ShutdownMessage:
        ASSERT_TRUE(editor.send(Kelm::test::frame(Kelm::computeNetMsgID("NetMsgShutdownInstance"))));
        break;
    case Quit::Terminate: kill(varlo.pid, SIGTERM); break;
    case Quit::Interrupt: kill(varlo.pid, SIGINT); break;
    case Quit::WindowClose: ASSERT_TRUE(Kelm::test::askWindowOfProcessToClose(varlo.pid)); break;
    }
}

// Each GL path with each quit request.
auto everyPathAndQuit()
{
    return ::testing::Combine(::testing::Values("2.1", "3.3"),
                              ::testing::Values(Quit::ShutdownMessage, Quit::Terminate, Quit::Interrupt, Quit::WindowClose));
}

class VarloQuitDuringARun : public ::testing::TestWithParam<PathAndQuit>
{
};

// The editor's save runs the ILS library on the main thread; each quit request stops the run and ends
// the program normally, where it waited for the run before.
TEST_P(VarloQuitDuringARun, StopsTheRunAndEndsTheProgram)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const auto [glVersion, quit] = GetParam();
    const SceneDataFolder folder("varlo_quit_run_" + std::to_string(::getpid()) + "_" + nameOf(quit) + glVersion,
                                 "temp.dat");
    std::ofstream(folder.replacedFile(), std::ios::binary) << Kelm::test::templateDeckWithASlowPlate();
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    VarloProcess varlo({std::string("{glContextVersion=") + glVersion + "}",
                        "{NetServerListenPort=" + std::to_string(port) + "}"},
                       folder.path());
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return !Kelm::test::frameCounts(o).empty(); },
                                std::chrono::seconds(90)))
        << varlo.output;

    EditorClient editor(EditorClient::Transport::TCP, port);
    ASSERT_TRUE(editor.send(Kelm::test::frame(Kelm::computeNetMsgID("NetMsgOnSave"))));
    // The library prints this line as it reads the deck's flight profile, just before the plate.
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return found(o, "Setting fp_flag\n"); },
                                std::chrono::seconds(60)))
        << varlo.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sendQuit(quit, varlo, editor);

    // The old program waited for the run, hours; a stopped run lets it end in about a second.
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(60)), 0) << varlo.output;
    const std::string& o = varlo.output;
    const auto stopped = o.find("The ILS run is stopped: the program is quitting\n");
    EXPECT_NE(stopped, std::string::npos) << o;
    EXPECT_LT(stopped, o.find("Exited Kelm Normally...\n")) << o;
    EXPECT_FALSE(found(o, "Generate complete.")) << o;
}

INSTANTIATE_TEST_SUITE_P(GLPathsAndQuits, VarloQuitDuringARun,
                         everyPathAndQuit(),
                         nameOfPathAndQuit);

class VarloQuitDuringAModelLoad : public ::testing::TestWithParam<PathAndQuit>
{
};

// Each quit request ends the program within seconds while the image plane is still being imported,
// leaving the import to the operating system, where the program's exit waited for the import.
TEST_P(VarloQuitDuringAModelLoad, EndsTheProgramAtOnceLeavingTheImportBehind)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const auto [glVersion, quit] = GetParam();
    // The airport scene's image plane as one face whose import takes over a minute and cannot be interrupted.
    const SceneDataFolder folder("varlo_quit_load_" + std::to_string(::getpid()) + "_" + nameOf(quit) + glVersion,
                                 "models/plane.obj");
    ASSERT_TRUE(Kelm::test::writeSlowPolygonObj(folder.replacedFile(), 200000, "plane.mtl"));
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    VarloProcess varlo({std::string("{glContextVersion=") + glVersion + "}",
                        "{NetServerListenPort=" + std::to_string(port) + "}"},
                       folder.path());
    // A second of frames: the scene's other models have arrived and the plane is being triangulated.
    ASSERT_TRUE(varlo.readUntil([](const std::string& o) { return !Kelm::test::frameCounts(o).empty(); },
                                std::chrono::seconds(30)))
        << varlo.output;
    // The image plane's completion says this.
    const std::string planeLoaded = "Plane BBox, no scale: ";
    ASSERT_FALSE(found(varlo.output, planeLoaded)) << varlo.output;

    EditorClient editor(EditorClient::Transport::TCP, port);
    sendQuit(quit, varlo, editor);
    // Far above the program's own end, far below the import's minute.
    EXPECT_EQ(varlo.waitForExit(std::chrono::seconds(20)), 0) << varlo.output;
    const std::string& o = varlo.output;
    const auto exited = o.find("Exited Kelm Normally...\n");
    ASSERT_NE(exited, std::string::npos) << o;
    EXPECT_TRUE(found(o, "WARNING: User exited *BEFORE* all async model loading was done. Intentionally leaking "
                         "pending async loading for OS to cleanup...\n"))
        << o;
    EXPECT_EQ(o.substr(exited), "Exited Kelm Normally...\nWARNING: Exiting at once. Intentionally leaking 1 running "
                                "piece of work that cannot be interrupted for OS to cleanup...\n");
    EXPECT_FALSE(found(o, planeLoaded)) << o;
}

INSTANTIATE_TEST_SUITE_P(GLPathsAndQuits, VarloQuitDuringAModelLoad,
                         everyPathAndQuit(),
                         nameOfPathAndQuit);

} // namespace
