/*
 * Tests GLViewVuTovk and ViewGridLayout: which switch values build the scene, the construction
 * defaults, model-type switching between the per-type world lists, editor and main focus, setters
 * that find no object, deferred deletion, camera keys, the window event filter, grid layouts,
 * cursor text, camera basis repair, line objects that setters replace, unit grids, the reference
 * marker, and the full scene's lists and first sort. Most tests use a windowless view, some filled
 * by buildStandInScene; one needs a real window. Printed output is captured through the capture
 * helper and often compared exactly, so the wording and order of the view's messages matter.
 */
#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gui/WOImGuiOrtho.h"
#include "model/IndexedGeometry.h"
#include "model/MGLGridLinesRegular2D.h"
#include "model/MGLPrimitiveShape.h"
#include "model/MGLQuad.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOAntennaVOR.h"
#include "scene/WOLight.h"
#include "scene/WOOperatorMotionSpecifierTimeConstrained.h"
#include "view/VuTovkTestSupport.h"
#include "view/ViewGridLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cmath>
#include <string>
#include <vector>

using Kelm::GLViewVuTovk;
using Kelm::Mat4;
using Kelm::Vector;
using Kelm::WO;
using Kelm::test::buildStandInScene;
using Kelm::test::newWindowlessVuTovk;

