#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "gui/WOFTGLString.h"
#include "gui/WOImGui.h"
#include "gui/WOImGuiOrtho.h"
#include "messages/NetMsgMoveCameraToWOviaSLERP.h"
#include "messages/NetMsgOrthographicProjection.h"
#include "messages/NetMsgRotateCameraToLookAtWOviaSLERP.h"
#include "scene/WOLight.h"
#include "scene/WORawQuads.h"
#include "view/CameraOrthoTopDown.h"
#include "view/VuTovkTestSupport.h"
#include "core/VectorTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

namespace Kelm
{
namespace
{

std::string printedByNavigation(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

// One quad of four corners, in world coordinates, as the editor's scatterers are built.
WO* quadAt(const std::array<float, 12>& corners)
{
    return WORawQuads::New(corners.data(), 1);
}

// A plate in the plane x = 10, 4 wide along y and 3 high: its box runs from (10, 0, 0) to (10, 4, 3).
constexpr std::array<float, 12> plateAtX10{10, 0, 0, 10, 4, 0, 10, 4, 3, 10, 0, 3};

std::vector<std::string> namesOf(const std::vector<GLViewVuTovk::ViewableWO>& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.first);
    return names;
}

class VuTovkNavigation : public ::testing::Test
{
protected:
    void SetUp() override { view = test::newWindowlessVuTovk({}); }

    // Adds the object to the world, which deletes it with the view.
    WO* inWorld(WO* wo)
    {
        view->getWorldContainer()->push_back(wo);
        return wo;
    }

    std::vector<std::string> listing() const
    {
        std::vector<GLViewVuTovk::ViewableWO> list;
        view->getCurrentlyViewableWOs(list);
        return namesOf(list);
    }

    test::VuTovkPtr view;
};

TEST_F(VuTovkNavigation, ListingFollowsModelTypeFocusAndVisibility)
{
    test::buildStandInScene(*view);
    const std::vector<std::string> common = {"Threshold", "Runway 09 / 27", "Runway Start End", "Runway Stop End"};
    const auto plus = [&common](std::initializer_list<std::string> more) {
        std::vector<std::string> all = common;
        all.insert(all.end(), more);
        return all;
    };
    struct Case
    {
        int modelType;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{0, plus({"Localizer Course Array", "Localizer Clearance Array"})},
                          Case{1, plus({"Glideslope Antenna Array"})}, Case{2, plus({"VOR Antenna Array"})},
                          Case{3, plus({"DME Antenna Array"})}, Case{4, plus({"DME Antenna Array"})},
                          Case{5, common}})
    {
        SCOPED_TRACE(c.modelType);
        view->modelType = c.modelType;
        EXPECT_EQ(listing(), c.names);
    }

    view->modelType = 0;
    std::vector<GLViewVuTovk::ViewableWO> list;
    view->getCurrentlyViewableWOs(list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].second, view->thresholdAxes);
    EXPECT_EQ(list[1].second, view->runway);
    EXPECT_EQ(list[2].second, static_cast<WO*>(view->runway->endLabel1));
    EXPECT_EQ(list[3].second, static_cast<WO*>(view->runway->endLabel2));
    EXPECT_EQ(list[4].second, view->locCourseArray);
    EXPECT_EQ(list[5].second, view->locClearanceArray);

    // A hidden scatterer leaves a gap in the numbers; hidden objects and a hidden runway drop out.
    for (int i = 0; i < 3; ++i)
        view->scatterers.push_back(inWorld(quadAt(plateAtX10)));
    view->wireScatterers.push_back(inWorld(quadAt(plateAtX10)));
    view->scatterers[1]->isVisible = false;
    view->runway->isVisible = false;
    view->locClearanceArray->isVisible = false;
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"Threshold", "Localizer Course Array", "Scatterer 0", "Scatterer 2",
                                        "Scatterer Wire 0"}));

    // In the editor's focus its editable objects come first.
    view->editorFocus = true;
    view->editableScatterer = inWorld(quadAt(plateAtX10));
    view->editableWirePolylines = {inWorld(quadAt(plateAtX10)), inWorld(quadAt(plateAtX10))};
    view->editableWirePolylines[0]->isVisible = false;
    const std::vector<std::string> names = listing();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "Editable Scatterer");
    EXPECT_EQ(names[1], "Editable Wire Scatterer 1");
    EXPECT_EQ(names[2], "Threshold");
}

