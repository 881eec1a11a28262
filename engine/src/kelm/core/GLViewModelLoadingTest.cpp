#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/GridObjTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "core/SlowPolygonObjTestSupport.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMeshSkin.h"
#include "model/ModelLoadWorkers.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgID.h"
#include "net/NetMsgRegistrationList.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::Bytes;
using test::isBackground;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr NetMsgID CreateWOID = 0xA9CC57BF;

Bytes createWO(const Vector& at)
{
    Bytes payload;
    for (const float v : {at.x, at.y, at.z})
        test::appendFloat(payload, v);
    return test::frame(CreateWOID, payload);
}

std::vector<WO*> loadedObjects(const WorldContainer& world)
{
    std::vector<WO*> loaded;
    for (std::size_t i = 0; i < world.size(); ++i)
        if (world.at(i)->getModel()->getModelDataShared() != nullptr)
            loaded.push_back(world.at(i));
    return loaded;
}

// Each skin's image is decoded on a loading thread after the model itself has arrived.
bool texturesUploaded(const WO& wo)
{
    const Model& model = *wo.getModel();
    for (std::size_t mesh = 0; mesh < model.getModelDataShared()->getMeshes().size(); ++mesh)
        for (const Tex& texture : model.getSkin(mesh).getTextures())
            if (!texture.getTexDataShared()->isLoaded)
                return false;
    return true;
}

// The view listens on a port the test knows, and the camera looks along +y from y = -30.
class ModelLoadingView : public test::ScreenshotView
{
protected:
    ModelLoadingView() : ScreenshotView(256)
    {
        extraArgs.push_back("{NetServerListenPort=" + std::to_string(port) + "}");
    }

    static void SetUpTestSuite()
    {
        ::testing::internal::CaptureStdout();
        registerNetMsgClasses();
        (void)::testing::internal::GetCapturedStdout();
    }

    void SetUp() override
    {
        ScreenshotView::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        camera().setPosition(Vector(0, -30, 0));
        camera().setCameraLookAtPoint(Vector(0, 0, 0));
    }

    const std::uint16_t port = test::freeLoopbackPort();
};

// Two cubes asked for in one write share one parse; a third asked for later completes as a late
// duplicate; all three then show where the editor put them.
TEST_P(ModelLoadingView, EditorCubesLoadOnceAndShowWhereTheyWereAskedFor)
{

    const std::vector<Vector> places = {{-7, 0, 3}, {0, 0, -4}, {7, 0, 3}};
    test::EditorClient editor(test::EditorClient::Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({createWO(places[0]), createWO(places[1])})));
    bool thirdSent = false;
    std::optional<test::Screenshot> shot;
    int framesWithThree = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    view->onFrame = [&](test::EngineTestView& v) {
        const std::vector<WO*> loaded = loadedObjects(*v.getWorldContainer());
        if (loaded.size() == 2 && !thirdSent)
            thirdSent = editor.send(createWO(places[2]));
        // The frame after the third and its texture arrived has been drawn and swapped with them.
        const bool allTextured = loaded.size() == 3 && std::ranges::all_of(loaded, [](const WO* wo) {
            return texturesUploaded(*wo);
        });
        if (allTextured && ++framesWithThree == 3)
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
        if (shot || std::chrono::steady_clock::now() > deadline)
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();

    const std::string cube = test::engineDataPath() + "/models/cube4x4x4redShinyPlastic_pp.wrl";
    EXPECT_EQ(test::occurrences(printed, "Async ID count of "), 1u) << printed;
    EXPECT_THAT(printed, HasSubstr("Async ID count of " + cube + " is 1...\n"));
    EXPECT_EQ(test::occurrences(printed, "You are async loading a model\nthat is already asynchronously pending OR fully "
                                   "loaded...\n"),
              2u);
    EXPECT_THAT(printed, HasSubstr("Completed loading 1 models:\n just finished on GPU (ready): 0\n "
                                   "duplicates_waiting_first_MDS 0\n duplicates_long_after_first_MDS_was_completed 1\n"));
    ASSERT_TRUE(shot.has_value()) << printed;
    ASSERT_EQ(shot->width, size);
    const std::vector<WO*> cubes = loadedObjects(*view->getWorldContainer());
    ASSERT_EQ(cubes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cubes[i]->getPosition(), places[i]);
        // Edge 4 about its position, neither centred again nor turned: its centre and a point
        // 1.5 below and left of it on the near face are covered, a point 3 above its centre is not.
        EXPECT_FALSE(isBackground(pixelAt(*shot, places[i]))) << "cube " << i;
        const test::Rgb inside = pixelAt(*shot, places[i] + Vector(-1.5f, -2, -1.5f));
        EXPECT_FALSE(isBackground(inside)) << "cube " << i;
        EXPECT_TRUE(isBackground(pixelAt(*shot, places[i] + Vector(0, 0, 3)))) << "above cube " << i;
        // Its red texture shows where no highlight falls: dim on the shader path, which this view
        // lights with no lamp of its own.
        EXPECT_GT(inside[0], 2 * std::max(inside[1], inside[2]) + 10) << "cube " << i;
    }
}