namespace
{

// The look column of a display matrix turned by -90 degrees about z points along -y.
bool turnedByMinusQuarterAboutZ(const Mat4& m)
{
    // Column 0 is the look vector and column 1 the left vector; a -90 degree turn about z takes
    // look (1, 0, 0) to (0, -1, 0) and left (0, 1, 0) to (1, 0, 0), which is what these three
    // entries test.
    return std::abs(m.at(0, 0)) < 1e-6f && std::abs(m.at(0, 1) + 1) < 1e-6f && std::abs(m.at(1, 0) - 1) < 1e-6f;
}

// A scene member of the view as a plain world object, whatever its kind.
template <auto Member> WO* member(GLViewVuTovk& v) { return v.*Member; }

// Returns everything the step printed to stdout.
std::string capture(const std::function<void()>& step)
{
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(VuTovkViewTest, OnlyTheSwitchValueOneBuildsTheScene)
{
    // Only the exact text 1 builds the scene; a trailing space, a leading zero, true and an empty
    // value all leave the world empty.
    for (const std::string value : {"1 ", "01", "true", ""})
    {
        auto view = newWindowlessVuTovk({"{vutovk=" + value + "}", "{varlo=" + value + "}"});
        EXPECT_EQ(view->getWorldContainer()->size(), 0u) << "'" << value << "'";
        EXPECT_NE(view->guiRoot, nullptr) << "windowless, the GUI object waits outside the list for a root";
        EXPECT_EQ(view->ground, nullptr);
        EXPECT_EQ(view->motionOperator, nullptr);
        EXPECT_FALSE(view->varloMode);
    }
    std::string printed;
    auto plain = newWindowlessVuTovk({}, &printed);
    EXPECT_EQ(plain->getWorldContainer()->size(), 0u) << "no switch: only the GUI root";
    EXPECT_NE(plain->guiRoot, nullptr);
    const auto at = [&](const char* line) { return printed.find(line); };
    // A missing line gives npos, the largest size_t, so a missing earlier line also makes its
    // EXPECT_LT below fail.
    ASSERT_NE(at("Gonna init here...\n"), std::string::npos) << printed;
    EXPECT_LT(at("Entering onCreate\n"), at("Changing camera mode.\n"));
    EXPECT_LT(at("Changing camera mode.\n"), at("Leaving onCreate\n"));
    EXPECT_LT(at("Leaving onCreate\n"), at("Gonna init here...\n"));

    auto full = newWindowlessVuTovk({"{vutovk=1}", "{varlo=1}"});
    EXPECT_TRUE(full->varloMode);
    ASSERT_NE(full->ground, nullptr);
    EXPECT_EQ(full->ground->getLabel(), "Ground");
    EXPECT_FALSE(full->editorGround->isVisible);
    EXPECT_FALSE(full->imagePlane->isVisible);
    EXPECT_NE(full->motionOperator, nullptr);
    EXPECT_EQ(full->motionOperator->getDurationMs(), 5000u);
    ASSERT_NE(full->light, nullptr);
    EXPECT_EQ(full->light->getLabel(), "Light");
    // In the VOR list the light, sky box and ground come first, in that order.
    EXPECT_EQ(full->vorLst->getIndexOfWO(full->light), 0);
    EXPECT_EQ(full->vorLst->getIndexOfWO(full->skyBox), 1);
    EXPECT_EQ(full->vorLst->getIndexOfWO(full->ground), 2);
    const auto* sun = dynamic_cast<const Kelm::WOLight*>(full->light);
    ASSERT_NE(sun, nullptr);
    EXPECT_FALSE(sun->isPositionalLight()) << "a distant light along its look direction";
    EXPECT_EQ(sun->getAmbientColor().r, 1.0f);
    ASSERT_NE(full->runway, nullptr);
    EXPECT_FALSE(full->runway->getModel()->writeDepth);
    // The road's box is 375 x 10 x 0.5: the threshold at the origin and the top on the ground.
    EXPECT_EQ(full->runway->getPosition(), Vector(-187.5f, 0, -0.25f));
    EXPECT_TRUE(full->runway->getModel()->getModelDataShared()->getMeshes().at(0)->getSkin().isShowingNormals());
    // The runway belongs to the localizer, glide slope and DME P lists but not to the VOR or DME N
    // lists.
    EXPECT_TRUE(full->locLst->contains(full->runway) && full->gsLst->contains(full->runway) &&
                full->dmePLst->contains(full->runway));
    EXPECT_FALSE(full->vorLst->contains(full->runway) || full->dmeNLst->contains(full->runway));
}

TEST(VuTovkViewTest, ConstructionDefaults)
{
    auto view = newWindowlessVuTovk({});
    const GLViewVuTovk& v = *view;
    EXPECT_EQ(v.deckName, "temp");
    EXPECT_EQ(v.sweepReflectionLimit, 6);
    EXPECT_TRUE(v.unobstructedRaysVisible && v.flightPathVisible);
    EXPECT_EQ(v.orthoCameraPosition, Vector(0, 0, 2000));
    EXPECT_EQ(v.terrainHeightScale, 1);
    EXPECT_EQ(v.sampleGridX, (std::array<double, 3>{-10500, -7500, 100}));
    EXPECT_EQ(v.sampleGridY, (std::array<double, 3>{-1500, 1500, 100}));
    EXPECT_EQ(v.sampleGridZ, (std::array<double, 3>{1, 3001, 100}));
    EXPECT_EQ(v.mainCameraPosition, Vector(15, 15, 10)) << "set by the scene build";
    // Columns: look, left, normal (the camera's up).
    const auto column = [](const Mat4& m, int c) { return Vector(m.at(c, 0), m.at(c, 1), m.at(c, 2)); };
    const auto near = [](const Vector& a, const Vector& b) { return (a - b).magnitude() < 1e-6f; };
    // The editor and orthographic cameras both look straight down; the editor's up is +x and the
    // orthographic camera's is +y.
    EXPECT_TRUE(near(column(v.editorCameraOrientation, 0), Vector(0, 0, -1)));
    EXPECT_TRUE(near(column(v.editorCameraOrientation, 2), Vector(1, 0, 0)));
    EXPECT_TRUE(near(column(v.orthoCameraOrientation, 0), Vector(0, 0, -1)));
    EXPECT_TRUE(near(column(v.orthoCameraOrientation, 2), Vector(0, 1, 0)));
}

TEST(VuTovkViewTest, ModelTypeSwitchesListsAndFrames)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    buildStandInScene(v);
    WO* ribbon = Kelm::test::labelled("ribbon");
    v.getWorldContainer()->push_back(ribbon);
    // Registering the ribbon as a flight-path ribbon lets toggleFlightPathVisibility and
    // setModelType act on it.
    v.flightPathRibbons.push_back(ribbon);

    // Each row gives the type string, the model type expected afterwards, the exact printed text,
    // whether the axes end up turned, one object that must be shown and one that must be hidden,
    // or null for none.
    struct Row
    {
        const char* type;
        int modelType;
        std::string printed;
        bool turned;
        WO* (*shown)(GLViewVuTovk&);
        WO* (*hidden)(GLViewVuTovk&);
    };
    // The rows run in order on one view, so each "Switching from" names the previous row's type:
    // vor starts from 0, glideslope from 2, and so on.
    const std::vector<Row> rows = {
        {"vor", 2, "Switching from: 0 to type: vor\n", true, &member<&GLViewVuTovk::vorAntenna>, &member<&GLViewVuTovk::locCourseArray>},
        {"glideslope", 1, "Switching from: 2 to type: glideslope\n", false, &member<&GLViewVuTovk::gsArray>,
         &member<&GLViewVuTovk::vorAntenna>},
        {"dmep", 3, "Switching from: 1 to type: dmep\nGLViewVuTovk::setModelType to DME P...\n", true,
         &member<&GLViewVuTovk::dmeAntenna>, &member<&GLViewVuTovk::gsArray>},
        {"dmen", 4, "Switching from: 3 to type: dmen\nGLViewVuTovk::setModelType to DME N...\n", true,
         &member<&GLViewVuTovk::dmeAntenna>, &member<&GLViewVuTovk::locClearanceArray>},
        {"localizer", 0, "Switching from: 4 to type: localizer\n", false, &member<&GLViewVuTovk::locClearanceArray>,
         &member<&GLViewVuTovk::dmeAntenna>},
        // An unknown type keeps the type and shows every model type's objects.
        {"DME P", 0, "Switching from: 0 to type: DME P\nError: Invalid Model Type.\n", false,
         &member<&GLViewVuTovk::vorAntenna>, nullptr},
    };
    for (const Row& row : rows)
    {
        // Hiding the ribbons first shows that setModelType makes them visible again.
        v.toggleFlightPathVisibility();
        ASSERT_FALSE(ribbon->isVisible);
        EXPECT_EQ(capture([&] { v.setModelType(row.type); }), row.printed);
        EXPECT_EQ(v.modelType, row.modelType) << row.type;
        EXPECT_TRUE(row.shown(v)->isVisible) << row.type;
        if (row.hidden != nullptr)
        {
            EXPECT_FALSE(row.hidden(v)->isVisible) << row.type;
        }
        // The runway is hidden only for VOR (2) and DME N (4), the two lists that do not hold it.
        EXPECT_TRUE(v.runway->isVisible == (row.modelType != 2 && row.modelType != 4)) << row.type;
        EXPECT_TRUE(v.ground->isVisible && v.worldGrid->isVisible) << row.type;
        // setModelType turns both axes for vor, dmep and dmen alike.
        EXPECT_EQ(turnedByMinusQuarterAboutZ(v.thresholdAxes->getDisplayMatrix()), row.turned) << row.type;
        EXPECT_EQ(turnedByMinusQuarterAboutZ(v.editorAxes->getDisplayMatrix()), row.turned) << row.type;
        EXPECT_TRUE(v.flightPathVisible && ribbon->isVisible) << row.type << ": ribbons shown again";
    }
    // After the unknown type, the objects of every model type are visible together.
    EXPECT_TRUE(v.locCourseArray->isVisible && v.gsArray->isVisible && v.dmeAntenna->isVisible);
}

TEST(VuTovkViewTest, EditorFrameTurnsForVorAndDmeNOnly)
{
    auto view = newWindowlessVuTovk({});
    buildStandInScene(*view);
    // Unlike setModelType, the editor mode leaves the frame unturned for dmep.
    const struct
    {
        const char* mode;
        bool turned;
        const char* axisLine;
    } rows[] = {{"dmep", false, "Editor X axis"}, {"dmen", true, "Editor Y axis"}, {"vor", true, "Editor Y axis"},
                {"localizer", false, "Editor X axis"}};
    for (const auto& row : rows)
    {
        const std::string out = capture([&] { view->setEditorScattererMode(row.mode); });
        // When turned, the editor's Y axis is the one printed as pointing along global x.
        EXPECT_EQ(out, std::string("Switching editor coordinate frame to: '") + row.mode + "'...\n" + row.axisLine +
                           " now points along global (1,0,0)...\n");
        EXPECT_EQ(turnedByMinusQuarterAboutZ(view->editorAxes->getDisplayMatrix()), row.turned) << row.mode;
        // The threshold axes are never turned by the editor mode.
        EXPECT_FALSE(turnedByMinusQuarterAboutZ(view->thresholdAxes->getDisplayMatrix()));
    }
}

TEST(VuTovkViewTest, ImagePlaneOriginAndScale)
{
    auto view = newWindowlessVuTovk({});
    buildStandInScene(*view);
    // A quarter turn about z carries the origin (100, 0, 0) to (0, 100, 0), which is where the
    // plane is expected.
    view->setPlaneOrigin(Vector(100, 0, 0), 1.5707964f);
    const Vector p = view->imagePlane->getPosition();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 100, 1e-4);
    EXPECT_EQ(p.z, 0);
    const Mat4& turn = view->imagePlane->getDisplayMatrix();
    EXPECT_NEAR(turn.at(0, 1), 1, 1e-6) << "look along +y: a quarter turn";
    view->setPlaneScale(Vector(200, 50, 1));
    // The x and y scales count in hundreds, 200 giving 2 and 50 giving 0.5, while z stays 1.
    EXPECT_EQ(view->imagePlane->getModel()->getScale(), Vector(2, 0.5f, 1));
}