TEST_F(VuTovkNavigation, ListingOfAViewWithoutTheSceneSaysWhatIsMissing)
{
    std::vector<GLViewVuTovk::ViewableWO> list;
    const std::string printed = printedByNavigation([&] { view->getCurrentlyViewableWOs(list); });
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(printed.starts_with("Error: ")) << printed;
}

// The flight-by-name messages: the lines they print, then the flight the motion operator plays.
TEST_F(VuTovkNavigation, FlightsByNameFindTheirObjectAndEndWhereExpected)
{
    test::buildStandInScene(*view);
    Camera* camera = view->getCamera();
    ASSERT_NE(camera, nullptr);
    test::expectNear(camera->getPosition(), Vector(150, 125, 125), 1e-3f);
    WO* plate = inWorld(quadAt(plateAtX10));
    plate->setLabel("Plate");
    view->scatterers.push_back(plate);

    NetMsgMoveCameraToWOviaSLERP toThreshold;
    toThreshold.woName = "Threshold";
    EXPECT_EQ(printedByNavigation([&] { toThreshold.onMessageArrived(); }),
              "Kelm::NetMsgMoveCameraToWOviaSLERP::onMessageArrived()...\nCamera SLERPing to woID " +
                  std::to_string(view->thresholdAxes->getID()) +
                  ", Threshold from (150.000, 125.000, 125.000) to (0.000, 0.000, 0.000)\n");
    EXPECT_TRUE(view->motionOperator->isMotionActive());
    EXPECT_EQ(view->motionOperator->getMovedWO(), camera);
    EXPECT_EQ(view->motionOperator->getDurationMs(), 5000u);

    // A scatterer's flight looks at its box's centre T = (10, 2, 1.5) from behind and above: half
    // the box's diagonal r = |(0, 4, 3)| / 2 = 2.5, so D = T + (-2.5 r, 0, 1.25 r) = (3.75, 2, 4.625).
    NetMsgMoveCameraToWOviaSLERP toPlate;
    toPlate.woName = "Scatterer 0";
    EXPECT_NE(printedByNavigation([&] { toPlate.onMessageArrived(); }).find("Camera SLERPing to woID " +
                                                                  std::to_string(plate->getID())),
              std::string::npos);
    view->motionOperator->advance(5000);
    test::expectNear(camera->getPosition(), Vector(3.75f, 2, 4.625f), 1e-3f);
    // Looking from D at T: (6.25, 0, -3.125) / 6.98771.
    test::expectNear(camera->getLookDirection(), Vector(6.25f, 0, -3.125f) / std::sqrt(6.25f * 6.25f + 3.125f * 3.125f), 1e-3f);

    // The turn keeps the camera where it is and ends looking at the centre.
    camera->setPosition(Vector(150, 125, 125));
    NetMsgRotateCameraToLookAtWOviaSLERP turn;
    turn.woName = "Scatterer 0";
    EXPECT_EQ(printedByNavigation([&] { turn.onMessageArrived(); }),
              "Kelm::NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived()...\nCamera SLERPing to Look At woID " +
                  std::to_string(plate->getID()) +
                  ", Plate. Looking from (150.000, 125.000, 125.000) towards (0.000, 0.000, 0.000)\n");
    EXPECT_EQ(view->motionOperator->getDurationMs(), 1000u);
    view->motionOperator->advance(1000);
    test::expectNear(camera->getPosition(), Vector(150, 125, 125), 1e-3f);
    const Vector toCentre(10 - 150, 2 - 125, 1.5f - 125);
    test::expectNear(camera->getLookDirection(), toCentre / toCentre.magnitude(), 1e-3f);
    EXPECT_NEAR(camera->getNormalDirection().z, std::sqrt(1 - std::pow(toCentre.z / toCentre.magnitude(), 2)), 1e-3);

    // Names match exactly: case and trailing blanks count; nothing starts.
    view->motionOperator->stopMotion();
    for (const char* unknown : {"threshold", "Threshold ", "Nowhere"})
    {
        SCOPED_TRACE(unknown);
        NetMsgRotateCameraToLookAtWOviaSLERP lost;
        lost.woName = unknown;
        EXPECT_EQ(printedByNavigation([&] { lost.onMessageArrived(); }),
                  std::string("Kelm::NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived()...\n") +
                      "Could not find a Currently Viewable WO that is paired w/ the string '" + unknown +
                      "' returned from\nKelm::GLViewVuTovk::navigateCameraToDstWOViaSlERP(...)...\n");
        EXPECT_FALSE(view->motionOperator->isMotionActive());
    }
}

