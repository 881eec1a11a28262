#include "camera/Camera.h"
#include "core/KelmTestSupport.h"
#include "gui/ImGuiTestSupport.h"
#include "gui/KelmImGui_FileDialog.h"
#include "gui/WOImGuiOrtho.h"
#include "gui/WOImGuiVarlo.h"
#include "gui/WOImGuiVuGS.h"
#include "lab/FenwaveLibrary.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::HeadlessImGui;

std::string captured(const std::function<void()>& step)
{
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
}

ImGuiID idIn(ImGuiID seed, const char* label) { return ImHashStr(label, 0, seed); }

// A windowless view in a scratch directory, and a GUI without a screen that draws its windows.
class AppWindows : public test::InScratchWorkDirectory
{
protected:
    AppWindows() : InScratchWorkDirectory("varlo_windows") {}

    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        view = test::newWindowlessVuTovk({});
        gui = std::make_unique<HeadlessImGui>();
    }
    void TearDown() override
    {
        gui.reset();
        view.reset();
        FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
        InScratchWorkDirectory::TearDown();
    }

    // The window's framed lines from the top are searched for the item; false when it is on none.
    bool click(const char* windowName, ImGuiID id, int lines = 24)
    {
        const ImGuiWindow* window = HeadlessImGui::window(windowName);
        if (window == nullptr)
            return false;
        for (int line = 0; line < lines; ++line)
            if (const auto place = gui->findOnLine(window, HeadlessImGui::framedLineCentre(window, line).y, id))
            {
                gui->click(*place);
                gui->pause();
                return true;
            }
        return false;
    }
    // A button or field drawn straight in the window.
    bool click(const char* windowName, const char* label)
    {
        return click(windowName, HeadlessImGui::itemId(HeadlessImGui::window(windowName), label));
    }

    test::VuTovkPtr view;
    std::unique_ptr<HeadlessImGui> gui;
};

TEST_F(AppWindows, LabWindowButtonsReachTheirOperations)
{
    GLViewVuTovk& v = *view;
    WOImGuiVarlo& lab = *v.varloWindow;
    gui->draw = [&] { lab.drawImGui_for_this_frame(); };
    gui->frame();
    ASSERT_NE(HeadlessImGui::window("Varlo"), nullptr);

    // "Glideslope With 777" is item 8 of the scenario list.
    lab.scenarioChoice = 8;
    ASSERT_TRUE(click("Varlo", "Init"));
    EXPECT_EQ(v.currentScenario, 8);
    EXPECT_TRUE(std::filesystem::exists("glideslopewith777.flt"));

    // The steps that find nothing to read say so.
    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    std::string out = captured([&] { ASSERT_TRUE(click("Varlo", "Generate Output (optional)")); });
    EXPECT_NE(out.find("Error in GetProgress!"), std::string::npos) << out;
    out = captured([&] { ASSERT_TRUE(click("Varlo", "Parse Output")); });
    EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;
    out = captured([&] { ASSERT_TRUE(click("Varlo", "Parse CDI")); });
    EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;

    // A grid of 11 points a side, 100 ft apart, all zero: its surface is quick and empty.
    v.sampleGridX = v.sampleGridY = v.sampleGridZ = {0, 1000, 100};
    v.fieldGrid.assign(11, std::vector<std::vector<FieldSample>>(11, std::vector<FieldSample>(11, FieldSample{})));
    out = captured([&] { ASSERT_TRUE(click("Varlo", "Generate Single Isosurface")); });
    EXPECT_NE(out.find("Isosurface loaded for 1e-05"), std::string::npos) << out;
    ASSERT_NE(v.currentIsoSurface, nullptr);
    // A start past the stop makes no level.
    lab.cacheStart = 3e-5f;
    out = captured([&] { ASSERT_TRUE(click("Varlo", "Generate Isosurface Cache")); });
    EXPECT_NE(out.find("Time to generate isosurface cache"), std::string::npos) << out;
    EXPECT_EQ(out.find("Generating isoSurface for"), std::string::npos) << out;

    ASSERT_TRUE(click("Varlo", "Animate Isosurface Cache"));
    EXPECT_TRUE(v.isoSurfaceCache.isAnimating());
    ASSERT_TRUE(click("Varlo", "Stop Animation"));
    EXPECT_FALSE(v.isoSurfaceCache.isAnimating());

    WOIsoSurface* shown = v.currentIsoSurface;
    ASSERT_TRUE(click("Varlo", "Save/Toggle"));
    EXPECT_EQ(v.alternateIsoSurface, shown);
    EXPECT_EQ(v.currentIsoSurface, nullptr);
    out = captured([&] { ASSERT_TRUE(click("Varlo", "Export")); });
    EXPECT_NE(out.find("WARNING: no isosurface is shown"), std::string::npos) << out;

    // |3 - 1| in every value after two parses.
    const FieldGrid ones(1, std::vector<std::vector<FieldSample>>(1, {FieldSample{1, 1, 1, 1}}));
    const FieldGrid threes(1, std::vector<std::vector<FieldSample>>(1, {FieldSample{3, 3, 3, 3}}));
    v.parsedFieldGrids = {ones, threes};
    ASSERT_TRUE(click("Varlo", "Change Detection"));
    EXPECT_EQ(v.fieldGrid, FieldGrid(1, std::vector<std::vector<FieldSample>>(1, {FieldSample{2, 2, 2, 2}})));

    // The field choice reaches the view with the next frame's update.
    lab.fieldChoice = 3;
    (void)captured([&] { v.updateWorld(); });
    EXPECT_EQ(v.currentField, 3);
}