TEST(VuTovkViewTest, FocusSwapsCameraPosesAndShownObjects)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    buildStandInScene(v);
    Kelm::Camera& cam = *v.getCamera();
    v.onMainGainFocus();
    // Main focus acts only when editor focus is set.
    EXPECT_FALSE(v.editorFocus) << "main focus without editor focus does nothing";

    cam.setPosition(Vector(1, 2, 3));
    v.motionOperator->startMotion();
    // Gaining editor focus saves the main camera position, stops the motion operator, moves the
    // camera to (0, 0, 10) looking down and switches to the editor objects.
    v.onEditorGainFocus();
    EXPECT_TRUE(v.editorFocus);
    EXPECT_FALSE(v.motionOperator->isMotionActive());
    EXPECT_EQ(v.mainCameraPosition, Vector(1, 2, 3));
    EXPECT_EQ(cam.getPosition(), Vector(0, 0, 10));
    EXPECT_NEAR(cam.getLookDirection().z, -1, 1e-6) << "the editor camera looks down";
    EXPECT_TRUE(v.editorAxes->isVisible && v.ground->isVisible && v.editorGround->isVisible);
    EXPECT_FALSE(v.runway->isVisible || v.locCourseArray->isVisible || v.imagePlane->isVisible);
    EXPECT_FALSE(v.flightPathVisible);

    cam.setPosition(Vector(7, 7, 7));
    v.onEditorGainFocus();
    // Once in editor focus, the call saves nothing more, so the main position stays (1, 2, 3).
    EXPECT_EQ(v.mainCameraPosition, Vector(1, 2, 3)) << "a second call saves nothing";

    // Going back saves the editor camera position and restores the main one, then shows the list
    // of the current model type.
    v.onMainGainFocus();
    EXPECT_FALSE(v.editorFocus);
    EXPECT_EQ(v.editorCameraPosition, Vector(7, 7, 7));
    EXPECT_EQ(cam.getPosition(), Vector(1, 2, 3));
    EXPECT_TRUE(v.locCourseArray->isVisible && v.runway->isVisible) << "model type 0 shows the localizer list";
    EXPECT_FALSE(v.vorAntenna->isVisible || v.editorAxes->isVisible);
}