// The quad (10, 0, 0) (10, 4, 0) (10, 4, 3) (10, 0, 3): centre (10, 2, 1.5), edges 4 then 3, normal
// unit(0, 0, 3) x unit(0, 4, 0) = (-1, 0, 0); the flight ends 1.5 x 4 = 6 in front: (4, 2, 1.5).
TEST_F(VuTovkNavigation, SubFaceFlightsOnlyInTheEditorAndOnlyToAnExistingQuad)
{
    test::buildStandInScene(*view);
    view->editableScatterer = inWorld(quadAt(plateAtX10));
    Camera* camera = view->getCamera();

    EXPECT_EQ(printedByNavigation([&] { view->moveCameraToEditableWOSubFace(0); }), "");
    EXPECT_FALSE(view->motionOperator->isMotionActive());

    view->editorFocus = true;
    for (const unsigned pastTheEnd : {1u, 4294967295u})
    {
        EXPECT_TRUE(printedByNavigation([&] { view->rotateCameraToEditableWOSubFace(pastTheEnd); }).starts_with("Error: "));
        EXPECT_TRUE(printedByNavigation([&] { view->moveCameraToEditableWOSubFace(pastTheEnd); }).starts_with("Error: "));
        EXPECT_FALSE(view->motionOperator->isMotionActive());
    }

    view->rotateCameraToEditableWOSubFace(0);
    view->motionOperator->advance(1000);
    test::expectNear(camera->getPosition(), Vector(150, 125, 125), 1e-3f);
    const Vector toCentre(10 - 150, 2 - 125, 1.5f - 125);
    test::expectNear(camera->getLookDirection(), toCentre / toCentre.magnitude(), 1e-3f);

    view->moveCameraToEditableWOSubFace(0);
    EXPECT_EQ(view->motionOperator->getDurationMs(), 5000u);
    view->motionOperator->advance(5000);
    test::expectNear(camera->getPosition(), Vector(4, 2, 1.5f), 1e-3f);
    test::expectNear(camera->getLookDirection(), Vector(1, 0, 0), 1e-3f);
}

TEST_F(VuTovkNavigation, FlightsWithoutTheSceneStartNothing)
{
    WO* somewhere = inWorld(WO::New());
    const std::string printed = printedByNavigation([&] {
        view->navigateCameraToDstWOViaSlERP(view->getCamera(), somewhere);
        view->rotateCameraToLookAtWOViaSlERP(view->getCamera(), somewhere);
    });
    EXPECT_EQ(printed.find("Error: "), 0u) << printed;
    EXPECT_NE(printed.find("\nError: "), std::string::npos) << printed;
}

// Objects of known extents in place of the scene's: a ribbon whose box (0, -5)..(20, 5) stands at
// (100, 50), a scatterer plate at x = -40, y 0..4, and a wire plate at y = -30, x 0..5. Each widens
// the bounds by its box about its centre and again about its position (the origin for scatterers).
class VuTovkOrthographic : public VuTovkNavigation
{
protected:
    void SetUp() override
    {
        VuTovkNavigation::SetUp();
        WO* ribbon = inWorld(quadAt({0, -5, 0, 20, -5, 0, 20, 5, 0, 0, 5, 0}));
        ribbon->setPosition(100, 50, 0);
        view->flightPathRibbons.push_back(ribbon);
        view->scatterers.push_back(inWorld(quadAt({-40, 0, 0, -40, 4, 0, -40, 4, 3, -40, 0, 3})));
        loading = inWorld(WO::New());
        loading->setLabel("Loading");
        view->scatterers.push_back(loading);
        view->wireScatterers.push_back(inWorld(quadAt({0, -30, 0, 5, -30, 0, 5, -30, 2, 0, -30, 2})));
    }

