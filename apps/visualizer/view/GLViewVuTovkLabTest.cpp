#include "core/ManagerEnvironmentConfiguration.h"
#include "lab/FenwaveLibrary.h"
#include "lab/MGLIsoSurface.h"
#include "lab/Mesh.h"
#include "lab/WOIsoSurface.h"
#include "messages/NetMsgOnSave.h"
#include "view/VuTovkTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Kelm
{
namespace
{

std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t occurrencesOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The first magnitude of the listing's "Total Fields" table, as the stream prints it.
std::string firstMagnitudeOf(const std::string& listingPath)
{
    const std::vector<std::string> lines = linesOf(listingPath);
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        if (lines[i] == "Total Fields")
        {
            std::istringstream numbers(lines[i + 2]);
            double x = 0, y = 0, z = 0, magnitude = 0;
            numbers >> x >> y >> z >> magnitude;
            std::ostringstream printed;
            printed << magnitude;
            return printed.str();
        }
    return "no table";
}

int isoSurfacesIn(WorldContainer& world)
{
    int count = 0;
    for (std::size_t i = 0; i < world.size(); ++i)
        count += dynamic_cast<WOIsoSurface*>(world.at(i)) != nullptr ? 1 : 0;
    return count;
}

class VuTovkLab : public test::InScratchWorkDirectory
{
protected:
    VuTovkLab() : InScratchWorkDirectory("varlo_view_lab") {}

    // The scene loads its models from the repository before the test moves to its own folder.
    void SetUp() override
    {
        view = test::newWindowlessVuTovk({});
        test::buildStandInScene(*view);
        localFolder = std::filesystem::absolute(test::localMultimediaPath()).string();
        ManagerEnvironmentConfiguration::setVariableValue("localmultimediapath", localFolder);
        FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
        InScratchWorkDirectory::SetUp();
    }
    void TearDown() override
    {
        view.reset();
        InScratchWorkDirectory::TearDown();
    }

    // A small sample box (0 to 100 ft, step 10, on every axis) whose component 2 grows along x as
    // x ft / 100 and whose other components are -1.
    void useRampAlongX()
    {
        view->sampleGridX = view->sampleGridY = view->sampleGridZ = {0, 100, 10};
        view->sampleGridCounts = {11, 11, 11};
        view->fieldGrid.assign(11, std::vector<std::vector<FieldSample>>(11, std::vector<FieldSample>(11)));
        for (int ix = 0; ix < 11; ++ix)
            for (auto& column : view->fieldGrid[ix])
                for (FieldSample& sample : column)
                    sample = {-1, -1, 10.0 * ix / 100, -1};
    }

    std::string generated(float level, int field)
    {
        return test::captured([&] { view->generateIsoSurface(level, field); });
    }

    test::VuTovkPtr view;
    std::string localFolder;
};

// Done-check of a save: the grid ahead of the course array, the deck pointed at it, one run of the
// library, the parse and the 1e-5 surface of field 1; a second save builds the surface anew.
TEST_F(VuTovkLab, SaveWritesTheGridRunsTheLibraryAndShowsTheSurface)
{
    view->locCourseArray->setPosition(Vector(0, 0, 0));
    NetMsgOnSave save;
    const std::string out = test::captured([&] { save.onMessageArrived(); });

    // x from 0 ft + 50 to 3050 in 100 ft steps, 31 x 31 x 31 points, z outer, x fastest.
    const std::vector<std::string> grid = linesOf("scenarioG.flt");
    ASSERT_EQ(grid.size(), 29792u);
    EXPECT_EQ(grid[0], "\t29791 00");
    EXPECT_EQ(grid[1], "50 -1500 1 0 0 0");
    EXPECT_EQ(grid[2], "150 -1500 1 0 0 0");
    EXPECT_EQ(grid[32], "50 -1400 1 0 0 0");
    EXPECT_EQ(grid.back(), "3050 1500 3001 0 0 0");

    // The template's four lines after FP become the user profile of the grid file.
    std::vector<std::string> deck = linesOf(localFolder + "temp.dat");
    const auto fp = std::find(deck.begin(), deck.end(), "FP");
    ASSERT_NE(fp, deck.end());
    const auto at = fp - deck.begin();
    deck.erase(deck.begin() + at + 1, deck.begin() + at + 5);
    deck.insert(deck.begin() + at + 1, {"U\tf\tf\tfront", "0.0\t0.0   0.0", "./scenarioG.flt"});
    EXPECT_EQ(linesOf("temp.dat"), deck);

    EXPECT_EQ(occurrencesOf(out, "Generate complete.\n"), 1u) << out;
    EXPECT_NE(out.find("Parse check: " + firstMagnitudeOf("scratch/temp.out") + "\n"), std::string::npos) << out;
    for (const char* line :
         {"WOIsoSurface Constructor\n", "Beginning IsoSurface Generation!!!!\n\n\n",
          "Done with IsoSurface Generation - 0!!!!\n\n\n", "\nnew vc ", "Isosurface loaded for 1e-05\n",
          "Time to isosurface "})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    // The handler prints the message last.
    EXPECT_EQ(out.substr(out.size() - save.toString().size() - 1), save.toString() + "\n");
    WOIsoSurface* first = dynamic_cast<WOIsoSurface*>(view->currentIsoSurface);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(view->getWorldContainer()->contains(first));
    EXPECT_EQ(view->parsedFieldGrids.size(), 1u);

    const std::string again = test::captured([&] { save.onMessageArrived(); });
    EXPECT_NE(again.find("Isosurface loaded for 1e-05\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("Isosurface in cache"), std::string::npos);
    EXPECT_NE(view->currentIsoSurface, first);
    EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 1);
}

// Each failure names its file or state in an "ERROR: " line, stops the cycle before the parse and
// leaves the surface that was shown.
TEST_F(VuTovkLab, FailedStepsStopTheSaveAndKeepTheShownSurface)
{
    useRampAlongX();
    view->currentScenario = 2;
    (void)generated(0.305f, 2);
    WOIsoSurface* shown = view->currentIsoSurface;
    ASSERT_NE(shown, nullptr);
    const std::string shortTemplateFolder = (root / "mm").string() + "/";
    std::filesystem::create_directories(shortTemplateFolder);
    std::ofstream(shortTemplateFolder + "temp.dat") << "SY\nFP\nA F K F\n0 0 0\n140\n";

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"missing template",
         [] { ManagerEnvironmentConfiguration::setVariableValue("localmultimediapath", "./none/"); },
         "ERROR: could not copy the template deck './none/temp.dat'"},
        {"unwritable grid file", [] { std::filesystem::create_directory("scenarioG.flt"); },
         "ERROR: could not write the flight-path grid file 'scenarioG.flt'"},
        {"missing course array", [this] { view->locCourseArray = nullptr; },
         "ERROR: the save needs the localizer course array"},
        {"three lines after FP",
         [&] { ManagerEnvironmentConfiguration::setVariableValue("localmultimediapath", shortTemplateFolder); },
         "ERROR: the deck 'temp.dat' has fewer than four lines after its FP line 2"},
        // The library cannot make its scratch folder, so it cannot open its listing.
        {"library start error", [] { std::ofstream("scratch") << "in the way"; }, "Error in GetProgress!\n"},
    };
    auto* const courseArray = view->locCourseArray;
    for (const Case& c : cases)
    {
        ManagerEnvironmentConfiguration::setVariableValue("localmultimediapath", localFolder);
        view->locCourseArray = courseArray;
        c.arrange();
        bool saved = true;
        const std::string out = test::captured([&] { saved = view->runSaveCycle(); });
        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.name << ":\n" << out;
        EXPECT_EQ(out.find("Generate complete."), std::string::npos) << c.name;
        EXPECT_EQ(out.find("Parse check"), std::string::npos) << c.name;
        EXPECT_EQ(view->currentIsoSurface, shown) << c.name;
        EXPECT_TRUE(view->getWorldContainer()->contains(shown)) << c.name;
        std::filesystem::remove_all("scenarioG.flt");
        std::filesystem::remove_all("scratch");
    }
    ManagerEnvironmentConfiguration::setVariableValue("localmultimediapath", localFolder);
}

// A run whose library cannot be loaded leaves no listing from the run before it to be read as its own.
TEST_F(VuTovkLab, FailedRunLeavesNoStaleListing)
{
    std::filesystem::create_directory("scratch");
    std::ofstream("scratch/temp.out") << "\nTotal Fields\nheader\n0 0 0 1 2 3 4\nEnd of Run.\n";
    view->sampleGridCounts = {1, 1, 1};
    view->outputFilePath = "./scratch/temp.out";
    FenwaveLibrary::useLibraryPathForTest("./no-such-library.so");
    bool ran = true, parsed = true;
    const std::string out = test::captured([&] {
        ran = view->runILSCalc();
        parsed = view->parseFieldStrengths();
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(parsed);
    EXPECT_NE(out.find("ERROR: could not open the listing './scratch/temp.out'"), std::string::npos) << out;
    EXPECT_TRUE(view->fieldGrid.empty());
}

// The level is subtracted from the chosen component and the grid taken in metres: a component that
// is x ft / 100 reaches 0.305 at x = 30.5 ft = 30.5 x 0.3048 m = 9.2964 m. The box runs from 5 m to
// 30.48 m - 15 = 15.48 m, so points at 5, 10 and 15 m: 2 x 2 cells crossed, 8 triangles.
TEST_F(VuTovkLab, SurfacesComeFromTheCacheExceptForTheUnsavedScene)
{
    useRampAlongX();
    view->currentScenario = 2;
    const std::string first = generated(0.305f, 2);
    WOIsoSurface* surface = view->currentIsoSurface;
    ASSERT_NE(surface, nullptr);
    Mesh* mesh = surface->getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumTriangles(), 8);
    for (int i = 0; i < mesh->GetNumVertices(); ++i)
        EXPECT_NEAR(mesh->GetVertices()[i].x, 30.5 * 0.3048, 1e-4);
    EXPECT_NE(first.find("Isosurface loaded for 0.305\n"), std::string::npos) << first;
    EXPECT_EQ(view->fieldGrid[3][0][0][2], 0.3) << "the view's grid is not shifted";

    const std::string second = generated(0.305f, 2);
    EXPECT_NE(second.find("Isosurface in cache for: 0.305\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("WOIsoSurface Constructor"), std::string::npos);
    EXPECT_EQ(view->currentIsoSurface, surface);
    EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 1);

    // Another field is another cache entry.
    (void)generated(0.305f, 1);
    EXPECT_NE(view->currentIsoSurface, surface);
    EXPECT_FALSE(view->getWorldContainer()->contains(surface)) << "taken out of the world, kept in the cache";

    view->currentScenario = -1;
    const std::string unsaved = generated(0.305f, 2);
    EXPECT_NE(unsaved.find("Isosurface loaded for 0.305\n"), std::string::npos) << unsaved;
    WOIsoSurface* firstUnsaved = view->currentIsoSurface;
    (void)generated(0.305f, 2);
    EXPECT_NE(view->currentIsoSurface, firstUnsaved);
    EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 1);
}

// Levels 0.25, 0.375 and 0.5 of the ramp; the animation walks down from the highest, so after
// the start it shows 0.375, 0.25, then 0.5 again, one each 101 ms.
TEST_F(VuTovkLab, CachedLevelsAnimateDownwardsAndSwapWithTheAlternate)
{
    useRampAlongX();
    view->currentScenario = 2;
    view->currentField = 2;
    const std::string out = test::captured([&] { view->generateIsoSurfaceCache(0.25f, 0.5f, 0.125f, 2); });
    for (const char* level : {"0.25", "0.375", "0.5"})
        EXPECT_NE(out.find(std::string("Generating isoSurface for ") + level + "\nWOIsoSurface Constructor"),
                  std::string::npos)
            << level << " in\n" << out;
    EXPECT_NE(out.find("Time to generate isosurface cache"), std::string::npos);
    WOIsoSurface* const highest = view->currentIsoSurface;
    ASSERT_NE(highest, nullptr);
    const auto surfaceAt = [&](float level) {
        (void)test::captured([&] { view->generateIsoSurface(level, 2); });
        return view->currentIsoSurface;
    };
    WOIsoSurface* const middle = surfaceAt(0.375f);
    WOIsoSurface* const lowest = surfaceAt(0.25f);
    ASSERT_EQ(surfaceAt(0.5f), highest) << "all three come from the cache";

    view->startIsoSurfaceAnimation();
    EXPECT_FALSE(view->getWorldContainer()->contains(highest));
    for (WOIsoSurface* expected : {middle, lowest, highest})
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(110));
        (void)test::captured([&] { view->updateWorld(); });
        EXPECT_EQ(view->currentIsoSurface, expected);
        EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 1);
    }
    view->stopIsoSurfaceAnimation();
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    (void)test::captured([&] { view->updateWorld(); });
    EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 0);

    // With nothing held aside the swap hides the shown surface; a second swap shows it again.
    view->getWorldContainer()->push_back(highest);
    view->swapAlternateIsoSurface();
    EXPECT_EQ(view->currentIsoSurface, nullptr);
    EXPECT_EQ(isoSurfacesIn(*view->getWorldContainer()), 0);
    view->swapAlternateIsoSurface();
    EXPECT_EQ(view->currentIsoSurface, highest);
    EXPECT_TRUE(view->getWorldContainer()->contains(highest));
}