// A setter whose object the scene lacks says so and changes nothing.
TEST(VuTovkViewTest, SettersWithoutTheirObjectsWarnAndChangeNothing)
{
    // With no scene built, each setter prints one warning line naming what is missing and returns
    // early.
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    const Vector cameraBefore = v.getCamera()->getPosition();
    const struct
    {
        std::function<void()> call;
        const char* warning;
    } rows[] = {
        {[&] { v.setModelType("vor"); }, "WARNING: setModelType: no threshold axes in this scene\n"},
        {[&] { v.setEditorScattererMode("vor"); }, "WARNING: setEditorScattererMode: no editor axes in this scene\n"},
        {[&] { v.setPlaneOrigin(Vector(1, 2, 3), 1); }, "WARNING: setPlaneOrigin: no image plane in this scene\n"},
        {[&] { v.setPlaneScale(Vector(1, 2, 3)); }, "WARNING: setPlaneScale: no image plane in this scene\n"},
        {[&] { v.onEditorGainFocus(); }, "WARNING: onEditorGainFocus: no ground in this scene\n"},
        {[&] { v.removeRunway(); }, "WARNING: removeRunway: no runway in this scene\n"},
        {[&] { v.addRunway(); }, "WARNING: addRunway: no runway in this scene\n"},
        {[&] { v.removeLocCourseArray(); }, "WARNING: removeLocCourseArray: no localizer course array in this scene\n"},
        {[&] { v.removeLocClearanceArray(); },
         "WARNING: removeLocClearanceArray: no localizer clearance array in this scene\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(capture(row.call), row.warning);
    EXPECT_EQ(v.modelType, 0);
    EXPECT_FALSE(v.editorFocus);
    EXPECT_EQ(v.getCamera()->getPosition(), cameraBefore);
    // Nothing is queued for deletion and the world stays empty.
    EXPECT_TRUE(v.pendingDeletions.empty());
    EXPECT_EQ(v.getWorldContainer()->size(), 0u);
}

TEST(VuTovkViewTest, ReplacedRunwayAndArraysWaitForDeletion)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    buildStandInScene(v);
    WO* oldRunway = v.runway;
    // Removing the runway takes it out of the world and of every list that held it, and queues it
    // for deletion.
    v.removeRunway();
    const std::initializer_list<const Kelm::WorldContainer*> runwayLists = {v.getWorldContainer(), v.locLst, v.gsLst,
                                                                            v.dmePLst};
    for (const Kelm::WorldContainer* list : runwayLists)
        EXPECT_FALSE(list->contains(oldRunway));
    v.runway = Kelm::WORunway::New(Vector(3000, 45, 0.01f));
    v.addRunway();
    // The new runway is appended to the end of the glide slope list.
    EXPECT_EQ(v.gsLst->getIndexOfWO(v.runway), static_cast<int>(v.gsLst->size()) - 1);

    // An array one of whose parts still reads its model file.
    WO* oldArray = v.locCourseArray;
    // A model read from a file makes the array report that its models have not arrived until the
    // file has been read.
    WO* part = WO::New(Kelm::test::localMultimediaPath() + "models/grassFloor400x400_pp.wrl", Vector(1, 1, 1),
                       Kelm::MESH_SHADING_TYPE::mstAUTO);
    part->setParentWO(oldArray);
    oldArray->getChildren().push_back(part);
    EXPECT_FALSE(GLViewVuTovk::modelsHaveArrived(*oldArray));
    EXPECT_TRUE(GLViewVuTovk::modelsHaveArrived(*oldRunway)) << "the runway's road is read at once";
    // The array member is cleared and the old array queued rather than deleted.
    v.removeLocCourseArray();
    EXPECT_EQ(v.locCourseArray, nullptr);
    EXPECT_FALSE(v.locLst->contains(oldArray));
    EXPECT_EQ(v.pendingDeletions, (std::vector<WO*>{oldRunway, oldArray}))
        << "queued, not deleted while their models may still load";

    // One update deletes the runway, whose models have all arrived, while the array stays queued.
    v.updateWorld();
    EXPECT_EQ(std::count(v.pendingDeletions.begin(), v.pendingDeletions.end(), oldRunway), 0);
    // The part goes with its array, so the frames run until the queue is empty.
    for (int frame = 0; frame < 200 && !v.pendingDeletions.empty(); ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        (void)capture([&] { v.updateWorld(); });
    }
    EXPECT_TRUE(v.pendingDeletions.empty()) << "deleted, and the queue emptied, once the part's model arrived";
}

// The runway member keeps a removed runway, so the same object can be removed twice or put back;
// it must then be deleted once, or not at all while the world holds it.
TEST(VuTovkViewTest, RunwayRemovedTwiceOrPutBackIsNotDeletedTwice)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    buildStandInScene(v);
    v.removeRunway();
    v.removeRunway();
    // A second removal must not queue the same runway again.
    EXPECT_EQ(std::count(v.pendingDeletions.begin(), v.pendingDeletions.end(), v.runway), 1);
    v.addRunway();
    // Putting the runway back takes it off the queue, so the next update leaves it in the world.
    EXPECT_EQ(std::count(v.pendingDeletions.begin(), v.pendingDeletions.end(), v.runway), 0);
    EXPECT_TRUE(v.getWorldContainer()->contains(v.runway));
    v.updateWorld();
    EXPECT_TRUE(v.pendingDeletions.empty());
}

TEST(VuTovkViewTest, KeysThreeFourAndBAimTheCamera)
{
    auto view = newWindowlessVuTovk({});
    Kelm::Camera& cam = *view->getCamera();
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym.sym = SDLK_4;
    // Key 4 places the camera at 13500 ft back, 13500 x 0.3048 = 4114.8 m, and 1500 ft up, 457.2
    // m, looking along +x with +z up.
    view->onKeyDown(key);
    const auto expectKeyFourPosition = [&] {
        EXPECT_FLOAT_EQ(cam.getPosition().x, -4114.8f); // 13500 ft back, 1500 ft up
        EXPECT_EQ(cam.getPosition().y, 0);
        EXPECT_FLOAT_EQ(cam.getPosition().z, 457.2f);
    };
    expectKeyFourPosition();
    EXPECT_NEAR(cam.getLookDirection().x, 1, 1e-6);
    EXPECT_NEAR(cam.getNormalDirection().z, 1, 1e-6);
    key.keysym.sym = SDLK_3;
    // Key 3 only turns the camera to look down; the position is kept.
    view->onKeyDown(key);
    EXPECT_NEAR(cam.getLookDirection().z, -1, 1e-6);
    expectKeyFourPosition();

    // Key b: above the middle of the scene box, its height twice the top plus 100 when the bottom is 0.
    view->sceneBoundsMin = Vector(-100, -50, 0);
    view->sceneBoundsMax = Vector(300, 50, 40);
    key.keysym.sym = SDLK_b;
    view->onKeyDown(key);
    // The box's middle is ((-100 + 300) / 2, 0, (0 + 40) / 2) = (100, 0, 20), and the expected
    // height is that middle's 20 plus the top's 40 plus 100, giving 160.
    EXPECT_EQ(cam.getPosition(), Vector(100, 0, 20 + 40 + 100));
    EXPECT_NEAR(cam.getLookDirection().z, -1, 1e-6);
}

TEST(VuTovkViewTest, WindowEventFilterPrintsWindowEventsAndPassesAll)
{
    const struct
    {
        Uint8 kind;
        const char* printed;
    } rows[] = {{SDL_WINDOWEVENT_HIDDEN, "SDL_WINDOWEVENT_HIDDEN...\n"},
                {SDL_WINDOWEVENT_SHOWN, "SDL_WINDOWEVENT_SHOWN...\n"},
                {SDL_WINDOWEVENT_SIZE_CHANGED, "SDL_WINDOWEVENT_SIZE_CHANGED...\n"},
                {SDL_WINDOWEVENT_MAXIMIZED, "SDL_WINDOWEVENT_MAXIMIZED... Window ID7...\n"},
                {SDL_WINDOWEVENT_TAKE_FOCUS, ""}};
    // Hidden, shown and size-changed events print their names, maximized also prints the window
    // ID, and take-focus prints nothing; every event is passed on with 1.
    for (const auto& row : rows)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = row.kind;
        e.window.windowID = 7;
        int passed = 0;
        EXPECT_EQ(capture([&] { passed = GLViewVuTovk::windowEventFilter(nullptr, &e); }), row.printed);
        EXPECT_EQ(passed, 1);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // A non-window event prints nothing and is still passed on.
    EXPECT_EQ(capture([&] { EXPECT_EQ(GLViewVuTovk::windowEventFilter(nullptr, &key), 1); }), "");
}