    WO* loading = nullptr;
};

// The bounds: x from -40 to 110, y from -30 to 55, so 150 by 85 about (35, 12.5); the rectangle
// grows to the window's shape and by 10 %.
TEST_F(VuTovkOrthographic, SizesTheTopDownViewToTheObjectsAndTheWindowShape)
{
    struct Case
    {
        int windowWidth;
        int windowHeight;
        float width;
        float height;
    };
    // 4:3 is narrower than 150:85, so the height grows: 150 / (4/3) = 112.5. 5:1 is wider, so the
    // width grows: 85 x 5 = 425.
    for (const Case& c : {Case{400, 300, 150 * 1.1f, 112.5f * 1.1f}, Case{1000, 200, 425 * 1.1f, 85 * 1.1f}})
    {
        SCOPED_TRACE(c.windowWidth);
        ManagerWindowing::resize(c.windowWidth, c.windowHeight);
        NetMsgOrthographicProjection message;
        const std::string text = message.toString() + "\n";
        const std::string printed = printedByNavigation([&] { message.onMessageArrived(); });
        ASSERT_TRUE(printed.starts_with(text)) << printed;
        const std::vector<std::string> expectedLines = {
            "Error: setOrthographicProjection: no runway in this scene; the view is sized without it",
            "110 0 55 -5",
            "Error: setOrthographicProjection: no localizer clearance array in this scene; the view is sized "
            "without it",
            "Error: setOrthographicProjection: no localizer course array in this scene; the view is sized "
            "without it",
            "110 -40 55 -5",
            "WARNING: setOrthographicProjection: the model of 'Loading' has no box yet (still loading); the view "
            "is sized without it",
            "110 -40 55 -30"};
        std::string expected = text;
        for (const std::string& line : expectedLines)
            expected += line + "\n";
        EXPECT_EQ(printed, expected);

        Camera* camera = view->getCamera();
        ASSERT_NE(dynamic_cast<CameraOrthoTopDown*>(camera), nullptr);
        EXPECT_EQ(camera->getCameraProjectionType(), Camera::pmptORTHOGRAPHIC);
        test::expectNear(camera->getPosition(), Vector(35, 12.5f, 100), 1e-3f);
        const Vector extents = camera->getCameraOrthographicFrustumExtents();
        EXPECT_NEAR(extents.y, c.width, 1e-3);
        EXPECT_NEAR(extents.z, c.height, 1e-3);
        test::expectNear(camera->getLookDirection(), Vector(0, 0, -1), 1e-3f);
        EXPECT_TRUE(view->orthographicActive);
        EXPECT_TRUE(view->orthoWindowShown);
        EXPECT_TRUE(view->orthoWindow->isVisible);
    }
}

TEST_F(VuTovkOrthographic, GlideSlopeModeShowsTheDrawingsExtentsAsTheyAre)
{
    ManagerWindowing::resize(400, 300);
    view->modelType = 5;
    view->sceneBoundsMin = Vector(-100, -50, 0);
    view->sceneBoundsMax = Vector(300, 150, 20);
    EXPECT_EQ(printedByNavigation([&] { view->setOrthographicProjection(); }), "");
    test::expectNear(view->getCamera()->getPosition(), Vector(0, 0, 100), 1e-3f);
    const Vector extents = view->getCamera()->getCameraOrthographicFrustumExtents();
    EXPECT_NEAR(extents.y, 400 * 1.1f, 1e-3);
    EXPECT_NEAR(extents.z, 200 * 1.1f, 1e-3);
}

