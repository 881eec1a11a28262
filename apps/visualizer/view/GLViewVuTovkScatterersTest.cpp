/*
 * Checks how a windowless VuTovk view turns scatterer messages into world objects: plate sets,
 * wire sets, ground-plane discs, the editable scatterer, normals display and iteration markers.
 * Each test gets a fresh view from the fixture, delivers messages by calling onMessageArrived
 * directly with stdout captured, and then inspects the view's members. Plate colours are read two
 * ways: as built, from the mesh generator, and as drawn, from the flat render data's vertex bytes.
 * Several tests also match printed text such as bounding boxes, payload lines and warnings.
 */
#include "messages/NetMsgCurrentScattererSelected.h"
#include "messages/NetMsgIterationPositions.h"
#include "messages/NetMsgScattererNormals.h"
#include "messages/NetMsgUpdateEditableWO.h"
#include "messages/NetMsgUpdateInWorldScatterers.h"
#include "messages/NetMsgUpdateInWorldScatterersAndVORGroundPlanes.h"
#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"
#include "model/MGLPrimitiveShape.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelMeshSkin.h"
#include "core/KelmTestSupport.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using Rgba = std::array<int, 4>;

// Plates of 10 x 20 m side by side along x, in the ground plane.
PlateScatterer platesAlongX(int count)
{
    // Each plate adds four corners of three floats, so plate i spans x from 10i to 10i + 10 and y
    // from 0 to 20 at z = 0. For example, a count of 3 gives 36 floats and a 30 x 20 box.
    PlateScatterer s;
    for (int i = 0; i < count; ++i)
    {
        const float x = 10.0f * static_cast<float>(i);
        s.corners.insert(s.corners.end(), {x, 0, 0, x + 10, 0, 0, x + 10, 20, 0, x, 20, 0});
    }
    return s;
}

// Only the first mesh is read; at(0) throws std::out_of_range if the model has no meshes.
ModelMeshDataShared& meshDataOf(WO& wo) { return *wo.getModel()->getModelDataShared()->getMeshes().at(0)->getMeshDataShared(); }

// The colour each corner was built with, four per plate.
std::vector<Rgba> creationColours(WO& wo)
{
    std::vector<Rgba> colours;
    // The generator keeps one colour per corner as the set was built, which is separate from the
    // drawn vertices read by drawnCornerColours.
    for (const auto& c : meshDataOf(wo).getGenerator()->colors)
        colours.push_back({c[0], c[1], c[2], c[3]});
    return colours;
}

// The colours of the flat render data's first four vertices of each plate (those of its corners, in
// order), as a windowless view keeps them in client memory.
std::vector<Rgba> drawnCornerColours(WO& wo, std::size_t plates)
{
    // Without flat triangle render data the list comes back empty, so a comparison against
    // fourEach fails instead of dereferencing null.
    ModelMeshRenderData* data = meshDataOf(wo).getModelMeshRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES);
    std::vector<Rgba> colours;
    if (data == nullptr)
        return colours;
    // Only RGBA data carries an alpha byte; for three-channel data alpha is reported as 255.
    const std::size_t channels = data->numColorChannels == GL_RGBA ? 4 : 3;
    for (std::size_t i = 0; i < 4 * plates; ++i)
    {
        // Vertex i starts i strides into VAVtx, and its colour sits colorsOffset bytes into that
        // vertex.
        const std::uint8_t* c = data->VAVtx.data() + i * static_cast<std::size_t>(data->vtxStride) + data->colorsOffset;
        colours.push_back({c[0], c[1], c[2], channels == 4 ? c[3] : 255});
    }
    return colours;
}

// Repeats each plate's colour for its four corners, so two colours give eight entries.
std::vector<Rgba> fourEach(std::initializer_list<Rgba> plateColours)
{
    std::vector<Rgba> corners;
    for (const Rgba& c : plateColours)
        corners.insert(corners.end(), 4, c);
    return corners;
}