TEST(ViewGridLayoutTest, GridsByUnit)
{
    // Unit 0 counts in feet: 1000 ft is 304.8 m, the extent is 100 spacings, 30480 m, and the
    // corner lies half the extent back on each axis.
    const auto feet = Kelm::ViewGridLayout::forUnit(0);
    EXPECT_FLOAT_EQ(feet.spacing, 304.8f); // 1000 ft
    EXPECT_FLOAT_EQ(feet.extent, 30480.0f);
    EXPECT_FLOAT_EQ(feet.corner.x, -15240.0f);
    EXPECT_FLOAT_EQ(feet.corner.y, -15240.0f);
    EXPECT_EQ(feet.corner.z, 0);
    // Units 1 and 2 both give metre grids of 1000 m cells.
    for (unsigned metres : {1u, 2u})
    {
        const auto km = Kelm::ViewGridLayout::forUnit(metres);
        EXPECT_EQ(km.spacing, 1000.0f);
        EXPECT_EQ(km.extent, 100000.0f);
        EXPECT_EQ(km.corner, Vector(-50000, -50000, 0));
    }
}

TEST(ViewGridLayoutTest, ExtractionGridSegments)
{
    // Two cuts of 5 m along x, four samples of 5 m along y: 5 rows of 2 and 3 columns of 4 segments.
    const auto points = Kelm::ViewGridLayout::extractionSegments(0, 0, 10, 20, 2, 4);
    // 44 points = 5 rows x 2 segments x 2 points + 3 columns x 4 segments x 2 points; rows come
    // first, points 0 to 19, from y = 0 upward.
    ASSERT_EQ(points.size(), 44u);
    EXPECT_EQ(points[0], Vector(0, 0, 0));
    EXPECT_EQ(points[1], Vector(5, 0, 0));
    EXPECT_EQ(points[18], Vector(5, 20, 0)) << "last row, second cell";
    EXPECT_EQ(points[19], Vector(10, 20, 0));
    EXPECT_EQ(points[20], Vector(0, 0, 0)) << "first column";
    EXPECT_EQ(points[21], Vector(0, 5, 0));
    EXPECT_EQ(points[43], Vector(10, 20, 0));

    // A zero count gives no cells across it and no point that is not finite.
    for (const auto& [cuts, samples, expected] : {std::tuple{0, 4, 8u}, std::tuple{2, 0, 4u}, std::tuple{0, 0, 0u}})
    {
        const auto degenerate = Kelm::ViewGridLayout::extractionSegments(0, 0, 10, 20, cuts, samples);
        EXPECT_EQ(degenerate.size(), expected) << cuts << " " << samples;
        for (const Vector& q : degenerate)
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    }
}