std::string fixture(const std::string& name) { return test::repositoryPath("engine/src/kelm/model/testdata/" + name); }

// Files no reader accepts end nothing: each is named in a line, its object stays without data and
// draws nothing, and the view goes on serving the editor until it asks the program to end.
TEST_P(ModelLoadingView, BadFilesAreReportedAndTheirObjectsStayEmptyWhileTheViewServesOn)
{

    const std::vector<std::string> badFiles = {fixture("missing.wrl"),          fixture("point_outside.wrl"),
                                               fixture("index_zero.obj"),       fixture("index_negative.obj"),
                                               fixture("index_past_positions.obj"), fixture("truncated.wrl")};
    std::vector<WO*> bad;
    const auto placeBadFiles = [&](WorldContainer& world) {
        for (std::size_t i = 0; i < badFiles.size(); ++i)
        {
            bad.push_back(WO::New(badFiles[i], Vector(1, 1, 1), MESH_SHADING_TYPE::mstAUTO));
            bad.back()->setPosition(Vector(-10 + 4 * static_cast<float>(i), 0, 0));
            world.push_back(bad.back());
        }
    };

    // Once every reader has given up, a good cube is asked for and drawn, and the shutdown message
    // ends the loop.
    test::EditorClient editor(test::EditorClient::Transport::TCP, port);
    std::optional<test::Screenshot> shot;
    int framesSinceReadersEnded = 0;
    int framesWithCube = 0;
    bool shutdownSent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    view->onFrame = [&](test::EngineTestView& v) {
        if (bad.empty())
            placeBadFiles(*v.getWorldContainer());
        else if (ModelLoadWorkers::countUnfinished() == 0 && ++framesSinceReadersEnded == 2)
            editor.send(createWO(Vector(0, 0, 8)));
        // The frame after the cube arrived has been drawn and swapped with it.
        if (loadedObjects(*v.getWorldContainer()).size() == 1 && ++framesWithCube == 3)
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
        if (shot && !shutdownSent)
            shutdownSent = editor.send(test::frame(computeNetMsgID("NetMsgShutdownInstance")));
        if (std::chrono::steady_clock::now() > deadline)
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();

    EXPECT_EQ(loopResult, 0);
    EXPECT_TRUE(shutdownSent) << printed;
    for (const std::string& file : badFiles)
        EXPECT_NE(printed.find("ManagerModelMultiplicity Failed to load file '" + file + "'...\n"), std::string::npos)
            << file;
    for (WO* wo : bad)
    {
        ASSERT_NE(wo->getModel(), nullptr);
        EXPECT_EQ(wo->getModel()->getModelDataShared(), nullptr);
    }
    ASSERT_TRUE(shot.has_value()) << printed;
    for (const WO* wo : bad)
    {
        EXPECT_TRUE(isBackground(pixelAt(*shot, wo->getPosition()))) << wo->getPosition().toString();
    }
    EXPECT_FALSE(isBackground(pixelAt(*shot, Vector(0, 0, 8))));
}

// A file that is still being read at a reset: a large one, whose reader stops when asked, and a slow
// one, whose import cannot be stopped and ends while the next engine runs. The old engine warns and
// does not wait, the new one starts empty, and the late result is dropped without reaching the object
// that asked for it or the new engine's textures.
struct ResetCase
{
    const char* name;
    std::function<bool(const std::filesystem::path& folder)> write;
    // The slow file is read in a moment and then triangulated: the reset comes after the reading.
    std::chrono::milliseconds resetAfter;
    bool outlivesTheReset;

    friend void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }
};