std::size_t labelledInWorld(const GLViewVuTovk& v, const std::string& prefix)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < v.getWorldContainer()->size(); ++i)
        n += v.getWorldContainer()->at(i)->getLabel().rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Colours as 0 to 255 channels with alpha, the form that both read-back helpers return.
const Rgba white{255, 255, 255, 255};
const Rgba scattererRed{255, 0, 0, 255};
const Rgba scattererGreen{0, 255, 0, 255};
const Rgba scattererBlue{0, 0, 255, 255};

class ScattererMessages : public ::testing::Test
{
protected:
    void SetUp() override { view = test::newWindowlessVuTovk({}); }

    // Selection defaults to none, and the printed text is returned so tests can search it.
    std::string sendPlates(std::vector<PlateScatterer> scatterers, std::vector<std::uint32_t> selected = {})
    {
        NetMsgUpdateInWorldScatterers msg;
        msg.scatterers = std::move(scatterers);
        msg.selectedScatterers = std::move(selected);
        return test::captured([&] { msg.onMessageArrived(); });
    }

    test::VuTovkPtr view;
};

// From white, sub takes (60, 60, 60, 255) and skip (20, 100, 30, 255), a channel below zero becoming
// 255: sub then skip gives (175, 95, 165, 255), sub twice (135, 135, 135, 255), sub alone (195, 195,
// 195, 0). Selected scatterers set add red, sub green and skip blue.
TEST_F(ScattererMessages, CornerColoursByPlateListsAndSelection)
{
    PlateScatterer marked = platesAlongX(4);
    marked.subPlates = {0, 1, 1, 3};
    // Index 9 lies past the four plates and causes the one warning checked below; plate 1 is
    // listed twice in subPlates and so is subtracted twice.
    marked.skipPlates = {0, 9};
    marked.addPlates = {2};
    PlateScatterer selected = platesAlongX(4);
    selected.addPlates = {0};
    selected.subPlates = {1};
    selected.skipPlates = {2};
    // Set 1 is listed twice as selected, which must still yield a single entry.
    const std::string printed = sendPlates({marked, selected}, {1, 1});
    ASSERT_EQ(view->scatterers.size(), 2u);
    EXPECT_EQ(creationColours(*view->scatterers[0]),
              fourEach({{175, 95, 165, 255}, {135, 135, 135, 255}, white, {195, 195, 195, 0}}));
    // Built while selected, the listed plates take the selection colours, while the unlisted
    // fourth plate stays white among the creation colours.
    EXPECT_EQ(creationColours(*view->scatterers[1]), fourEach({scattererRed, scattererGreen, scattererBlue, white}));
    EXPECT_EQ(view->selectedScatterers, (std::set<int>{1})) << "an index listed twice is held once";
    const std::string warning = "Warning: NetMsgUpdateInWorldScatterers: plate indices beyond";
    const auto at = printed.find(warning);
    ASSERT_NE(at, std::string::npos) << printed;
    // Searching again from just past the first match proves the warning is printed only once.
    EXPECT_EQ(printed.find(warning, at + 1), std::string::npos) << "one warning per message";
}