// A contour with a vertex at the largest float, a placeholder of its writer's, bounds the drawing
// finitely, but 1.1 times its width is beyond a float: the scene keeps its bounds and the switch its fit.
TEST_F(VuTovkOrthographic, GlideSlopeModeKeepsItsExtentsWhenADrawingIsTooLargeToShow)
{
    ManagerWindowing::resize(400, 300);
    view->modelType = 5;
    view->sceneBoundsMin = Vector(-100, -50, 0);
    view->sceneBoundsMax = Vector(300, 150, 20);
    const std::string path = ::testing::TempDir() + "varlo_placeholder_" + std::to_string(::getpid()) + ".dxf";
    std::ofstream(path, std::ios::binary)
        << "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$EXTMIN\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n9\r\n$EXTMAX\r\n"
           "10\r\n3.4028235e38\r\n20\r\n100\r\n30\r\n10\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n"
           "0\r\nPOLYLINE\r\n100\r\nAcDb3dPolyline\r\n"
           "0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n10\r\n0\r\n20\r\n0\r\n30\r\n5\r\n"
           "0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n10\r\n3.4028235e38\r\n20\r\n100\r\n30\r\n5\r\n"
           "0\r\nSEQEND\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    const std::string printed = printedByNavigation([&] { view->readDxfFile(path); });
    std::remove(path.c_str());
    EXPECT_NE(printed.find("ERROR: readDxfFile: the drawings' bounds (0.000, 0.000, 5.000) to ("), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("; the scene bounds stay (-100.000, -50.000, 0.000) to (300.000, 150.000, 20.000)\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(view->sceneBoundsMin, Vector(-100, -50, 0));
    EXPECT_EQ(view->sceneBoundsMax, Vector(300, 150, 20));

    (void)printedByNavigation([&] { view->setOrthographicProjection(); });
    const Vector extents = view->getCamera()->getCameraOrthographicFrustumExtents();
    EXPECT_NEAR(extents.y, 400 * 1.1f, 1e-3);
    EXPECT_NEAR(extents.z, 200 * 1.1f, 1e-3);
}

TEST_F(VuTovkOrthographic, WheelZoomsAndTheSwitchesKeepEachOthersPose)
{
    ManagerWindowing::resize(400, 300);
    test::buildStandInScene(*view);
    view->runway = nullptr;
    view->locCourseArray = view->locClearanceArray = nullptr;
    Camera* perspective = view->getCamera();
    perspective->setPosition(Vector(1, 2, 3));
    (void)printedByNavigation([&] { view->setOrthographicProjection(); });
    EXPECT_FALSE(view->skyBox->isVisible);

    // The camera's lines after the mouse state's own.
    const auto wheel = [this](int notch) {
        SDL_MouseWheelEvent e{};
        e.type = SDL_MOUSEWHEEL;
        e.y = notch;
        const std::string printed = printedByNavigation([&] { view->onMouseWheelScroll(e); });
        return printed.substr(printed.find('\n') + 1);
    };
    EXPECT_EQ(wheel(1) + wheel(1) + wheel(1), "Zoom out.\nZoom out.\nZoom out.\n");
    Vector extents = view->getCamera()->getCameraOrthographicFrustumExtents();
    EXPECT_NEAR(extents.y, 165 * 1.331f, 1e-2);
    EXPECT_NEAR(extents.z, 123.75f * 1.331f, 1e-2);
    EXPECT_EQ(wheel(-1), "Zoom in.\n");
    EXPECT_EQ(wheel(0), "");
    extents = view->getCamera()->getCameraOrthographicFrustumExtents();
    EXPECT_NEAR(extents.y, 165 * 1.331f * 0.9f, 1e-2);
    EXPECT_EQ(view->getCamera()->getCameraProjectionType(), Camera::pmptORTHOGRAPHIC);

    // Two orthographic switches in a row: the second keeps the top-down pose as the perspective one.
    (void)printedByNavigation([&] { view->setOrthographicProjection(); });
    view->setPerspectiveProjection();
    Camera* back = view->getCamera();
    EXPECT_EQ(back->getCameraProjectionType(), Camera::pmptPERSPECTIVE);
    test::expectNear(back->getPosition(), Vector(35, 12.5f, 100), 1e-3f);
    EXPECT_FALSE(view->orthographicActive);
    EXPECT_TRUE(view->orthoWindowShown);
    EXPECT_FALSE(view->orthoWindow->isVisible);
    EXPECT_TRUE(view->skyBox->isVisible);
}

// Key 1 switches to the top-down view, key 2 back; key a shows the drawing's extents from (0, 0, 100).
TEST_F(VuTovkOrthographic, KeysSwitchTheProjection)
{
    ManagerWindowing::resize(400, 300);
    const auto press = [this](SDL_Keycode key) {
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYDOWN;
        e.keysym.sym = key;
        (void)printedByNavigation([&] { view->onKeyDown(e); });
        return view->getCamera();
    };
    EXPECT_NE(dynamic_cast<CameraOrthoTopDown*>(press(SDLK_1)), nullptr);
    EXPECT_TRUE(view->orthographicActive);
    EXPECT_EQ(press(SDLK_2)->getCameraProjectionType(), Camera::pmptPERSPECTIVE);
    EXPECT_FALSE(view->orthographicActive);

    view->sceneBoundsMin = Vector(-10, -20, 0);
    view->sceneBoundsMax = Vector(30, 40, 5);
    Camera* above = press(SDLK_a);
    ASSERT_NE(dynamic_cast<CameraOrthoTopDown*>(above), nullptr);
    EXPECT_EQ(above->getCameraProjectionType(), Camera::pmptORTHOGRAPHIC);
    test::expectNear(above->getPosition(), Vector(0, 0, 100), 1e-3f);
    const Vector extents = above->getCameraOrthographicFrustumExtents();
    EXPECT_FLOAT_EQ(extents.y, 40);
    EXPECT_FLOAT_EQ(extents.z, 60);
}

// A flight that still moves the replaced camera must find it alive (the address checker sees it).
TEST_F(VuTovkNavigation, AReplacedCameraLivesWhileAFlightMovesIt)
{
    test::buildStandInScene(*view);
    Camera* flown = view->getCamera();
    view->rotateCameraToLookAtWOViaSlERP(flown, view->thresholdAxes);
    // Long enough that no frame of a loaded machine ends it.
    view->motionOperator->setDurationMs(3'600'000);
    (void)printedByNavigation([&] { view->setOrthographicProjection(); });
    ASSERT_NE(view->getCamera(), flown);
    (void)printedByNavigation([&] { view->updateWorld(); });
    view->motionOperator->advance(500);
    EXPECT_EQ(view->motionOperator->getMovedWO(), flown);
    test::expectNear(flown->getPosition(), Vector(150, 125, 125), 1e-3f);
    view->motionOperator->stopMotion();
    (void)printedByNavigation([&] { view->updateWorld(); });
    EXPECT_EQ(view->motionOperator->getMovedWO(), nullptr);
}

class VuTovkTopDownView : public ::testing::TestWithParam<const char*>
{
};

// A red plate from (-50, -50) to (50, 50) and a blue one from (60, 10) to (80, 30), both at
// height 0, seen from above: the bounds 130 by 100 about (15, 0) become 143 by 143 in the square window, so a world
// point (x, y) shows at column (x - 15 + 71.5) / 143 x 512 and row (71.5 - y) / 143 x 512.
TEST_P(VuTovkTopDownView, ShowsTheScatterersWithPlusYUpAndPlusXRight)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    constexpr int size = 512;
    // Without the airport scene: only the plates below are drawn.
    std::vector<std::string> args = test::sceneScreenshotArgs(GetParam(), size);
    std::replace(args.begin(), args.end(), std::string("{vutovk=1}"), std::string("{vutovk=0}"));
    ::testing::internal::CaptureStdout();
    auto view = test::FramedVuTovk::New(args);
    const auto plate = [&view](float x0, float y0, float x1, float y1, const kelmColor4ub& colour) {
        const std::array<float, 12> corners{x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
        const std::vector<kelmColor4ub> colours(4, colour);
        WO* wo = WORawQuads::New(corners.data(), 1, &colours);
        view->getWorldContainer()->push_back(wo);
        view->scatterers.push_back(wo);
    };
    // The airport scene's sun: white, with a white ambient part, shining level along +x.
    const kelmColor4f white(1.0f, 1.0f, 1.0f, 1.0f);
    WOLight* sun = WOLight::New(white, white, kelmColor4f(0.0f, 0.0f, 0.0f, 1.0f), white);
    sun->setPosition(0, 0, 1);
    sun->setIsPositional(false);
    sun->setAmbientColor(white);
    view->getWorldContainer()->push_back(sun);
    plate(-50, -50, 50, 50, kelmColor4ub(std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{255}));
    plate(60, 10, 80, 30, kelmColor4ub(std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{255}, std::uint8_t{255}));
    view->setOrthographicProjection();
    // The GUI's windows size and place themselves over the first frames and would cover parts of the view.
    view->guiRoot->isVisible = false;
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    std::optional<test::Screenshot> shot;
    view->onFrame = [&shot](test::FramedVuTovk& v) {
        if (v.frames == 5)
        {
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
            v.kelmShutdownEngine();
        }
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    view->onFrame = nullptr;
    ASSERT_TRUE(shot.has_value()) << printed;

    const auto pixel = [&](float x, float y) {
        return shot->at(static_cast<int>((x - 15 + 71.5f) / 143 * size), static_cast<int>((71.5f - y) / 143 * size));
    };
    // The plates' own colour channel stands out; where nothing is drawn the window stays dark. The sun
    // reaches the level plates by its ambient part alone: the fixed-function path lights them by it,
    // the shader path by the global ambient of its light block, 0.3 x the skin's ambient 0.4: 31.
    const bool shaderPath = std::string(GetParam()) != "2.1";
    const auto expectOnly = [shaderPath](const test::Rgb& p, std::size_t channel, const char* what) {
        for (std::size_t c = 0; c < 3; ++c)
            if (c != channel)
                EXPECT_LE(p[c], shaderPath ? 3 : 20) << what;
            else if (shaderPath)
                EXPECT_NEAR(p[c], 31, 3) << what;
            else
                EXPECT_GE(p[c], 100) << what;
    };
    const auto expectDark = [shaderPath](const test::Rgb& p, const char* what) {
        EXPECT_LE(std::max({p[0], p[1], p[2]}), shaderPath ? 12 : 60) << what;
    };
    // Near the corners of the red plate, so that a mirrored or turned view would miss them.
    expectOnly(pixel(-45, 45), 0, "red plate, upper left");
    expectOnly(pixel(45, -45), 0, "red plate, lower right");
    expectOnly(pixel(70, 20), 2, "blue plate");
    expectDark(pixel(-45, 55), "above the red plate");
    expectDark(pixel(55, 20), "between the plates");
    expectDark(pixel(70, 40), "above the blue plate");
    expectDark(pixel(70, -20), "where a view upside down would show the blue plate");
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, VuTovkTopDownView, ::testing::ValuesIn(test::glPaths));

class VuTovkScreenshot : public test::InScratchWorkDirectory
{
protected:
    VuTovkScreenshot() : InScratchWorkDirectory("varlo_screenshot_path") {}
};

TEST_F(VuTovkScreenshot, AnyPathIntoAnExistingFolderIsTakenAFolderOrAMissingFolderIsNot)
{
    std::filesystem::create_directories("shots");
    std::ofstream("plain.bmp") << "x";
    const std::string here = std::filesystem::current_path().string();
    struct Case
    {
        std::string path;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"", {}},
        {"a.bmp", {}},
        {"a", {}},
        {"a.png", {}},
        {"shots/a.bmp", {}},
        {"shots/../b.bmp", {}},
        {here + "/shots/c.bmp", {}},
        {"../d.bmp", {}},
        {"shots", "it names a folder"},
        {"shots/", "it names a folder"},
        {"..", "it names a folder"},
        {here, "it names a folder"},
        {"missing/a.bmp", "'missing' is not an existing folder"},
        {"plain.bmp/a.bmp", "'plain.bmp' is not an existing folder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLViewVuTovk::screenshotRefusal(c.path), c.refusal) << c.path;

    auto view = test::newWindowlessVuTovk({});
    KelmGLRenderer* renderer = view->getRenderer();
    ASSERT_NE(renderer, nullptr);
    bool accepted = true;
    EXPECT_EQ(printedByNavigation([&] { accepted = view->captureScreenshot("missing/a.bmp"); }),
              "Error: the screenshot 'missing/a.bmp' is not written: 'missing' is not an existing folder\n");
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(renderer->isScreenshotRequested());
    EXPECT_FALSE(std::filesystem::exists("missing"));
    EXPECT_TRUE(view->captureScreenshot("shots/../shot"));
    EXPECT_TRUE(renderer->isScreenshotRequested());
    EXPECT_EQ(renderer->getScreenshotPath(), "shots/../shot");
    renderer->setScreenshotRequested(false);
}

} // namespace
} // namespace Kelm