TEST(GlideSlopeWindow, DistanceStepsAndTheOrbit)
{
    struct StepCase
    {
        double distance;
        double step;
    };
    // Above a hundredth of 1 the step is its whole part; below, 1.
    for (const StepCase& c : {StepCase{250, 2}, StepCase{100, 1}, StepCase{99, 1}, StepCase{1999.9, 19}})
        EXPECT_EQ(WOImGuiVuGS::distanceStep(c.distance), c.step) << c.distance;

    // 100 (cos 10°, 0, sin 10°) = (98.4808, 0, 17.3648); azimuth 90 swings it onto +y, around the
    // point (5, 6, 7).
    EXPECT_NEAR(WOImGuiVuGS::orbitPosition(0, 10, 100, 0, 0, 0).x, 98.4808f, 1e-3f);
    EXPECT_NEAR(WOImGuiVuGS::orbitPosition(0, 10, 100, 0, 0, 0).y, 0, 1e-4f);
    EXPECT_NEAR(WOImGuiVuGS::orbitPosition(0, 10, 100, 0, 0, 0).z, 17.3648f, 1e-3f);
    const Vector turned = WOImGuiVuGS::orbitPosition(90, 10, 100, 5, 6, 7);
    EXPECT_NEAR(turned.x, 5, 1e-3f);
    EXPECT_NEAR(turned.y, 98.4808f + 6, 1e-3f);
    EXPECT_NEAR(turned.z, 17.3648f + 7, 1e-3f);
}