TEST_F(ScattererMessages, EachSetReplacesItsSetAndPrintsBoundingBoxes)
{
    const std::string printed = sendPlates({platesAlongX(1), platesAlongX(3)});
    // One plate is 10 x 20; three side by side are 30 x 20.
    const auto first = printed.find("Bounding Box: (10.000, 20.000, 0.000)\n");
    EXPECT_NE(first, std::string::npos) << printed;
    // Starting the second search at the first match also checks that the boxes print in set order.
    EXPECT_NE(printed.find("Bounding Box: (30.000, 20.000, 0.000)\n", first), std::string::npos) << printed;
    EXPECT_EQ(view->scatterers[1]->getLabel(), "Plate Scatterer Set 1");
    (void)sendPlates({platesAlongX(2)});
    // Sending a one-set message leaves a single labelled set, so the earlier two were removed from
    // the world.
    EXPECT_EQ(labelledInWorld(*view, "Plate Scatterer Set"), 1u);
    const std::string none = sendPlates({});
    EXPECT_TRUE(view->scatterers.empty());
    EXPECT_EQ(labelledInWorld(*view, "Plate Scatterer Set"), 0u);
    EXPECT_NE(none.find("   Payload: 0...\n"), std::string::npos) << none;

    NetMsgUpdateInWorldScatterersPolyline wires;
    // Each wire is a run of xyz points: the first spans (0, 0, 0) to (3, 4, 0), a 3 x 4 x 0 box;
    // the second reaches (2, 2, 2), a 2 x 2 x 2 box.
    wires.wires = {{0, 0, 0, 3, 4, 0}, {0, 0, 0, 0, 0, 2, 1, 1, 1, 2, 2, 2}};
    const std::string wirePrinted = test::captured([&] { wires.onMessageArrived(); });
    const auto firstWire = wirePrinted.find("Bounding Box: (3.000, 4.000, 0.000)\n");
    EXPECT_NE(firstWire, std::string::npos) << wirePrinted;
    EXPECT_NE(wirePrinted.find("Bounding Box: (2.000, 2.000, 2.000)\n", firstWire), std::string::npos)
        << wirePrinted;
    ASSERT_EQ(view->wireScatterers.size(), 2u);
    EXPECT_EQ(view->wireScatterers[1]->getLabel(), "Wire Scatterer Set 1");
    const ModelMeshSkin& skin = view->wireScatterers[0]->getModel()->getSkin(0);
    // Wires are drawn in orange, 255, 128, 0, at a line width of 2.
    EXPECT_EQ(kelmColor4ub(skin.getColor()), kelmColor4ub(std::uint8_t{255}, 128, 0, 255));
    EXPECT_EQ(skin.getLineWidth(), 2.0f);
    wires.wires.resize(1);
    (void)test::captured([&] { wires.onMessageArrived(); });
    EXPECT_EQ(labelledInWorld(*view, "Wire Scatterer Set"), 1u);
}

// Plates 0 to 30 along x and 0 to 20 along y: a disc centred at (15, 10), at the
// smallest ground height. The plain set after it keeps the discs.
TEST_F(ScattererMessages, GroundPlanesSitAtTheSmallestGroundHeight)
{
    NetMsgUpdateInWorldScatterersAndVORGroundPlanes msg;
    msg.scatterers = {platesAlongX(3)};
    msg.scatterers[0].groundHeight = -3;
    (void)test::captured([&] { msg.onMessageArrived(); });
    ASSERT_EQ(view->vorGroundPlanes.size(), 1u);
    WO& disc = *view->vorGroundPlanes[0];
    // The plates span x from 0 to 30 and y from 0 to 20, so the disc's centre is (15, 10), and its
    // z is the ground height of -3.
    EXPECT_EQ(disc.getPosition(), Vector(15, 10, -3));
    EXPECT_EQ(disc.getModel()->getSkin(0).getDiffuse().g, 0.5f);
    (void)sendPlates({platesAlongX(1)});
    EXPECT_TRUE(view->getWorldContainer()->contains(view->vorGroundPlanes[0]));
    (void)test::captured([&] { msg.onMessageArrived(); });
    EXPECT_EQ(view->vorGroundPlanes.size(), 1u) << "the next ground-plane set replaces them";
}

