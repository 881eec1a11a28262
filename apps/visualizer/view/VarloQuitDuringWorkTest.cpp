// Compiled alone (cmake/UnityBuild.cmake): the X11 header's macros must not reach other test files.
#include "core/KelmTestSupport.h"
#include "core/SlowPolygonObjTestSupport.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgID.h"
#include "view/VarloProcessTestSupport.h"
#include "view/X11WindowCloseTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// The visualizer's data folder, copied, with a template deck whose run lasts hours: a plate of 3000 by
// 300 ft facing the arrays, 12 ft from the course array's first element.
std::filesystem::path slowSaveFolder(const std::string& name, std::uint16_t port, const std::string& glVersion)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(Kelm::test::repositoryPath("apps/visualizer/data/mm"), folder / "mm",
                          std::filesystem::copy_options::recursive);
    std::ofstream(folder / "kelm.conf") << "# The airport scene with the lab, on a port of its own\r\n"
                                        << "sharedmultimediapath=" << Kelm::test::repositoryPath("engine/data/")
                                        << "\r\nlocalmultimediapath=mm/\r\nSDL_GL_MULTISAMPLESAMPLES=4\r\n"
                                        << "vutovk=1\r\nvarlo=1\r\nglContextVersion=" << glVersion
                                        << "\r\nNetServerListenPort=" << port << "\r\n";
    std::ifstream in(folder / "mm" / "temp.dat", std::ios::binary);
    std::string deck((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    deck.insert(deck.rfind("EN"), "SP\nF 0 0 1\n3000 -14 0 -14 0 300 0\n");
    std::ofstream(folder / "mm" / "temp.dat", std::ios::binary | std::ios::trunc) << deck;
    return folder;
}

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
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    const std::filesystem::path folder =
        slowSaveFolder("varlo_quit_" + std::to_string(::getpid()) + "_" + nameOf(quit) + glVersion, port, glVersion);
    VarloProcess varlo({}, folder.string());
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
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(GLPathsAndQuits, VarloQuitDuringARun,
                         everyPathAndQuit(),
                         nameOfPathAndQuit);

// The visualizer's data folder with the airport scene's image plane, models/plane.obj, replaced by one
// face whose import takes over a minute and cannot be interrupted; the rest is the shipped data.
class SlowPlaneDataFolder
{
public:
    explicit SlowPlaneDataFolder(const std::string& name)
        : root(std::filesystem::temp_directory_path() / name)
    {
        namespace fs = std::filesystem;
        const fs::path shipped = Kelm::test::repositoryPath("apps/visualizer/data/mm");
        fs::remove_all(root);
        fs::create_directories(root / "mm" / "models");
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "models")
                fs::create_symlink(entry.path(), root / "mm" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(shipped / "models"))
            if (entry.path().filename() != "plane.obj")
                fs::create_symlink(entry.path(), root / "mm" / "models" / entry.path().filename());
        written = Kelm::test::writeSlowPolygonObj((root / "mm" / "models" / "plane.obj").string(), 200000, "plane.mtl");
        std::ofstream(root / "kelm.conf") << "# The airport scene with the slow image plane\r\n"
                                          << "sharedmultimediapath=" << Kelm::test::repositoryPath("engine/data/")
                                          << "\r\nlocalmultimediapath=mm/\r\nSDL_GL_MULTISAMPLESAMPLES=4\r\n"
                                          << "vutovk=1\r\nvarlo=1\r\n";
    }
    ~SlowPlaneDataFolder() { std::filesystem::remove_all(root); }
    SlowPlaneDataFolder(const SlowPlaneDataFolder&) = delete;
    SlowPlaneDataFolder& operator=(const SlowPlaneDataFolder&) = delete;

    std::string path() const { return root.string(); }
    bool written = false;

private:
    std::filesystem::path root;
};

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
    const SlowPlaneDataFolder folder("varlo_quit_load_" + std::to_string(::getpid()) + "_" + nameOf(quit) + glVersion);
    ASSERT_TRUE(folder.written);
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

// The quit does not depend on the drawing path: the four requests share the two paths between them.
INSTANTIATE_TEST_SUITE_P(GLPathsAndQuits, VarloQuitDuringAModelLoad,
                         everyPathAndQuit(),
                         nameOfPathAndQuit);

} // namespace