TEST(VuTovkViewTest, ExtractionParametersAreKept)
{
    auto view = newWindowlessVuTovk({});
    // The arguments are the origin, the heading, then x min, y min, x max, y max, the x and y
    // steps, the cuts and the samples; each axis's min, max and step are kept together in one
    // vector.
    view->setExtractionParameters(1.5, 2.5, 3.5, 45, -100, -200, 100, 200, 10, 20, 7, 9);
    EXPECT_EQ(view->extractX, Vector(-100, 100, 10));
    EXPECT_EQ(view->extractY, Vector(-200, 200, 20));
    EXPECT_EQ(view->referenceOrigin, Vector(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(view->referenceHeadingDeg, 45);
    EXPECT_EQ(view->extractCuts, 7);
    EXPECT_EQ(view->extractSamples, 9);
}

TEST(VuTovkViewTest, CursorReadOutInFeetOrMetres)
{
    // 100 m across a 1000-pixel window: pixel 485 lies 1.5 m left of the camera at x = 0.
    const Vector camera(0, 10, 2000);
    // At 10 pixels per metre, pixel x 485 is 15 pixels left of the centre, -1.5 m, and pixel y 400
    // is 100 pixels above it, 10 m past the camera's y of 10, which gives 20 m.
    EXPECT_EQ(GLViewVuTovk::cursorPositionText(485, 400, 100, 100, 1000, 1000, camera, 0), "Cursor Position: -4 65")
        << "-1.5 m is -4.92 ft and 20 m is 65.6 ft, both cut toward zero";
    EXPECT_EQ(GLViewVuTovk::cursorPositionText(485, 400, 100, 100, 1000, 1000, camera, 1), "Cursor Position: -1 20");
}

TEST(VuTovkViewTest, MouseMovesWriteTheCursorIntoTheShownOrthographicWindow)
{
    auto view = newWindowlessVuTovk({});
    ASSERT_NE(view->orthoWindow, nullptr);
    ASSERT_NE(view->varloWindow, nullptr);
    // The orthographic window is built hidden, and a hidden window's cursor text is left empty.
    EXPECT_FALSE(view->orthoWindow->isVisible) << "made hidden";
    Kelm::Camera& cam = *view->getCamera();
    cam.setPosition(Vector(0, 0, 100));
    cam.setCameraOrthographicWidthHeight(128, 72);
    SDL_MouseMotionEvent e{};
    e.type = SDL_MOUSEMOTION;
    e.x = 625; // of 1280 pixels: 62.5 m into 128 m, 1.5 m left of the camera
    // Row 360 is the middle of 720, so the y read-out is the camera's y, 0.
    e.y = 360;
    view->onMouseMove(e);
    EXPECT_EQ(view->orthoWindow->cursorText, "") << "a hidden window is not written";
    view->orthoWindow->isVisible = true;
    for (const auto& [unit, text] : {std::pair{0u, "Cursor Position: -4 0"}, std::pair{1u, "Cursor Position: -1 0"}})
    {
        view->unit = unit;
        view->onMouseMove(e);
        EXPECT_EQ(view->orthoWindow->cursorText, text);
    }
}

TEST(VuTovkViewTest, DriftedCameraBasisIsResetAndLiftedOffTheGround)
{
    auto view = newWindowlessVuTovk({});
    Kelm::Camera& cam = *view->getCamera();
    Mat4 drifted;
    // Only the look vector is stretched, so the basis no longer passes as orthonormal.
    drifted.at(0, 0) = 1.2f; // look direction 20 % too long
    for (const auto& [height, expectedHeight] : {std::pair{0.05f, 5.05f}, std::pair{0.2f, 0.2f}})
    {
        cam.setPosition(Vector(3, 4, height));
        cam.getModel()->setDisplayMatrix(drifted);
        // find returning 0 means the warning is the first thing the update prints.
        EXPECT_EQ(capture([&] { view->updateWorld(); }).find("Camera basis vectors are no longer orthogonal...\n"),
                  0u);
        // The repair resets the display matrix to identity and keeps x and y; a height of 0.05 is
        // raised by 5, while 0.2 is kept.
        EXPECT_EQ(cam.getModel()->getDisplayMatrix(), Mat4());
        EXPECT_FLOAT_EQ(cam.getPosition().z, expectedHeight);
        EXPECT_EQ(cam.getPosition().x, 3);
    }
    EXPECT_EQ(capture([&] { view->updateWorld(); }).find("Camera basis"), std::string::npos) << "a sound basis is kept";
}

TEST(VuTovkViewTest, HidingAndShowingTheWindowPrintsItsEvents)
{
    std::string startup;
    // The view gets a real window with multisampling off; the test stops if no window was made.
    auto view = Kelm::test::newVuTovk(true, {"{SDL_GL_MULTISAMPLESAMPLES=0}"}, &startup);
    SDL_Window* window = Kelm::ManagerWindowing::getWindow();
    ASSERT_NE(window, nullptr) << startup;
    const std::string out = capture([&] {
        SDL_HideWindow(window);
        SDL_ShowWindow(window);
        SDL_SetWindowSize(window, 640, 480);
        // Pumping events 50 times 5 ms apart lets the window events reach the filter, which prints
        // them.
        for (int i = 0; i < 50; ++i)
        {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
    });
    for (const char* line : {"SDL_WINDOWEVENT_HIDDEN...\n", "SDL_WINDOWEVENT_SHOWN...\n", "SDL_WINDOWEVENT_SIZE_CHANGED...\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

// The new antenna keeps the old one's position and takes its places in the world and VOR lists; the
// old one waits for its models before deletion.
TEST(VuTovkViewTest, CounterpoiseReplacesTheVorAntennaInPlace)
{
    auto view = newWindowlessVuTovk({"{vutovk=1}"});
    GLViewVuTovk& v = *view;
    ASSERT_NE(v.vorAntenna, nullptr);
    EXPECT_EQ(v.vorAntenna->getLabel(), "VOR");
    WO* old = v.vorAntenna;
    old->setPosition(Vector(30, -40, 2));
    // The new antenna is built with a counterpoise of 80 and put where the old one was.
    capture([&] { v.setVORCounterpoise(80); });
    ASSERT_NE(v.vorAntenna, old);
    EXPECT_EQ(v.vorAntenna->getPosition(), Vector(30, -40, 2));
    EXPECT_TRUE(v.getWorldContainer()->contains(v.vorAntenna));
    EXPECT_TRUE(v.vorLst->contains(v.vorAntenna));
    EXPECT_FALSE(v.getWorldContainer()->contains(old));
    EXPECT_FALSE(v.vorLst->contains(old));
    // The old antenna is queued exactly once.
    EXPECT_EQ(std::count(v.pendingDeletions.begin(), v.pendingDeletions.end(), old), 1);
}

namespace
{

// The line segments of an object whose model is a line shape: its points in order.
std::vector<Vector> linePoints(WO& wo)
{
    auto* shape = dynamic_cast<Kelm::MGLPrimitiveShape*>(wo.getModel());
    std::vector<Vector> points;
    // Anything that is not a primitive shape drawn as lines yields no points.
    if (shape == nullptr || shape->getType() != Kelm::psLINES)
        return points;
    const std::vector<float>& v = shape->getGeometry()->getVertices();
    // The i + 2 test keeps reading to whole xyz triples.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        points.emplace_back(v[i], v[i + 1], v[i + 2]);
    return points;
}

std::size_t lineObjectsIn(const Kelm::WorldContainer& world)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < world.size(); ++i)
        n += linePoints(*world.at(i)).empty() ? 0 : 1;
    return n;
}

// The display matrix's look column as an angle about z, in degrees.
double turnDegrees(const WO& wo)
{
    const Mat4& m = wo.getDisplayMatrix();
    // atan2 of the look column's y over its x gives the turn about z, so a clockwise turn comes
    // out negative.
    return std::atan2(m.at(0, 1), m.at(0, 0)) * 180 / M_PI;
}

} // namespace

// Setters that replace a line object of the scene, each row a call and what it leaves.
TEST(VuTovkViewTest, SettersReplaceTheirLineObjects)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    const struct
    {
        const char* what;
        std::function<void()> call;
        std::function<void()> check;
    } rows[] = {
        {"magnetic variation 10: one magenta line of 1000 m turned 10 degrees clockwise",
         [&] { v.setMagneticVariation(10); },
         [&] {
             ASSERT_NE(v.magVarIndicator, nullptr);
             // A line of 1000 m from (1000, 0, 0) back to the origin, each vertex magenta with
             // full alpha.
             EXPECT_EQ(linePoints(*v.magVarIndicator), (std::vector<Vector>{{1000, 0, 0}, {0, 0, 0}}));
             const auto* shape = static_cast<Kelm::MGLPrimitiveShape*>(v.magVarIndicator->getModel());
             const std::vector<std::uint8_t>& colours = shape->getGeometry()->getColors();
             EXPECT_EQ(colours, (std::vector<std::uint8_t>{255, 0, 255, 255, 255, 0, 255, 255}));
             // A variation of 10 gives a turn of -10 degrees.
             EXPECT_NEAR(turnDegrees(*v.magVarIndicator), -10, 1e-4);
             EXPECT_EQ(lineObjectsIn(*v.getWorldContainer()), 1u);
         }},
        {"magnetic variation -5 replaces it", [&] { v.setMagneticVariation(-5); },
         [&] {
             EXPECT_NEAR(turnDegrees(*v.magVarIndicator), 5, 1e-4);
             EXPECT_EQ(lineObjectsIn(*v.getWorldContainer()), 1u);
             // The indicator is added to the world list only, not to the model-type lists.
             EXPECT_FALSE(v.vorLst->contains(v.magVarIndicator)) << "only in the world list";
         }},
        {"extraction grid (0, 0, 10, 20, 2, 4): 5 x 2 rows and 3 x 4 columns of segments, 44 points, at the "
         "reference point turned by its heading",
         [&] {
             // Only the origin (5, 6, 7) and the 90 degree heading matter here; they place and
             // turn the grid.
             v.setExtractionParameters(5, 6, 7, 90, 0, 0, 0, 0, 0, 0, 0, 0);
             v.buildExtractionGrid(0, 0, 10, 20, 2, 4);
         },
         [&] {
             ASSERT_NE(v.extractionGrid, nullptr);
             const std::vector<Vector> points = linePoints(*v.extractionGrid);
             ASSERT_EQ(points.size(), 44u);
             EXPECT_EQ(points[0], Vector(0, 0, 0));
             EXPECT_EQ(points[1], Vector(5, 0, 0));
             EXPECT_EQ(points[19], Vector(10, 20, 0)) << "the last row ends at the far corner";
             EXPECT_EQ(points[20], Vector(0, 0, 0)) << "then the columns";
             EXPECT_EQ(points[21], Vector(0, 5, 0));
             EXPECT_EQ(points[43], Vector(10, 20, 0));
             EXPECT_EQ(v.extractionGrid->getPosition(), Vector(5, 6, 7));
             EXPECT_NEAR(turnDegrees(*v.extractionGrid), 90, 1e-4);
             // The magnetic indicator and the grid are the two line objects.
             EXPECT_EQ(lineObjectsIn(*v.getWorldContainer()), 2u);
         }},
        {"a second extraction grid replaces the first", [&] { v.buildExtractionGrid(0, 0, 1, 1, 1, 1); },
         [&] {
             // One cut and one sample give 2 rows and 2 columns of one segment each, 8 points.
             EXPECT_EQ(linePoints(*v.extractionGrid).size(), 8u);
             EXPECT_EQ(lineObjectsIn(*v.getWorldContainer()), 2u);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        (void)capture(row.call);
        row.check();
    }
}

// Unit 0 is feet: 100 cells of 1000 ft = 304.8 m, 30480 m across; any other unit metres: 100 cells of
// 1000 m. The new grids take the old ones' places in the lists, the editor grid hidden even in
// editor focus.
TEST(VuTovkViewTest, UnitRebuildsBothGridsInTheirLists)
{
    auto view = newWindowlessVuTovk({"{vutovk=1}"});
    // Editor focus is gained first, so the check below shows the new editor grid stays hidden even
    // then.
    GLViewVuTovk& v = *view;
    (void)capture([&] { v.onEditorGainFocus(); });
    const struct
    {
        unsigned unit;
        float spacing;
        float corner;
        const char* printed;
    } rows[] = {{1, 1000, -50000, "Remove grids from old lists and creating new one with new unit: 1 1000\n"},
                {0, 304.8f, -15240, "Remove grids from old lists and creating new one with new unit: 0 304.8\n"},
                {7, 1000, -50000, "Remove grids from old lists and creating new one with new unit: 7 1000\n"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.unit);
        const std::size_t worldSize = v.getWorldContainer()->size();
        EXPECT_NE(capture([&] { v.setUnit(row.unit); }).find(row.printed), std::string::npos);
        EXPECT_EQ(v.unit, row.unit);
        // The world's size is unchanged because each old grid is removed as its new one is added.
        EXPECT_EQ(v.getWorldContainer()->size(), worldSize) << "each old grid leaves as its new one comes";
        const std::initializer_list<const Kelm::WorldContainer*> gridLists = {
            v.getWorldContainer(), v.locLst, v.gsLst, v.vorLst, v.dmePLst, v.dmeNLst};
        for (const Kelm::WorldContainer* list : gridLists)
            EXPECT_TRUE(list->contains(v.worldGrid));
        // The world grid goes into the world and the five model-type lists; the editor grid goes
        // only into the editor list and the world.
        EXPECT_FALSE(v.editorLst->contains(v.worldGrid));
        EXPECT_TRUE(v.editorLst->contains(v.editorGrid));
        EXPECT_TRUE(v.getWorldContainer()->contains(v.editorGrid));
        EXPECT_FALSE(v.editorGrid->isVisible);
        for (WO* grid : {v.worldGrid, v.editorGrid})
        {
            // 0.3048 x 1000 x 100 / 2 in single precision is 15240.001.
            EXPECT_NEAR(grid->getPosition().x, row.corner, 0.002f);
            EXPECT_NEAR(grid->getPosition().y, row.corner, 0.002f);
            EXPECT_EQ(grid->getPosition().z, 0);
            auto& model = dynamic_cast<Kelm::MGLGridLinesRegular2D&>(*grid->getModel());
            // 101 lines each way over the extent: one spacing apart.
            EXPECT_EQ(model.getNumColumns(), 101u);
            EXPECT_EQ(model.getNumRows(), 101u);
            const Vector lengths = model.getBoundingBox().getLengths();
            // The extent is 100 cells, so the box length divided by 100 is the spacing.
            EXPECT_NEAR(lengths.x / 100, row.spacing, 1e-3f);
            EXPECT_NEAR(lengths.y / 100, row.spacing, 1e-3f);
        }
        EXPECT_EQ(v.worldGrid->getLabel(), "World Grid");
        EXPECT_EQ(v.editorGrid->getLabel(), "Editor Grid");
    }
}

TEST(VuTovkViewTest, ReferenceOriginShowsOneArrowTurnedByTheHeading)
{
    auto view = newWindowlessVuTovk({});
    GLViewVuTovk& v = *view;
    // The marker is placed at the origin and turned by the 30 degree heading.
    v.setReferenceOrigin(100.5, -20.25, 3, 30);
    ASSERT_NE(v.referenceMarker, nullptr);
    WO* marker = v.referenceMarker;
    EXPECT_EQ(v.referenceOrigin, Vector(100.5f, -20.25f, 3));
    EXPECT_EQ(v.referenceHeadingDeg, 30);
    EXPECT_EQ(marker->getPosition(), Vector(100.5f, -20.25f, 3));
    EXPECT_NEAR(turnDegrees(*marker), 30, 1e-4);
    const auto* arrow = dynamic_cast<const Kelm::MGLQuad*>(marker->getModel());
    ASSERT_NE(arrow, nullptr);
    // The arrow is a 100 x 100 quad.
    EXPECT_EQ(arrow->getBoundingBox().getLengths(), Vector(100, 100, 0));
    // A second call moves and turns the same arrow afresh, not on top of the first turn.
    v.setReferenceOrigin(0, 0, 0, -45);
    EXPECT_EQ(v.referenceMarker, marker);
    EXPECT_NEAR(turnDegrees(*marker), -45, 1e-4);
    // The same marker stays the only world object, at index 0.
    EXPECT_EQ(v.getWorldContainer()->getIndexOfWO(marker), 0);
    EXPECT_EQ(v.getWorldContainer()->size(), 1u);
}

// The sixteen objects in their building order, in the six lists by model type and focus, where the
// scene puts them, and after the first sort the grounds, grids and runway in front.
TEST(VuTovkViewTest, FullSceneObjectsListsPositionsAndFirstSort)
{
    std::string printed;
    auto view = newWindowlessVuTovk({"{vutovk=1}"}, &printed);
    GLViewVuTovk& v = *view;
    for (const char* line : {"Elements: 9\n", "Course Elements: 9\nClearance Elements: 9\n",
                             " VOR BBox size is (1.000, 1.000, 1.000)\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    // The second search starts past the first match, so "Elements: 9" must appear at least twice.
    EXPECT_NE(printed.find("Elements: 9\n", printed.find("Elements: 9\n") + 1), std::string::npos)
        << "once per localizer array";

    WO* const light = v.light;
    WO* const sky = v.skyBox;
    WO* const ground = v.ground;
    WO* const editorGround = v.editorGround;
    WO* const plane = v.imagePlane;
    WO* const threshold = v.thresholdAxes;
    WO* const runway = v.runway;
    WO* const course = v.locCourseArray;
    WO* const clearance = v.locClearanceArray;
    WO* const gs = v.gsArray;
    WO* const vor = v.vorAntenna;
    WO* const dme = v.dmeAntenna;
    WO* const worldGrid = v.worldGrid;
    WO* const editorAxes = v.editorAxes;
    WO* const editorGrid = v.editorGrid;
    WO* const motion = v.motionOperator;
    const auto contents = [](const Kelm::WorldContainer& list) {
        std::vector<WO*> objects;
        for (std::size_t i = 0; i < list.size(); ++i)
            objects.push_back(list.at(i));
        return objects;
    };
    using Objects = std::vector<WO*>;
    // The world holds all sixteen objects in building order.
    EXPECT_EQ(contents(*v.getWorldContainer()), (Objects{light, sky, ground, editorGround, plane, threshold, runway,
                                                         course, clearance, gs, vor, dme, worldGrid, editorAxes,
                                                         editorGrid, motion}));
    EXPECT_EQ(contents(*v.locLst), (Objects{light, sky, ground, threshold, runway, course, clearance, worldGrid}));
    EXPECT_EQ(contents(*v.gsLst), (Objects{light, sky, ground, threshold, runway, gs, worldGrid}));
    EXPECT_EQ(contents(*v.vorLst), (Objects{light, sky, ground, threshold, vor, worldGrid}));
    EXPECT_EQ(contents(*v.dmePLst), (Objects{light, sky, ground, threshold, runway, dme, worldGrid}));
    EXPECT_EQ(contents(*v.dmeNLst), (Objects{light, sky, ground, threshold, dme, worldGrid}));
    // The editor list shares only the light, sky box and ground with the model-type lists.
    EXPECT_EQ(contents(*v.editorLst), (Objects{light, sky, ground, editorAxes, editorGrid}));

    const std::vector<std::pair<WO*, std::string>> labels = {
        {light, "Light"},     {sky, "Sky Box"},           {ground, "Ground"},        {editorGround, "Editor Ground"},
        {plane, "Plane"},     {threshold, "Threshold"},   {course, "antenna course"}, {clearance, "Ant Clearance"},
        {vor, "VOR"},         {dme, "DME Antenna"},       {worldGrid, "World Grid"}, {editorAxes, "Editor Axes"},
        {editorGrid, "Editor Grid"}};
    for (const auto& [wo, label] : labels)
        EXPECT_EQ(wo->getLabel(), label);
    // The editor ground, image plane and editor grid start hidden.
    for (WO* hidden : {editorGround, plane, editorGrid})
        EXPECT_FALSE(hidden->isVisible) << hidden->getLabel();

    // The course array stands at (50, 0, 0) turned 45 degrees, while the clearance array stands
    // unturned at the origin.
    EXPECT_EQ(course->getPosition(), Vector(50, 0, 0));
    EXPECT_NEAR(turnDegrees(*course), 45, 1e-4);
    EXPECT_EQ(clearance->getPosition(), Vector(0, 0, 0));
    EXPECT_NEAR(turnDegrees(*clearance), 0, 1e-6);
    EXPECT_EQ(gs->getPosition(), Vector(20, 20, 0));
    EXPECT_EQ(runway->getPosition(), Vector(-187.5f, 0, -0.25f));
    // The world grid sits 0.1 above the editor grid, and the editor axes are 0.05 up.
    EXPECT_EQ(worldGrid->getPosition(), Vector(-15240, -15240, 0.1f));
    EXPECT_EQ(editorGrid->getPosition(), Vector(-15240, -15240, 0));
    EXPECT_EQ(editorAxes->getPosition(), Vector(0, 0, 0.05f));
    // The DME stands on the ground at half of 5.92836.
    EXPECT_NEAR(dme->getPosition().z, 2.96418, 1e-5);

    Kelm::WorldContainer& world = *v.getWorldContainer();
    // The first render-order update prints "Full sort!" and moves the grounds, grids and runway to
    // the front; the other objects keep their building order.
    EXPECT_EQ(capture([&] { world.updateRenderOrder(*v.getCamera()); }), "Full sort!\n");
    EXPECT_EQ(contents(world), (Objects{ground, worldGrid, runway, editorGround, editorGrid, light, sky, plane,
                                        threshold, course, clearance, gs, vor, dme, editorAxes, motion}));
    EXPECT_EQ(capture([&] { world.updateRenderOrder(*v.getCamera()); }), "") << "only after a change";
}