// Built not selected, then selected: add and unlisted plates red, sub green, skip blue. Then
// de-selected: sub and skip, built (195, 195, 195, 0) and (235, 155, 225, 0), have no channel of 255
// and turn white like the rest.
TEST_F(ScattererMessages, SelectionRecoloursTheDrawnVerticesFromTheirCreationColours)
{
    // Plate 0 is added, 1 subtracted, 2 skipped and 3 unlisted; the second set has one unlisted
    // plate.
    PlateScatterer s = platesAlongX(4);
    s.addPlates = {0};
    s.subPlates = {1};
    s.skipPlates = {2};
    (void)sendPlates({s, platesAlongX(1)});
    NetMsgCurrentScattererSelected select;
    select.scattererIndex = 0;
    const std::string printed = test::captured([&] { select.onMessageArrived(); });
    EXPECT_NE(printed.find("   Payload: Course0 of 0...\n"), std::string::npos) << printed;
    // While selected, an unlisted plate draws red like an added one.
    EXPECT_EQ(drawnCornerColours(*view->scatterers[0], 4), fourEach({scattererRed, scattererGreen, scattererBlue, scattererRed}));

    select.scattererIndex = 1;
    (void)test::captured([&] { select.onMessageArrived(); });
    // Selecting set 1 de-selects set 0: its sub colour (195, 195, 195, 0) and its skip colour 255
    // - (20, 100, 30) = (235, 155, 225) with alpha 0 have no channel of 255, so they draw white.
    EXPECT_EQ(drawnCornerColours(*view->scatterers[0], 4), fourEach({white, white, white, white}));
    EXPECT_EQ(view->selectedScatterers, (std::set<int>{1}));
    EXPECT_EQ(drawnCornerColours(*view->scatterers[1], 1), fourEach({scattererRed}));

    // Built selected, then de-selected: sub (195, 195, 195) and skip (235, 155, 225).
    (void)sendPlates({platesAlongX(1), s});
    (void)test::captured([&] { meshDataOf(*view->scatterers[1]).generateRenderData(MESH_SHADING_TYPE::mstFLAT,
                                                                             MESH_RENDER_TYPE::mrtVBO, GL_TRIANGLES); });
    // Index 7 matches neither of the two sets, so both are drawn de-selected.
    select.scattererIndex = 7;
    (void)test::captured([&] { select.onMessageArrived(); });
    EXPECT_EQ(drawnCornerColours(*view->scatterers[1], 4),
              fourEach({white, {195, 195, 195, 255}, {235, 155, 225, 255}, white}));
    EXPECT_EQ(view->selectedScatterers, (std::set<int>{7})) << "an index past the list still becomes the set";
}

TEST_F(ScattererMessages, EditableScattererNormalsAndFocus)
{
    NetMsgUpdateEditableWO editable;
    // Twelve floats make one plate and the thirteenth is left over.
    editable.corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 99};
    editable.selectedPlates = {0};
    (void)test::captured([&] { editable.onMessageArrived(); });
    ASSERT_NE(view->editableScatterer, nullptr);
    EXPECT_EQ(creationColours(*view->editableScatterer), fourEach({{67, 249, 57, 255}}))
        << "13 floats make one plate of four corners";
    EXPECT_FALSE(view->editableScatterer->getModel()->getSkin(0).isUsingColorAsMaterial());
    // Eleven floats cannot make a plate, so the editable scatterer is removed and a warning
    // printed.
    editable.corners.resize(11);
    const std::string printed = test::captured([&] { editable.onMessageArrived(); });
    EXPECT_EQ(view->editableScatterer, nullptr);
    EXPECT_NE(printed.find("update contained less than 1 quads"), std::string::npos) << printed;

    (void)sendPlates({platesAlongX(1)});
    // Plate sets are built with their normals shown.
    EXPECT_TRUE(view->scatterers[0]->getModel()->getSkin(0).isShowingNormals());
    NetMsgScattererNormals normals;
    normals.normalsHidden = 4294967295u;
    (void)test::captured([&] { normals.onMessageArrived(); });
    EXPECT_FALSE(view->scatterers[0]->getModel()->getSkin(0).isShowingNormals());

    // With editor focus set, new plate sets arrive hidden.
    view->editorFocus = true;
    (void)sendPlates({platesAlongX(1), platesAlongX(1)});
    EXPECT_FALSE(view->scatterers[0]->isVisible || view->scatterers[1]->isVisible);
}