class ModelLoadingReset : public ::testing::TestWithParam<ResetCase>
{
};

TEST_P(ModelLoadingReset, ALoadStillParsingAtResetIsDroppedAndNeverCompleted)
{
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("kelm_reset_" + std::to_string(::getpid()) + "_" + GetParam().name);
    std::filesystem::create_directories(scratch);
    ASSERT_TRUE(GetParam().write(scratch));
    const std::string file = (scratch / "model.obj").string();
    const std::vector<std::string> windowless = {"{createwindow=0}", "{minmillisecperframe=1}", "{showfps=0}"};

    auto first = test::EngineTestView::New(windowless);
    std::chrono::steady_clock::time_point asked;
    first->onFrame = [&](test::EngineTestView& v) {
        if (v.frames == 1)
        {
            v.getWorldContainer()->push_back(WO::New(file, Vector(1, 1, 1), MESH_SHADING_TYPE::mstAUTO));
            asked = std::chrono::steady_clock::now();
        }
        if (v.frames > 1 && std::chrono::steady_clock::now() - asked >= GetParam().resetAfter)
            v.kelmResetEngine();
    };
    // One capture over both engines: the reader's thread prints its line whenever it lets go of
    // the file, which may be before the first engine is gone or while the second one runs.
    ::testing::internal::CaptureStdout();
    const int result = first->runMainLoop();
    first.reset();
    auto second = test::EngineTestView::New(windowless);
    std::size_t unfinishedAtStart = 0;
    int framesAfterTheLoad = 0;
    second->onFrame = [&](test::EngineTestView& v) {
        if (v.frames == 1)
            unfinishedAtStart = ModelLoadWorkers::countUnfinished();
        // A texture the late result asked for would have time to arrive.
        if ((ModelLoadWorkers::countUnfinished() == 0 && ++framesAfterTheLoad == 100) || v.frames > 20000)
            v.kelmShutdownEngine();
    };
    (void)second->runMainLoop();
    second.reset();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ModelLoadWorkers::countUnfinished(), 0u);
    if (GetParam().outlivesTheReset)
    {
        EXPECT_EQ(unfinishedAtStart, 1u);
    }
    EXPECT_THAT(printed, HasSubstr(": WARNING: User exited *BEFORE* all async model loading was done. Intentionally "
                                   "leaking pending async loading for OS to cleanup...\n"));
    EXPECT_THAT(printed, HasSubstr("ManagerModelMultiplicity dropped the load of '" + file +
                                   "' that its engine abandoned...\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Completed loading")));
    EXPECT_THAT(printed, Not(HasSubstr("ManagerTex streamed in")));
    std::filesystem::remove_all(scratch);
}

// The slow face is textured as the airport scene's image plane is.
bool writeSlowTexturedFace(const std::filesystem::path& folder)
{
    std::ofstream(folder / "model.mtl", std::ios::binary) << "newmtl skin\r\nKd 1 1 1\r\nmap_Kd skin.bmp\r\n";
    std::error_code error;
    std::filesystem::copy_file(test::engineDataPath() + "models/cube4x4x4redShinyPlastic_pp.bmp", folder / "skin.bmp",
                               error);
    return !error && test::writeSlowPolygonObj((folder / "model.obj").string(), 60000, "model.mtl");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ModelLoadingReset,
    ::testing::Values(
        ResetCase{"LargeFile", [](const auto& folder) { return test::writeGridObj((folder / "model.obj").string(), 400); },
                  std::chrono::milliseconds(0), false},
        // Late enough that the file has been read, which a stop still ends, even on a busy machine; the
        // triangulation of 60,000 corners then lasts seconds past the reset.
        ResetCase{"ImportThatCannotStop", writeSlowTexturedFace, std::chrono::milliseconds(1500), true}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(GLPaths, ModelLoadingView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
