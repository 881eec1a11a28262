/*
 * Tests how a windowless view handles editor and glide-slope messages, and how it refuses
 * malformed payloads, terrain and files. Each test builds its own view through the test support
 * helpers. Messages reach the view in one of three ways: by calling a message's onMessageArrived
 * directly, by the serializable message map's dispatch, or as frames through servesAfter.
 * printedBy captures everything printed along the way. Assertions then check which objects the
 * world container holds and in what order, the camera pose, the vertices and colours of code-made
 * meshes, and the tail of the printed output.
 */
#include "camera/Camera.h"
#include "core/KelmTestSupport.h"
#include "gui/WOImGuiVuGS.h"
#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgAntGsOffset.h"
#include "messages/NetMsgAppendEditableWOPolyline.h"
#include "messages/NetMsgClearEditableWOPolyline.h"
#include "messages/NetMsgCreateRawWO.h"
#include "messages/NetMsgCreateRawWOPolyLine.h"
#include "messages/NetMsgEditorGainFocus.h"
#include "messages/NetMsgEditorScattererModeSwitched.h"
#include "messages/NetMsgEditorWindowClosed.h"
#include "messages/NetMsgEditorWindowOpened.h"
#include "messages/NetMsgMainGainFocus.h"
#include "messages/NetMsgRunwayLength.h"
#include "messages/NetMsgRunwayWidth.h"
#include "messages/NetMsgSetModelType.h"
#include "messages/NetMsgSetPlaneOrigin.h"
#include "messages/NetMsgSetPlaneScale.h"
#include "messages/NetMsgSetPlaneTexture.h"
#include "messages/NetMsgSwitchCameraMode.h"
#include "messages/NetMsgVuGSInit.h"
#include "messages/NetMsgVuGSTerrain2D.h"
#include "messages/NetMsgVuGSTerrain3D.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelMeshSkin.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Kelm
{
namespace
{

using catalog_test::printedBy;
using test::buildStandInScene;
using test::newWindowlessVuTovk;
using Rows = GLViewVuTovk::TerrainRows;

// Compares each component against an absolute tolerance, so computed positions and directions can
// match despite float rounding that would fail exact equality.
bool nearVector(const Vector& a, const Vector& b, float tolerance = 1e-3f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// Uses at(0), so a model with no meshes throws out_of_range and fails the test instead of reading
// past an empty list.
ModelMesh& firstMesh(const WO& wo) { return *wo.getModel()->getModelDataShared()->getMeshes().at(0); }

// The positions and colours a code-made model keeps of its one mesh.
const ModelMeshRenderDataGenerator& meshData(const WO& wo)
{
    // Goes through firstMesh, so it fails the same way when the model has no mesh.
    return *firstMesh(wo).getMeshDataShared()->getGenerator();
}

// Tests use this to tell whether a handler added an object to the world or retired one.
bool inWorld(GLViewVuTovk& v, const WO* wo) { return v.getWorldContainer()->contains(wo); }

// The capture includes any engine lines printed while models are built, which is why callers
// compare only the tail.
template <typename M> std::string handledByGs(M& msg)
{
    return printedBy([&] { msg.onMessageArrived(); });
}

// Building models prints lines of the engine's own ahead of the handler's last words.
::testing::AssertionResult endsWith(const std::string& printed, const std::string& tail)
{
    // Checks the length first so that printed.size() - tail.size() cannot wrap around; for
    // example, printed "abc\n" with tail "c\n" compares from offset 2 for 2 characters.
    if (printed.size() >= tail.size() && printed.compare(printed.size() - tail.size(), tail.size(), tail) == 0)
        return ::testing::AssertionSuccess();
    // Shows both strings in full, so a mismatched text form can be read straight from the failure.
    return ::testing::AssertionFailure() << "printed:\n" << printed << "\ndoes not end with:\n" << tail;
}

// Rows of points x = -10, 0, 10 at the given y, each row at its own height.
Rows rowsAt(const std::vector<double>& ys, const std::vector<double>& zs)
{
    // zs[r] is indexed without a check, so zs must be at least as long as ys; for example,
    // rowsAt({-20, 10}, {0, 10}) gives 2 rows of 3, six points in all.
    Rows rows;
    for (std::size_t r = 0; r < ys.size(); ++r)
        rows.push_back({{-10, ys[r], zs[r]}, {0, ys[r], zs[r]}, {10, ys[r], zs[r]}});
    return rows;
}

// A view in glide-slope mode, windowless, its start-up output dropped.
test::VuTovkPtr glideSlopeView(const std::vector<std::string>& switches = {})
{
    // The switches go straight to the windowless constructor; with the default empty list the mode
    // comes only from the VuGSInit call.
    auto view = newWindowlessVuTovk(switches);
    (void)printedBy([&] { view->VuGSInit(); });
    return view;
}

// Text forms carry the type codes of the registered catalog.
class EditorWindowMessages : public catalog_test::RegisteredCatalog
{
};

// Like the fixture above, it adds nothing beyond the registered catalog base.
class GlideSlopeMode : public catalog_test::RegisteredCatalog
{
};

TEST_F(EditorWindowMessages, PolylinesPlatesAndTheWindowsOpeningAndClosing)
{
    // Gives the view a scene for the editor handlers to act on, including the runway and image
    // plane that the second test uses.
    auto view = newWindowlessVuTovk({});
    buildStandInScene(*view);
    GLViewVuTovk& v = *view;

    NetMsgAppendEditableWOPolyline append;
    append.floats = {0, 0, 0, 10, 0, 0, 99}; // the seventh float is left over
    // Six floats make one segment of two points, as the two vertices below show; the text form
    // still counts all seven floats.
    EXPECT_TRUE(endsWith(handledByGs(append),
              catalog_test::netMsgHeaderLines("NetMsgAppendEditableWOPolyline") + "   Payload: 7...\n\n"));
    // Each append adds one new polyline object, both to this list and to the world.
    ASSERT_EQ(v.editableWirePolylines.size(), 1u);
    WO* first = v.editableWirePolylines[0];
    EXPECT_TRUE(inWorld(v, first));
    EXPECT_EQ(first->getLabel(), "Editable Wire Scatterer");
    EXPECT_EQ(meshData(*first).vertices.size(), 2u);
    const ModelMeshSkin& skin = firstMesh(*first).getSkin();
    // The expected skin is red 1, green 128/255, blue 0 with a line width of 2; the raw polyline
    // further down uses width 4.
    EXPECT_FLOAT_EQ(skin.getColor().r, 1.0f);
    EXPECT_FLOAT_EQ(skin.getColor().g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(skin.getColor().b, 0.0f);
    EXPECT_FLOAT_EQ(skin.getLineWidth(), 2.0f);
    // Unlike the raw objects below, the editable polyline is not raised to height 100.
    EXPECT_EQ(first->getPosition(), Vector(0, 0, 0));

    (void)handledByGs(append);
    ASSERT_EQ(v.editableWirePolylines.size(), 2u);
    // Recorded so the clear can be shown to remove exactly the two polylines from the world, not
    // merely empty the list.
    const std::size_t worldBefore = v.getWorldContainer()->size();
    NetMsgClearEditableWOPolyline clear;
    EXPECT_TRUE(endsWith(handledByGs(clear), catalog_test::netMsgHeaderLines("NetMsgClearEditableWOPolyline") + "\n"));
    EXPECT_TRUE(v.editableWirePolylines.empty());
    EXPECT_EQ(v.getWorldContainer()->size(), worldBefore - 2);
    (void)handledByGs(append);
    EXPECT_EQ(v.editableWirePolylines.size(), 1u) << "a new list starts after the clear";

    // Raw plates and a raw polyline stand 100 above their coordinates; switching the camera mode
    // drops plates exactly like the plate message and leaves the camera where it was.
    const Vector cameraBefore = v.getCamera()->getPosition();
    // Sends the same 25-float payload through both messages so that their results can be checked
    // against the same expectations.
    for (const bool viaCameraMode : {false, true})
    {
        const std::size_t before = v.getWorldContainer()->size();
        std::vector<float> corners(25, 1.0f); // two plates and one float over
        if (viaCameraMode)
        {
            NetMsgSwitchCameraMode msg;
            msg.floats = corners;
            EXPECT_TRUE(endsWith(handledByGs(msg), catalog_test::netMsgHeaderLines("NetMsgSwitchCameraMode") + "   Payload: 25...\n\n"));
        }
        else
        {
            NetMsgCreateRawWO msg;
            msg.floats = corners;
            EXPECT_TRUE(endsWith(handledByGs(msg), catalog_test::netMsgHeaderLines("NetMsgCreateRawWO") + "   Payload: 25...\n\n"));
        }
        // Each message appends exactly one object, which holds every plate in a single mesh.
        ASSERT_EQ(v.getWorldContainer()->size(), before + 1);
        const WO* plates = v.getWorldContainer()->at(before);
        EXPECT_EQ(plates->getPosition(), Vector(0, 0, 100));
        // Twelve floats make one plate of four corners with three coordinates each, so 25 floats
        // give 2 plates (24 floats) and 8 vertices; the 25th float makes no plate.
        EXPECT_EQ(meshData(*plates).vertices.size(), 2u * 4) << "two plates of four corners";
    }
    // Checked after both passes, so it shows that the camera-mode message did not move the camera.
    EXPECT_EQ(v.getCamera()->getPosition(), cameraBefore);
    NetMsgCreateRawWOPolyLine raw;
    // Nine floats are three points, hence the three vertices checked below.
    raw.floats = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    (void)handledByGs(raw);
    // The raw polyline is taken from the last slot, so the handler must append it rather than
    // insert it.
    const WO* rawLine = v.getWorldContainer()->at(v.getWorldContainer()->size() - 1);
    EXPECT_EQ(rawLine->getPosition(), Vector(0, 0, 100));
    // Unlike the editable wire, it carries an empty label and a line width of 4.
    EXPECT_EQ(rawLine->getLabel(), "");
    EXPECT_FLOAT_EQ(firstMesh(*rawLine).getSkin().getLineWidth(), 4.0f);
    EXPECT_EQ(meshData(*rawLine).vertices.size(), 3u);

    // Opening the window looks straight down from 200, the picture's top along x, or along y for a VOR.
    for (const auto& [type, normal] : {std::pair{0, Vector(1, 0, 0)}, std::pair{2, Vector(0, 1, 0)}})
    {
        // Only the model type differs between the passes; the position and the downward look are
        // expected to be the same for both.
        v.modelType = type;
        NetMsgEditorWindowOpened opened;
        EXPECT_TRUE(endsWith(handledByGs(opened), catalog_test::netMsgHeaderLines("NetMsgEditorWindowOpened") + "   Payload: ...\n\n"));
        EXPECT_EQ(v.getCamera()->getPosition(), Vector(0, 0, 200));
        EXPECT_TRUE(nearVector(v.getCamera()->getModel()->getLookDirection(), Vector(0, 0, -1))) << type;
        EXPECT_TRUE(nearVector(v.getCamera()->getModel()->getNormalDirection(), normal)) << type;
    }

    // An object made by test::labelled is put in the world and set as the editable scatterer, so
    // the close has something to remove from both places.
    WO* scatterer = test::labelled("editable");
    v.getWorldContainer()->push_back(scatterer);
    v.editableScatterer = scatterer;
    NetMsgEditorWindowClosed closed;
    EXPECT_TRUE(endsWith(handledByGs(closed), catalog_test::netMsgHeaderLines("NetMsgEditorWindowClosed") + "   Payload: ...\n\n"));
    // One close clears the scatterer pointer, takes the object out of the world and empties the
    // polyline list.
    EXPECT_EQ(v.editableScatterer, nullptr);
    EXPECT_FALSE(inWorld(v, scatterer));
    EXPECT_TRUE(v.editableWirePolylines.empty());
    // Again with nothing to remove.
    EXPECT_TRUE(endsWith(handledByGs(closed), catalog_test::netMsgHeaderLines("NetMsgEditorWindowClosed") + "   Payload: ...\n\n"));
}

TEST_F(EditorWindowMessages, FrameModeFocusAndImagePlacement)
{
    auto view = newWindowlessVuTovk({});
    buildStandInScene(*view);
    GLViewVuTovk& v = *view;

    struct ModeCase
    {
        const char* mode;
        const char* axisLine;
    };
    // Each mode prints the frame line and then an axis line before the text form: vor names the
    // editor Y axis and dmep the X axis, both along global (1,0,0).
    for (const ModeCase& c : {ModeCase{"vor", "Editor Y axis now points along global (1,0,0)...\n"},
                              ModeCase{"dmep", "Editor X axis now points along global (1,0,0)...\n"}})
    {
        NetMsgEditorScattererModeSwitched msg;
        msg.mode = c.mode;
        EXPECT_TRUE(endsWith(handledByGs(msg), std::string("Switching editor coordinate frame to: '") + c.mode + "'...\n" +
                                    c.axisLine + catalog_test::netMsgHeaderLines("NetMsgEditorScattererModeSwitched") +
                                    "   Payload: " + c.mode + "...\n\n"));
    }

    // Editor focus and runway visibility flip together, and main focus reverses both.
    NetMsgEditorGainFocus editorFocus;
    EXPECT_TRUE(endsWith(handledByGs(editorFocus), catalog_test::netMsgHeaderLines("NetMsgEditorGainFocus") + "   Payload: ...\n\n"));
    EXPECT_TRUE(v.editorFocus);
    EXPECT_FALSE(v.runway->isVisible) << "editor focus hides the runway";
    NetMsgMainGainFocus mainFocus;
    EXPECT_TRUE(endsWith(handledByGs(mainFocus), catalog_test::netMsgHeaderLines("NetMsgMainGainFocus") + "   Payload: ...\n\n"));
    EXPECT_FALSE(v.editorFocus);
    EXPECT_TRUE(v.runway->isVisible);

    // (100, 0, 0) turned by a quarter about the vertical is (0, 100, 0); x and y of the scale are
    // percentages.
    NetMsgSetPlaneOrigin origin;
    origin.position = Vector(100, 0, 0);
    // A float quarter turn; the text form rounds it to 1.5708.
    origin.angle = 1.5707964f;
    EXPECT_TRUE(endsWith(handledByGs(origin),
              catalog_test::netMsgHeaderLines("NetMsgSetPlaneOrigin") + "   Payload: (100.000, 0.000, 0.000), 1.5708...\n\n"));
    EXPECT_TRUE(nearVector(v.imagePlane->getPosition(), Vector(0, 100, 0)));
    NetMsgSetPlaneScale scale;
    // 200 and 50 become 2 and 0.5, while z passes as 1 rather than 0.01.
    scale.scale = Vector(200, 50, 1);
    EXPECT_TRUE(endsWith(handledByGs(scale), catalog_test::netMsgHeaderLines("NetMsgSetPlaneScale") + "   Payload: (200.000, 50.000, 1.000)...\n\n"));
    EXPECT_EQ(v.imagePlane->getModel()->getScale(), Vector(2, 0.5f, 1));
}

TEST_F(GlideSlopeMode, InitLeavesTheArrayAndARunwayAndOneWindow)
{
    // With {vutovk=1} the scene has its own gsArray, whose position is kept to show that the
    // offset below leaves it alone.
    auto view = newWindowlessVuTovk({"{vutovk=1}"});
    GLViewVuTovk& v = *view;
    const Vector sceneArrayAt = v.gsArray->getPosition();
    NetMsgVuGSInit init;
    const std::string printed = handledByGs(init);
    // Init prints nine course and nine clearance elements, yet no text form of the message.
    EXPECT_NE(printed.find("Course Elements: 9\nClearance Elements: 9\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("NetMsgVuGSInit"), std::string::npos) << "the handler prints nothing of its own";
    // Init sets model type 5 and leaves exactly two objects in the world: the mode's array first,
    // then the runway.
    EXPECT_EQ(v.modelType, 5);
    ASSERT_EQ(v.getWorldContainer()->size(), 2u);
    EXPECT_EQ(v.getWorldContainer()->at(0), v.vugsGsArray);
    EXPECT_EQ(v.getWorldContainer()->at(1), v.runway);
    // With no terrain sent yet, the runway stands at y = 187.5; the runway-replacement test
    // expects the same place.
    EXPECT_EQ(v.runway->getPosition(), Vector(0, 187.5f, 0));
    ASSERT_NE(v.vugsWindow, nullptr);
    EXPECT_FALSE(v.vugsMode) << "without the switch the window is made but not drawn";
    const WOImGuiVuGS* window = v.vugsWindow;
    // The list changed, yet the mode keeps its order: no further full sort.
    EXPECT_EQ(printedBy([&] { v.getWorldContainer()->updateRenderOrder(*v.getCamera()); }), "");
    v.modelType = 0;
    EXPECT_EQ(printedBy([&] { v.getWorldContainer()->updateRenderOrder(*v.getCamera()); }), "Full sort!\n");
    v.modelType = 5;

    (void)handledByGs(init);
    // A second init must reuse the same window object and still leave only two world objects.
    EXPECT_EQ(v.vugsWindow, window) << "one window however often the mode starts";
    ASSERT_EQ(v.getWorldContainer()->size(), 2u);

    // The offset moves only the mode's array along x, silently.
    const Vector arrayAt = v.vugsGsArray->getPosition();
    // Sent through the map's dispatch as an owned NetMsg, so it reaches the view's registered
    // callback.
    auto offset = std::make_unique<NetMsgAntGsOffset>();
    offset->offset = 12.5f;
    std::unique_ptr<NetMsg> msg = std::move(offset);
    EXPECT_EQ(printedBy([&] { ManagerSerializableNetMsgMap::dispatchNetMsg(msg); }), "");
    EXPECT_EQ(v.vugsGsArray->getPosition(), Vector(12.5f, arrayAt.y, arrayAt.z));
    EXPECT_EQ(v.gsArray->getPosition(), sceneArrayAt);

    // After the view is gone its callback is too: the message's own handler prints it, after
    // naming the scene's array that this view lacks.
    view.reset();
    // Keeps a view alive during the dispatch; with no switches, this view has no scene array for
    // the message's own handler to find.
    auto next = newWindowlessVuTovk({});
    auto again = std::make_unique<NetMsgAntGsOffset>();
    again->offset = 12.5f;
    msg = std::move(again);
    EXPECT_EQ(printedBy([&] { ManagerSerializableNetMsgMap::dispatchNetMsg(msg); }),
              "Error: Glide slope array does not exist...\n" + catalog_test::netMsgHeaderLines("NetMsgAntGsOffset") +
                  "   Payload: Course Offset 12.5m...\n\n");
}

// A runway message between two starts of the mode, each frame on a connection of its own as an
// editor sends them: the runway it makes is the mode's runway, so the second start retires that one
// (not the one the message already replaced), and no list keeps a retired runway for the model-type
// change to show (the sanitizer build sees that).
TEST_F(GlideSlopeMode, RunwayReplacedBetweenTwoStartsIsTheOneTheNextStartRetires)
{
    NetMsgVuGSInit init;
    NetMsgRunwayLength length;
    length.length = 500;
    NetMsgRunwayWidth width;
    width.width = 500;
    NetMsgSetModelType localizer;
    localizer.modelType = "localizer";
    // Three switch sets (full scene, bare, started in mode) are crossed with length and width as
    // the replacing message, giving six runs.
    const struct
    {
        const char* mode;
        std::vector<std::string> switches;
    } modes[] = {{"full", {"{vutovk=1}"}}, {"bare", {"{vutovk=0}"}}, {"glide slope", {"{vugs=1}"}}};
    for (const auto& m : modes)
        for (const NetMsg* replace : std::initializer_list<const NetMsg*>{&length, &width})
        {
            SCOPED_TRACE(std::string(m.mode) + ", " + replace->getClassName());
            auto view = newWindowlessVuTovk(m.switches);
            GLViewVuTovk& v = *view;
            using catalog_test::frameOf;
            // The frames are: start, replace the runway, start, model type localizer, replace
            // again, start; servesAfter must report that the view kept serving through all of
            // them.
            ASSERT_TRUE(test::servesAfter(v, {frameOf(init), frameOf(*replace), frameOf(init), frameOf(localizer),
                                              frameOf(*replace), frameOf(init)}));
            ASSERT_NE(v.runway, nullptr);
            EXPECT_TRUE(inWorld(v, v.runway));
            EXPECT_EQ(v.runway->getPosition(), Vector(0, 187.5f, 0)) << "the last start's own runway";
        }
}

TEST_F(GlideSlopeMode, TheSwitchStartsTheModeAndDrawsItsWindow)
{
    auto view = newWindowlessVuTovk({"{vugs=1}"});
    // The vugs switch alone starts the mode at construction: drawing on, model type 5, a window
    // made, and the same two world objects as after init.
    EXPECT_TRUE(view->vugsMode);
    EXPECT_EQ(view->modelType, 5);
    EXPECT_NE(view->vugsWindow, nullptr);
    ASSERT_EQ(view->getWorldContainer()->size(), 2u);
    EXPECT_EQ(view->getWorldContainer()->at(0), view->vugsGsArray);
    EXPECT_EQ(view->getWorldContainer()->at(1), view->runway);
}

TEST_F(GlideSlopeMode, FlatTerrainIsGreenAndTheRunwayRunsToTheThresholdRow)
{
    auto view = glideSlopeView();
    GLViewVuTovk& v = *view;

    NetMsgVuGSTerrain3D flat;
    // All three rows stand at height 3, and equal heights give every point green (0, 255, 0, 255).
    flat.terrain = rowsAt({-20, -10, 10}, {3, 3, 3});
    EXPECT_EQ(handledByGs(flat).find("NetMsg"), std::string::npos) << "the handler prints no text form";
    ASSERT_NE(v.terrain, nullptr);
    EXPECT_TRUE(inWorld(v, v.terrain));
    for (const auto& colour : meshData(*v.terrain).colors)
        EXPECT_EQ(colour, (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    // terrainPoints holds the rows exactly as they were sent.
    EXPECT_EQ(v.terrainPoints, rowsAt({-20, -10, 10}, {3, 3, 3}));

    // Rows at y -300, -200, -100 and 0: row 2 is the last before the threshold, and the height
    // there, between rows 2 and 3 at column 1 (x = 0), is row 3's 5. From row 0's ground (1) over
    // x = 300: a = atan2(4, 300) = 0.0133325, m = sqrt(300^2 + 2 * 300 * cos a) = 300.99826.
    WO* replacedTerrain = v.terrain;
    WO* replacedRunway = v.runway;
    Rows crossing = rowsAt({-300, -200, -100, 0}, {1, 2, 3, 5});
    // Called directly, without a message, so the replacement can be checked right after.
    v.setTerrain3D(crossing);
    EXPECT_FALSE(inWorld(v, replacedTerrain));
    EXPECT_FALSE(inWorld(v, replacedRunway));
    // The replaced runway leaves the world but waits in pendingDeletions instead of being freed at
    // once.
    EXPECT_NE(std::find(v.pendingDeletions.begin(), v.pendingDeletions.end(), replacedRunway),
              v.pendingDeletions.end());
    EXPECT_TRUE(inWorld(v, v.runway));
    EXPECT_FALSE(v.runway->depthAlways);
    // The centre is half of m back along -y, at y = -150.49913; its z is halfway between heights 1
    // and 5, that is 5 - 4/2 = 3.
    EXPECT_TRUE(nearVector(v.runway->getPosition(), Vector(0, -300.99826f / 2, 5 - (5 - 1) / 2.0f)));
    // The runway model's own x extent equals the ground length m.
    EXPECT_NEAR(v.runway->getModel()->getModelDataShared()->getBoundingBox().getLengths().x, 300.99826f, 1e-3f);
    EXPECT_EQ(v.vugsGsArray->getPosition().z, 1.0f) << "the array stands on row 0's ground";
    // The runway's axis runs along -y and rises by a towards the threshold.
    const Vector along = v.runway->getModel()->getLookDirection();
    // Either sign is accepted, since the test does not fix which way the look direction points
    // along the axis.
    EXPECT_TRUE(nearVector(along, Vector(0, -std::cos(0.0133325f), -std::sin(0.0133325f)), 1e-4f) ||
                nearVector(along, Vector(0, std::cos(0.0133325f), std::sin(0.0133325f)), 1e-4f))
        << along.toStringWithPrecision(5);
    // Frames delete the replaced objects once their models are there.
    for (int frame = 0; frame < 3; ++frame)
        (void)printedBy([&] { v.updateWorld(); });
    // Three updateWorld calls are enough to empty the deletion list.
    EXPECT_TRUE(v.pendingDeletions.empty());
}

TEST_F(GlideSlopeMode, HeightScaleKeepsColoursAndDoesNotAccumulate)
{
    auto view = glideSlopeView();
    GLViewVuTovk& v = *view;
    // An array y of 40 shifts every terrain point's y by 40; vertex 5, sent as (10, 10, 10),
    // becomes (10, 50, 10).
    v.vugsGsArray->setPosition(0, 40, 0);
    // Heights 0 and 10: the low row red, the high row magenta (hue 5/6: 255, 0, 255).
    Rows rows = rowsAt({-20, 10}, {0, 10});
    (void)printedBy([&] { v.setTerrain3D(rows); });
    // Copied before scaling, so the colours after scaling can be compared against them.
    const auto unscaled = meshData(*v.terrain).colors;
    ASSERT_EQ(unscaled.size(), 6u);
    EXPECT_EQ(unscaled[0], (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(unscaled[5], (std::array<std::uint8_t, 4>{255, 0, 255, 255}));
    EXPECT_EQ(meshData(*v.terrain).vertices[5], Vector(10, 10 + 40, 10)) << "rows shifted by the array's y";

    // Scale 2 turns vertex 5's z from 10 into 20; applying it twice still gives 20, not 40, so
    // each call scales the kept rows rather than the already scaled mesh.
    v.terrainHeightScale = 2;
    for (int change = 0; change < 2; ++change)
    {
        (void)printedBy([&] { v.reapplyTerrainHeightScale(); });
        EXPECT_EQ(meshData(*v.terrain).colors, unscaled);
        EXPECT_EQ(meshData(*v.terrain).vertices[5], Vector(10, 50, 20)) << "change " << change;
        // Scaling leaves the kept rows unchanged.
        EXPECT_EQ(v.terrainPoints, rowsAt({-20, 10}, {0, 10}));
    }
}

// An infinite or NaN height, as a hostile editor may send, has no hue and its points are black. With
// an infinite top every finite height counts as the lowest: red.
TEST_F(GlideSlopeMode, HeightsWithoutAHueAreBlack)
{
    auto view = glideSlopeView();
    GLViewVuTovk& v = *view;
    Rows rows = rowsAt({-20, 10, 20, 30}, {0, 2, std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()});
    (void)printedBy([&] { v.setTerrain3D(rows); });
    const auto colours = meshData(*v.terrain).colors;
    ASSERT_EQ(colours.size(), 12u);
    // Indices 0 to 5 are rows 0 and 1, both finite and so red; indices 6 to 11 are the infinite
    // and NaN rows, which are black.
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], (std::array<std::uint8_t, 4>{i < 6 ? std::uint8_t{255} : std::uint8_t{0}, 0, 0, 255}))
            << "point " << i;
}

// Payloads and inputs meant to break the mode: each gives an error line and leaves the program running.
class HostileInput : public catalog_test::RegisteredCatalog
{
};

TEST_F(HostileInput, EachGivesAnErrorLineAndNoCrash)
{
    using catalog_test::Bytes;
    using catalog_test::decode;
    using catalog_test::words;
    auto view = glideSlopeView();
    GLViewVuTovk& v = *view;
    Rows flat = rowsAt({-20, -10, 10}, {3, 3, 3});
    (void)printedBy([&] { v.setTerrain3D(flat); });
    WO* terrainBefore = v.terrain;

    // The process id in the name keeps test processes running at once from sharing the file.
    const std::string truncatedDxf = ::testing::TempDir() + "truncated_" + std::to_string(::getpid()) + ".dxf";
    // The drawing ends partway through a vertex, so the reader has begun one polyline when the
    // data runs out.
    std::ofstream(truncatedDxf, std::ios::binary)
        << "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$EXTMIN\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n  9\r\n$EXTMAX\r\n"
           " 10\r\n100\r\n 20\r\n100\r\n 30\r\n10\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n"
           "POLYLINE\r\n100\r\nAcDbEntity\r\n  8\r\nContours\r\n100\r\nAcDb3dPolyline\r\n  0\r\nVERTEX\r\n100\r\n"
           "AcDb3dPolylineVertex\r\n 10\r\n1\r\n 20\r\n";

    struct Case
    {
        const char* name;
        std::function<std::string()> run;
        const char* errorLine;
    };
    // Each case returns printed text to search for its error line; a decode that yields a message
    // returns "accepted", which holds no error line and so fails the case.
    const std::vector<Case> cases = {
        {"terrain counts beyond the payload",
         [] {
             // Two counts and then six zero words, which are the 24 bytes the error names; 1000 x
             // 1000 points need far more.
             const auto got = decode("NetMsgVuGSTerrain3D", words({1000, 1000, 0, 0, 0, 0, 0, 0}));
             return got.msg ? std::string("accepted") : got.printed;
         },
         "ERROR: NetMsgVuGSTerrain3D: 1000 x 1000 points do not fit in the 24 bytes left"},
        // 65536 x 65536 is 2^32: a 32-bit product would be 0 and pass for an empty grid.
        {"rows x cols past 32 bits",
         [] {
             const auto got = decode("NetMsgVuGSTerrain3D", words({65536, 65536}));
             return got.msg ? std::string("accepted") : got.printed;
         },
         "ERROR: NetMsgVuGSTerrain3D: 65536 x 65536 points do not fit in the 0 bytes left"},
        // 32768 x 32768 x 4 is 2^32, 0 in 32 bits.
        {"w x h x 4 past 32 bits",
         [] {
             const auto got = decode("NetMsgSetPlaneTexture", words({32768, 32768}));
             return got.msg ? std::string("accepted") : got.printed;
         },
         "ERROR: NetMsgSetPlaneTexture: a picture of 32768 x 32768 pixels does not fit in the 0 bytes left"},
        {"a short picture",
         [] {
             // A 2 x 2 picture needs 2 x 2 x 4 = 16 bytes, but three pixel words give only 12.
             const auto got = decode("NetMsgSetPlaneTexture", words({2, 2, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
             return got.msg ? std::string("accepted") : got.printed;
         },
         "ERROR: NetMsgSetPlaneTexture: a picture of 2 x 2 pixels does not fit in the 12 bytes left"},
        {"a truncated drawing", [&] { return printedBy([&] { v.readDxfFile(truncatedDxf); }); },
         "ERROR: the DXF file '"},
        {"rows of unequal length",
         [&] {
             Rows rows = rowsAt({-20, 10}, {0, 0});
             // Dropping one point leaves row 1 with 2 points against row 0's 3.
             rows[1].pop_back();
             return printedBy([&] { v.setTerrain3D(rows); });
         },
         "ERROR: setTerrain3D: the terrain is no grid: row 1 holds 2 points, row 0 3"},
        {"one row only",
         [&] {
             // A single row at y = -20 lies before the threshold; the runway is not placed, yet
             // the row is kept, as checked below.
             Rows rows = rowsAt({-20}, {0});
             return printedBy([&] { v.setTerrain3D(rows); });
         },
         "ERROR: setTerrain3D: every row lies before the threshold; the runway is not placed"},
    };
    for (const Case& c : cases)
        EXPECT_NE(c.run().find(c.errorLine), std::string::npos) << c.name;
    // Removed only after the cases have run, because the DXF case reads the file.
    std::remove(truncatedDxf.c_str());

    EXPECT_EQ(v.terrainPoints, rowsAt({-20}, {0})) << "the one row is kept for the slider";
    // The one-row case replaced the flat terrain object even though it placed no runway.
    EXPECT_NE(v.terrain, terrainBefore);
    ASSERT_EQ(v.dxfDrawing.dxfPolylines.size(), 1u) << "what the cut drawing holds is read";
    NetMsgVuGSTerrain2D ignored;
    // A 2D terrain message prints nothing at all, not even its text form.
    EXPECT_EQ(handledByGs(ignored), "");
}


// A picture for the image plane, 2 x 2 or empty, where the view has no image plane: the handler says
// the picture is not shown, and the view serves on.
TEST_F(HostileInput, PictureWithoutTheImagePlaneIsReportedAndTheViewServesOn)
{
    NetMsgSetPlaneTexture picture;
    picture.width = 2;
    picture.height = 2;
    picture.pixels.assign(16, 0xFF);
    // A frame holding only the message id, which gives the empty picture.
    const test::Bytes empty = test::frame(ManagerSerializableNetMsgMap::computeNetMsgID("NetMsgSetPlaneTexture"));
    // Neither switch set gives the view an image plane.
    for (const auto& switches : {std::vector<std::string>{"{vutovk=0}"}, {"{vutovk=0}", "{vugs=1}"}})
    {
        auto view = newWindowlessVuTovk(switches);
        std::string printed;
        ASSERT_TRUE(test::servesAfter(*view, {catalog_test::frameOf(picture), empty}, &printed)) << printed;
        EXPECT_EQ(view->imagePlane, nullptr);
        // The warning appears exactly twice, once for the 2 x 2 picture and once for the empty
        // one.
        EXPECT_EQ(test::occurrences(printed, "WARNING: setPlaneTexture: no image plane in this scene\n"), 2u) << printed;
    }
}

// An image plane file that is empty, cut off before its faces or not text at all gives the plane no
// mesh: start-up goes on with a line naming the file, and a picture for the plane is refused.
TEST_F(HostileInput, ImagePlaneFileWithoutAMeshLeavesThePlaneEmptyAndTheViewServesOn)
{
    namespace fs = std::filesystem;
    // The multimedia tree is copied into a per-process directory so that plane.obj can be
    // overwritten there.
    const fs::path local = fs::path(::testing::TempDir()) / ("varlo_bad_plane_" + std::to_string(::getpid()));
    const struct
    {
        const char* name;
        std::string content;
    } files[] = {
        {"empty", ""},
        {"cut before its faces", "mtllib plane.mtl\nv -0.5 0 0.5\nv 0.5 0 0.5\nv 0.5 0 -0.5\nv -0.5 0 -0.5\nvt 0"},
        {"not text", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)},
    };
    NetMsgSetPlaneTexture picture;
    picture.width = 1;
    picture.height = 1;
    picture.pixels.assign(4, 0xFF);
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.name);
        // Removing and recopying on each pass means every case starts from a fresh tree with only
        // plane.obj replaced.
        fs::remove_all(local);
        fs::copy(test::localMultimediaPath(), local, fs::copy_options::recursive);
        std::ofstream(local / "models/plane.obj", std::ios::binary | std::ios::trunc) << f.content;
        std::string printed;
        auto view = newWindowlessVuTovk({"{vutovk=1}", "{localmultimediapath=" + local.string() + "/}"}, &printed);
        ASSERT_NE(view->imagePlane, nullptr);
        // Waits up to 200 frames of 10 ms, about two seconds, for the plane's model to arrive, and
        // gathers each frame's output.
        for (int frame = 0; frame < 200 && !GLViewVuTovk::modelsHaveArrived(*view->imagePlane); ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            printed += printedBy([&] { view->updateWorld(); });
        }
        // Loading must finish even for a bad file; otherwise the warning below would never be
        // printed.
        ASSERT_TRUE(GLViewVuTovk::modelsHaveArrived(*view->imagePlane));
        EXPECT_NE(printed.find("WARNING: the model " + (local / "models/plane.obj").string() +
                               " has no mesh; the image plane stays empty\n"),
                  std::string::npos)
            << printed;
        ASSERT_TRUE(test::servesAfter(*view, {catalog_test::frameOf(picture)}, &printed)) << printed;
        EXPECT_NE(printed.find("WARNING: setPlaneTexture: the image plane's model has no mesh; the picture is "
                               "ignored\n"),
                  std::string::npos)
            << printed;
        // A refused picture leaves the plane unshown.
        EXPECT_FALSE(view->imagePlaneShown);
    }
    fs::remove_all(local);
}

} // namespace
} // namespace Kelm