TEST_F(ScattererMessages, IterationMarkersByGroupReplacedByTheNextMessage)
{
    NetMsgIterationPositions msg;
    // Group 1's markers are magenta and the other groups' cyan, as checked below.
    msg.highlightedGroup = 1;
    msg.groups.resize(3);
    msg.groups[0].positions = {{0, 0, 0}, {100, 0, 0}};
    msg.groups[0].arrowAnglesDeg = {0, 90};
    msg.groups[1].positions = {{0, 50, 0}};
    msg.groups[1].discHeights = {7};
    msg.groups[1].lineHeights = {3};
    msg.groups[2].positions = {{0, 90, 0}};
    (void)test::captured([&] { msg.onMessageArrived(); });
    ASSERT_EQ(view->iterationMarkerWOs.size(), 3u);
    EXPECT_EQ(view->iterationMarkerWOs[0].size(), 2u);
    // The arrow lists run one per position across all groups, 2 + 1 + 1 = 4, and each position
    // gets one arrow per angle in its group: group 0 has two angles, so lists 0 and 1 hold two
    // arrows each, and list 2 holds none.
    ASSERT_EQ(view->iterationArrowWOs.size(), 4u) << "one list per position";
    EXPECT_EQ(view->iterationArrowWOs[0].size(), 2u);
    EXPECT_EQ(view->iterationArrowWOs[1].size(), 2u);
    EXPECT_TRUE(view->iterationArrowWOs[2].empty());
    // Angle 0 puts the arrow 6 along +x of its position, 90 along +y.
    EXPECT_EQ(view->iterationArrowWOs[1][0]->getPosition(), Vector(106, 0, 0));
    const Vector up = view->iterationArrowWOs[0][1]->getPosition();
    EXPECT_NEAR(up.x, 0, 1e-5);
    EXPECT_NEAR(up.y, 6, 1e-5);
    // Disc lists are also indexed by position, so index 2 is group 1's only position, (0, 50),
    // lifted to its disc height of 7.
    EXPECT_EQ(view->iterationDiscWOs[2][0]->getPosition(), Vector(0, 50, 7));
    // The static_cast assumes each marker's model is a primitive shape.
    const auto shapeColour = [](WO* box) { return static_cast<MGLPrimitiveShape*>(box->getModel())->color; };
    const kelmColor4f magenta(1.0f, 0.0f, 1.0f, 1.0f);
    const kelmColor4f cyan(0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(shapeColour(view->iterationMarkerWOs[1][0]), magenta);
    EXPECT_EQ(shapeColour(view->iterationMarkerWOs[0][1]), cyan);
    EXPECT_EQ(shapeColour(view->iterationMarkerWOs[2][0]), cyan);

    NetMsgCurrentScattererSelected select;
    select.scattererIndex = 2;
    const std::string printed = test::captured([&] { select.onMessageArrived(); });
    EXPECT_NE(printed.find("   Payload: Course2 of 3...\n"), std::string::npos) << printed;
    // Selecting index 2 turns group 2's markers green and the other groups' markers red.
    EXPECT_EQ(shapeColour(view->iterationMarkerWOs[2][0]), kelmColor4f(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(shapeColour(view->iterationMarkerWOs[0][0]), kelmColor4f(1.0f, 0.0f, 0.0f, 1.0f));

    // These pointers are only compared, never dereferenced, once the next message has replaced
    // their objects.
    const std::vector<WO*> first = {view->iterationMarkerWOs[0][0], view->iterationArrowWOs[0][0],
                                    view->iterationDiscWOs[2][0], view->iterationLineWOs[2][0]};
    NetMsgIterationPositions next;
    next.groups.resize(1);
    next.groups[0].positions = {{5, 5, 5}};
    (void)test::captured([&] { next.onMessageArrived(); });
    EXPECT_EQ(view->iterationMarkerWOs.size(), 1u);
    EXPECT_EQ(view->iterationArrowWOs.size(), 1u);
    for (std::size_t i = 0; i < view->getWorldContainer()->size(); ++i)
        for (WO* old : first)
            EXPECT_NE(view->getWorldContainer()->at(i), old);
}

} // namespace
} // namespace Kelm
