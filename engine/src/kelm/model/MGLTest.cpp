#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "math/KelmGeometryFrustum.h"
#include "model/IndexedGeometryAxes.h"
#include "model/MGL.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace Kelm
{
namespace
{

// The smallest concrete model of the family: it draws nothing of its own.
class CodeMadeModel : public MGL
{
public:
    CodeMadeModel() : MGL(nullptr) {}
    void render(const Camera&) override {}
    BoundingBox& ownBox() { return boundingBox; }
};

TEST(MGL, StartsWithAUnitBoxAboutTheOriginAndNothingElse)
{
    CodeMadeModel model;
    EXPECT_EQ(model.getBoundingBox().getMin(), Vector(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(model.getBoundingBox().getMax(), Vector(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(model.getRotationCenter(), Vector(0, 0, 0));
    EXPECT_TRUE(model.getSkins(7).empty());
    EXPECT_EQ(model.getCurrentSkinIndex(3), 0u);
    EXPECT_TRUE(model.getCompositeVertexList().empty());
    EXPECT_TRUE(model.getCompositeIndexList().empty());
    // A frustum far away, looking away from the model, still draws it.
    const KelmGeometryFrustum nowhere(1, 60, 1, 10, {1, 0, 0}, {0, 0, 1}, {1000, 0, 0});
    EXPECT_TRUE(model.isInFrustum(nowhere));
    // Without skins there is no current skin to hand out.
    EXPECT_THROW(model.getSkin(0), std::out_of_range);
    // Stepping through no skins changes nothing and does not fail.
    model.useNextSkin(0);
    model.usePreviousSkin(0);
    model.useSkinAtIndex(4, 0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 0u);
}

TEST(MGL, NewLengthsAreSetAboutTheOriginOnTheSameBoxAndLeaveTheRotationCentre)
{
    CodeMadeModel model;
    model.ownBox().setLengthsAndCenter({1, 1, 1}, {3, 0, 0});
    model.updateRotationCenterFromBoundingBox();
    BoundingBox& box = model.setBoundingBoxLengths({2, 4, 6});
    EXPECT_EQ(&box, &model.ownBox());
    // Half of (2, 4, 6) either side of the origin.
    EXPECT_EQ(box.getMin(), Vector(-1, -2, -3));
    EXPECT_EQ(box.getMax(), Vector(1, 2, 3));
    EXPECT_EQ(model.getRotationCenter(), Vector(3, 0, 0));
}

// ---- Skins and drawing, which need the managers of a context ----------------------------------------

class MGLOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({128, 64}); }
    void TearDown() override
    {
        globalAxesGeometry.reset();
        DrawingThroughCamera::TearDown();
    }
};

TEST_P(MGLOnGL, SkinIndexWrapsBothWaysAndClampsToTheLastSkin)
{
    CodeMadeModel model;
    for (int i = 0; i < 3; ++i)
        model.addSkin(ModelMeshSkin(), 9);
    model.getSkins(0)[2].setName("third");
    ASSERT_EQ(model.getSkins(5).size(), 3u);

    model.useSkinAtIndex(2, 0);
    EXPECT_EQ(model.getSkin(4).getName(), "third");
    model.useNextSkin(0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 0u);
    model.usePreviousSkin(0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 2u);
    model.useSkinAtIndex(7, 0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 2u);
    model.useSkinAtIndex(1, 0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 1u);
    model.usePreviousSkin(0);
    EXPECT_EQ(model.getCurrentSkinIndex(0), 0u);
}

TEST_P(MGLOnGL, ASkinFromAMissingFileSaysWhereItLookedAndStillCounts)
{
    CodeMadeModel model;
    model.addSkin(ManagerTex::getDefaultTexture(), 3);
    const std::string output = test::captured([&] { model.addSkin("no/such/skin.png", 0); });
    const std::string absolute = (std::filesystem::current_path() / "no/such/skin.png").string();
    EXPECT_NE(output.find("Failed to load Tex from file: " + absolute + ", not found...\n"), std::string::npos)
        << output;
    EXPECT_EQ(model.getSkins(0).size(), 2u);
}

TEST_P(MGLOnGL, SelectionFillsTheBoxWhereTheBoxIsAndRestoresTheMatrix)
{
    CodeMadeModel model;
    // A box of 1 x 1 about (1.5, 0.25), for instance a polyline drawn away from its origin.
    model.ownBox().setLengthsAndCenter({1, 1, 1}, {1.5f, 0.25f, 0});
    model.setPosition({-1, 0, 0});
    const auto before = modelViewMatrix();
    const std::string output = test::captured([&] { model.renderSelection(*camera, 10, 20, 30); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;

    // Moved by -1: the box spans x 0 to 1 and y -0.25 to 0.75.
    EXPECT_EQ(pixel(0.1f, 0.6f), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(0.9f, -0.2f), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(-0.1f, 0.25f), background);
    EXPECT_EQ(pixel(0.5f, -0.4f), background);
    EXPECT_EQ(modelViewMatrix(), before);
}

TEST_P(MGLOnGL, GlobalAxesAreDrawnInWorldCoordinatesRedGreenBlue)
{
    // Nothing to draw yet: no call may fail.
    renderGlobalAxes(*camera);
    EXPECT_EQ(pixel(0.5f, 0), background);

    globalAxesGeometry.reset(IndexedGeometryAxes::New(200));
    if (!shaderPath())
        glEnable(GL_LIGHTING);
    const std::string output = test::captured([&] { renderGlobalAxes(*camera); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // The x axis runs right along y = 0, the y axis up along x = 0; z points at the viewer.
    EXPECT_EQ(pixel(1.5f, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(0, 0.75f), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(-1.5f, 0), background);
    EXPECT_EQ(pixel(0, -0.75f), background);
    if (!shaderPath())
    {
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

INSTANTIATE_TEST_SUITE_P(GLPaths, MGLOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