TEST_F(AppWindows, GlideSlopeWindowSteersTheCameraTerrainAndDrawing)
{
    GLViewVuTovk& v = *view;
    (void)captured([&] { v.VuGSInit(); });
    WOImGuiVuGS& window = *v.vugsWindow;
    gui->draw = [&] { window.drawImGui_for_this_frame(); };
    gui->frame();
    ImGuiWindow* vugs = HeadlessImGui::window("VuGS");
    ASSERT_NE(vugs, nullptr);
    // Room for every header opened.
    ImGui::SetWindowSize("VuGS", ImVec2(600, 780));
    const ImGuiID tabs = idIn(vugs->ID, "tabs");
    const ImGuiID terrainTab = idIn(tabs, "Terrain");
    const ImGuiID dxfTab = idIn(tabs, "DXF Plotter");
    const auto openHeaders = [&](ImGuiID tab, std::initializer_list<const char*> headers) {
        for (const char* header : headers)
            vugs->StateStorage.SetInt(idIn(tab, header), 1);
        gui->frame();
    };
    openHeaders(terrainTab, {"Visibility", "Camera", "Terrain"});

    // The orbit of azimuth 0, elevation 10 and distance 100 looks at the origin from 100 (cos 10°, 0, sin 10°).
    window.cameraControl = true;
    gui->frame();
    const Camera& camera = *v.getCamera();
    EXPECT_NEAR(camera.getPosition().x, 98.48f, 0.01f);
    EXPECT_NEAR(camera.getPosition().y, 0, 0.01f);
    EXPECT_NEAR(camera.getPosition().z, 17.36f, 0.01f);
    EXPECT_NEAR(camera.getLookDirection().x, -0.98481f, 1e-4f);
    EXPECT_NEAR(camera.getLookDirection().z, -0.17365f, 1e-4f);
    window.cameraControl = false;

    ASSERT_TRUE(click("VuGS", idIn(terrainTab, "Scale Antenna With Distance")));
    EXPECT_TRUE(v.scalesAntennaWithDistance());

    // Moving the slider rebuilds the terrain at the new scale.
    GLViewVuTovk::TerrainRows rows = {{{0, -20, 1}, {10, -20, 1}}, {{0, 10, 1}, {10, 10, 1}}};
    (void)captured([&] { v.setTerrain3D(rows); });
    const WO* before = v.terrain;
    (void)captured([&] { ASSERT_TRUE(click("VuGS", idIn(terrainTab, "Exaggerate Z"))); });
    EXPECT_NE(v.terrainHeightScale, 1.0f);
    ASSERT_NE(v.terrain, before);
    const auto& vertices = v.terrain->getModel()->getModelDataShared()->getMeshes().at(0)->getMeshDataShared()
                               ->getGenerator()->vertices;
    EXPECT_FLOAT_EQ(vertices.at(0).z, 1 * v.terrainHeightScale);

    // The DXF plotter: its tab, the reference point, the extraction grid, export and the browser.
    ASSERT_TRUE(click("VuGS", dxfTab, 2));
    openHeaders(dxfTab, {"Plot", "Reference", "Extract", "Layers"});
    ASSERT_TRUE(click("VuGS", idIn(dxfTab, "X")));
    gui->type("12.5");
    EXPECT_EQ(v.referenceOrigin, Vector(12.5f, 0, 0));
    EXPECT_NE(v.referenceMarker, nullptr);

    ASSERT_TRUE(click("VuGS", idIn(idIn(dxfTab, "Cuts"), "+")));
    EXPECT_EQ(window.cuts, 1);
    EXPECT_NE(v.extractionGrid, nullptr);
    const std::string refused = captured([&] { ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Extract Data"))); });
    EXPECT_NE(refused.find("ERROR: Extract Data needs cuts and samples above 0, not 1 and 0"), std::string::npos)
        << refused;
    EXPECT_EQ(v.extractCuts, 1);
    EXPECT_EQ(v.referenceOrigin, Vector(12.5f, 0, 0));
    EXPECT_EQ(window.extractStatus + "\n", refused) << "the window shows what the console was told";

    // A count past the limit is refused where it is typed; the one before it stays.
    const WO* grid = v.extractionGrid;
    const std::string tooMany = captured([&] {
        ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Cuts")));
        gui->type("1001");
    });
    EXPECT_EQ(window.cuts, 1);
    EXPECT_EQ(v.extractionGrid, grid) << "no grid of 1001 cuts";
    EXPECT_EQ(tooMany, "ERROR: Cuts 1001 is refused: at most 1000 cuts and 1000 samples are extracted\n");
    EXPECT_EQ(window.extractStatus + "\n", tooMany);
    // The limit itself is taken: a box of 1000 by 2 cells of 1 ft with no drawing in it has no
    // height to give, and says so instead of writing the empty value everywhere.
    window.extractMaxX = 1000;
    window.extractMaxY = 2;
    window.samples = 2;
    (void)captured([&] {
        // Another field first, so that the count's field is entered afresh with its text selected.
        ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Min X")));
        ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Cuts")));
        gui->type("1000");
    });
    EXPECT_EQ(window.cuts, 1000);
    const std::string empty = captured([&] { ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Extract Data"))); });
    EXPECT_EQ(empty, "ERROR: no visible point of the drawing lies inside the extraction box; nothing is written\n");
    EXPECT_EQ(window.extractStatus + "\n", empty);
    EXPECT_FALSE(std::filesystem::exists("out_results.csv"));

    // The browser is the window's own and stays open from one frame to the next, beside the
    // engine's file dialog, which shows its idle browser of the same title every frame.
    KelmImGui_FileDialog dialog;
    gui->draw = [&] {
        window.drawImGui_for_this_frame();
        dialog.update_after_ImGui_end_is_called();
    };
    std::ofstream("site.dxf") << "0\nEOF\n";
    ASSERT_EQ(HeadlessImGui::topPopup(), nullptr);
    ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Open File")));
    gui->frames(2);
    ImGuiWindow* browser = HeadlessImGui::topPopup();
    ASSERT_NE(browser, nullptr) << "the browser is open";
    const ImGuiWindow* listing = HeadlessImGui::childWindow(browser, "##entries");
    ASSERT_NE(listing, nullptr);
    // The working directory's folders and DXF files after "..", each once.
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_directory())
            folders.push_back(entry.path().filename().string() + "/");
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> listed = {".."};
    listed.insert(listed.end(), folders.begin(), folders.end());
    listed.push_back("site.dxf");
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(gui->hoveredAt(HeadlessImGui::rowCentre(listing, static_cast<int>(i))),
                  HeadlessImGui::itemId(listing, listed[i]))
            << listed[i];
    EXPECT_EQ(gui->hoveredAt(HeadlessImGui::rowCentre(listing, static_cast<int>(listed.size()))), 0u) << "listed once";
    // A drawing saved while the browser is open is listed in the next frame.
    std::ofstream("survey.dxf") << "0\nEOF\n";
    gui->frame();
    EXPECT_EQ(gui->hoveredAt(HeadlessImGui::rowCentre(listing, static_cast<int>(listed.size()))),
              HeadlessImGui::itemId(listing, "survey.dxf"));
}

// LWPOLYLINE entities at height 5, one per layer given, inside extents of 0 to 100.
std::string layeredDrawing(std::initializer_list<const char*> layers)
{
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n0\n20\n0\n30\n0\n9\n$EXTMAX\n10\n100\n20\n100\n30\n100\n"
                       "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const char* layer : layers)
        text += std::string("0\nLWPOLYLINE\n100\nAcDbEntity\n8\n") + layer +
                "\n100\nAcDbPolyline\n90\n2\n38\n5\n10\n1\n20\n1\n10\n2\n20\n2\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

TEST_F(AppWindows, LayerSwitchesHideTheLinesOfEveryDrawingRead)
{
    GLViewVuTovk& v = *view;
    (void)captured([&] { v.VuGSInit(); });
    std::ofstream("layers.dxf") << layeredDrawing({"Contours", "Buildings", "Contours"});
    std::ofstream("roads.dxf") << layeredDrawing({"Roads", "Contours"});
    (void)captured([&] { v.readDxfFile("layers.dxf"); });
    ASSERT_EQ(v.dxfPolylineWOs.size(), 3u);
    // A second drawing adds its lines; those of the first are made again, not doubled.
    (void)captured([&] { v.readDxfFile("roads.dxf"); });
    ASSERT_EQ(v.dxfPolylineWOs.size(), 5u);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < v.getWorldContainer()->size(); ++i)
        for (const WO* line : v.dxfPolylineWOs)
            lines += v.getWorldContainer()->at(i) == line;
    EXPECT_EQ(lines, 5u);

    WOImGuiVuGS& window = *v.vugsWindow;
    gui->draw = [&] { window.drawImGui_for_this_frame(); };
    gui->frame();
    ImGuiWindow* vugs = HeadlessImGui::window("VuGS");
    ImGui::SetWindowSize("VuGS", ImVec2(600, 780));
    const ImGuiID dxfTab = idIn(idIn(vugs->ID, "tabs"), "DXF Plotter");
    ASSERT_TRUE(click("VuGS", dxfTab, 2));
    vugs->StateStorage.SetInt(idIn(dxfTab, "Layers"), 1);
    gui->frame();
    // In name order: Buildings 0 (entity 1), Contours 1 (entities 0, 2 and 4), Roads 2 (entity 3).
    const auto shown = [&] {
        std::vector<bool> flags;
        for (const WO* line : v.dxfPolylineWOs)
            flags.push_back(line->isVisible);
        return flags;
    };
    ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Contours")));
    EXPECT_EQ(v.dxfDrawing.dxfLayerVisible, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true, false}));
    ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Roads")));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false, false}));
    ASSERT_TRUE(click("VuGS", idIn(dxfTab, "Contours")));
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(AppWindows, OrthographicWindowShowsTheCursorText)
{
    WOImGuiOrtho& ortho = *view->orthoWindow;
    ortho.cursorText = "Cursor Position: 12 -34";
    gui->draw = [&] { ortho.drawImGui_for_this_frame(); };
    gui->frames(2);
    const ImGuiWindow* window = HeadlessImGui::window("Cursor Position");
    ASSERT_NE(window, nullptr);
    // One line of text as wide as the text.
    EXPECT_FLOAT_EQ(window->ContentSize.x, ImGui::CalcTextSize("Cursor Position: 12 -34").x);
}

} // namespace
} // namespace Kelm