// "currentIso.txt" holds the vertex count, the vertices, the index count and the indices: V + I + 2
// lines for the welded plane of 3 x 3 points and 8 triangles. A file that cannot be written says so.
TEST_F(VuTovkLab, CurrentIsoSurfaceIsWrittenOnlyWhenOneIsShownAndAFailedWriteSaysSo)
{
    const std::string none = test::captured([&] { view->writeCurrentIso(); });
    EXPECT_NE(none.find("WARNING: "), std::string::npos) << none;
    EXPECT_FALSE(std::filesystem::exists("currentIso.txt"));

    useRampAlongX();
    (void)generated(0.305f, 2);
    // A folder in the file's place cannot be written, whoever runs the program.
    std::filesystem::create_directory("currentIso.txt");
    const std::string refused = test::captured([&] { view->writeCurrentIso(); });
    EXPECT_EQ(refused, "ERROR: \"currentIso.txt\" could not be written\n");
    std::filesystem::remove("currentIso.txt");

    (void)test::captured([&] { view->writeCurrentIso(); });
    const std::vector<std::string> lines = linesOf("currentIso.txt");
    ASSERT_EQ(lines.size(), 9u + 24u + 2u);
    EXPECT_EQ(lines[0], "9");
    EXPECT_EQ(lines[10], "24");
}

TEST_F(VuTovkLab, SurfaceKeysChangeAndReportTheDisplaySettings)
{
    useRampAlongX();
    (void)generated(0.305f, 2);
    WOIsoSurface* surface = view->currentIsoSurface;
    ASSERT_NE(surface, nullptr);
    const MGLIsoSurface* model = surface->getIsoSurfaceModel();
    ASSERT_NE(model, nullptr);
    const auto press = [&](SDL_Keycode key) {
        SDL_KeyboardEvent event{};
        event.keysym.sym = key;
        return test::captured([&] { surface->onKeyDown(event); });
    };
    EXPECT_EQ(press(SDLK_r), "IsoSurface Normal Vector Ratio is: 1/1\n") << "1 - 1 becomes 1";
    EXPECT_EQ(press(SDLK_t), "IsoSurface Normal Vector Ratio is: 1/2\n");
    EXPECT_EQ(press(SDLK_e), "IsoSurface Normal Rendering is: 1\nToggle Render Normals\n");
    EXPECT_EQ(press(SDLK_f), "Normal Magnitude Scalar is 1.1\n");
    EXPECT_EQ(press(SDLK_g), "Normal Magnitude Scalar is 1\n");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(press(SDLK_w), "Toggle Render Mode\n");
    EXPECT_EQ(model->renderMode, 4 % 3);
    EXPECT_EQ(press(SDLK_q), "");
}

TEST(MGLIsoSurfaceDeathTest, NullMeshEndsTheProgram)
{
    const auto buildWithoutMesh = [] {
        std::fflush(stdout);
        ::dup2(STDERR_FILENO, STDOUT_FILENO); // the death test reads standard error
        (void)new MGLIsoSurface(nullptr, nullptr);
    };
    EXPECT_EXIT(buildWithoutMesh(), ::testing::ExitedWithCode(255),
                "ERROR: MGLIsoSurface was passed NULL mesh. Press Key to Exit");
}

TEST_F(VuTovkLab, ScenarioIndexesOutsideTheTableOnlyBecomeCurrent)
{
    for (const int index : {10, -2})
    {
        EXPECT_TRUE(view->setScenario(index));
        EXPECT_EQ(view->currentScenario, index);
        EXPECT_EQ(view->deckName, "temp");
        EXPECT_TRUE(view->outputFilePath.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
    EXPECT_TRUE(view->setScenario(0));
    EXPECT_EQ(view->deckName, "scenario0");
    EXPECT_EQ(view->outputFilePath, "./scratch/normal.out");
}

} // namespace
} // namespace Kelm
