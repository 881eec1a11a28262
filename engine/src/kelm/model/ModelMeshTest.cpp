/*
 * Tests a model mesh's bounding box, its centre relative to a parent model, skin switching,
 * copying, and how it draws normals on each GL path. The plain tests build shared mesh data from a
 * vertex list with meshDataOf and give a mesh one starting skin. The GL suite opens a small window
 * for each GL path, starts the model manager, and renders a flat triangle seen edge on, once with
 * normals hidden and once shown. The tests capture standard output around calls that print, then
 * either check the text or throw it away.
 */
#include "model/ModelMesh.h"

#include "core/KelmGLTestSupport.h"
#include "gl/ManagerOpenGLState.h"
#include "model/ManagerModelMultiplicity.h"

#include "model/Model.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Kelm;

namespace
{

// The generator is created with new and handed to the shared data, and tests reach it again
// through getGenerator, for example to add indices.
std::unique_ptr<ModelMeshDataShared> meshDataOf(const std::vector<Vector>& vertices)
{
    auto* generator = new ModelMeshRenderDataGenerator();
    generator->vertices = vertices;
    return std::make_unique<ModelMeshDataShared>(generator);
}

} // namespace

TEST(ModelMesh, BoxSpansTheVerticesAndTheCentreIsRelativeToTheModel)
{
    // Per axis the box takes the least and greatest coordinate: x from {1, 5, 3} gives 1..5, y
    // from {-2, 2, 0} gives -2..2, z from {3, -1, 7} gives -1..7.
    const auto data = meshDataOf({{1, -2, 3}, {5, 2, -1}, {3, 0, 7}});
    ModelMesh mesh(ModelMeshSkin(), data.get());
    EXPECT_EQ(mesh.getBoundingBox().getMin(), Vector(1, -2, -1));
    EXPECT_EQ(mesh.getBoundingBox().getMax(), Vector(5, 2, 7));

    ::testing::internal::CaptureStdout();
    // With no parent model set, the centre comes back as zero and the mesh prints the error text
    // checked below.
    EXPECT_EQ(mesh.getCenterRelativeToModel(), Vector(0, 0, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: ModelMesh::setParentModel( Model* parentModel ) has NOT been\n"
              "   invoked. This should be invoked on each ModelMesh after the corresponding\n"
              "   ModelDataShared has been constructed based on the input ModelMesh set.\n");

    // Box centre (3, 0, 3) less the model's position (1, 1, 1).
    Model model(nullptr);
    model.setPosition(Vector(1, 1, 1));
    mesh.setParentModel(&model);
    EXPECT_EQ(mesh.getCenterRelativeToModel(), Vector(2, -1, 2));
}

// Three skins, with index 0 at the start. Two steps forward reach 2, a third wraps to 0, a step
// back from 0 wraps to 2, and index 7 past the end is clamped to the last skin, 2.
TEST(ModelMesh, SkinIndicesWrapAndClampToTheList)
{
    const auto data = meshDataOf({{0, 0, 0}});
    ModelMesh mesh(ModelMeshSkin(), data.get());
    mesh.addSkin(ModelMeshSkin());
    mesh.addSkin(ModelMeshSkin());
    mesh.useNextSkin();
    mesh.useNextSkin();
    EXPECT_EQ(mesh.getCurrentSkinIndex(), 2u);
    mesh.useNextSkin();
    EXPECT_EQ(mesh.getCurrentSkinIndex(), 0u);
    mesh.usePreviousSkin();
    EXPECT_EQ(mesh.getCurrentSkinIndex(), 2u);
    mesh.useSkinAtIndex(1);
    EXPECT_EQ(mesh.getCurrentSkinIndex(), 1u);
    mesh.useSkinAtIndex(7);
    EXPECT_EQ(mesh.getCurrentSkinIndex(), 2u);
}

TEST(ModelMesh, ACopyHasItsOwnSkinsOverTheSameMeshData)
{
    const auto data = meshDataOf({{0, 0, 0}, {1, 1, 1}});
    ModelMesh source(ModelMeshSkin(), data.get());
    source.setName("hull");
    Model model(nullptr);
    source.setParentModel(&model);
    {
        // The copy shares the mesh data pointer, the name and the box but has no parent model.
        // Setting its skin colour leaves the source's red at 1, so each mesh holds its own skins.
        ModelMesh copy(source);
        EXPECT_EQ(copy.getMeshDataShared(), data.get());
        EXPECT_EQ(copy.getName(), "hull");
        EXPECT_EQ(copy.getParentModel(), nullptr);
        EXPECT_EQ(copy.getBoundingBox().getMax(), Vector(1, 1, 1));
        copy.getSkin().setColor(0, 0, 1, 1);
        EXPECT_EQ(source.getSkin().getColor().r, 1.0f);
    }
    // Destroying the copy leaves the shared data to its owner.
    EXPECT_EQ(data->getGenerator()->vertices.size(), 2u);
}

namespace
{

// A window with the rendering managers and the model manager, as the engine starts them.
class MeshesOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    // Skips when there is no display, opens a 64 x 64 window for the GL path given as the
    // parameter, and starts the model manager with its output swallowed. TearDown shuts the
    // manager down while the window still exists and only then releases the window.
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>(GetParam(), 64, 64);
        ASSERT_TRUE(rendering->ok());
        ::testing::internal::CaptureStdout();
        ManagerModelMultiplicity::init();
        (void)::testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        ManagerModelMultiplicity::shutdown();
        (void)::testing::internal::GetCapturedStdout();
        rendering.reset();
    }

    std::unique_ptr<test::GLTestRendering> rendering;
};

// Counts the yellow pixels in columns 34 to 63, right of the centre column 32. A pixel counts when
// red and green are above 100 and blue is below 40.
int yellowPixelsRightOfCentre()
{
    int yellow = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 34; x < 64; ++x)
        {
            const auto p = test::GLTestWindow::pixelAt(x, y);
            // Multisampling leaves a one-pixel line at about half strength.
            yellow += p[0] > 100 && p[1] > 100 && p[2] < 40;
        }
    return yellow;
}

} // namespace

// Seen edge on, the triangle itself covers no pixel; its normals, along +x, do once they are shown.
TEST_P(MeshesOnGL, NormalsShowAsYellowLinesAlongTheFaceNormal)
{
    // All three corners lie in the plane x = 0, so with the identity camera the face is edge on
    // and flat shading gives it a single normal along x.
    const auto data = meshDataOf({{0, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, 0.5f}});
    data->getGenerator()->indices = {0, 1, 2};
    ModelMesh mesh(ModelMeshSkin(), data.get());
    mesh.getSkin().setMeshShadingType(mstFLAT);
    const test::PixelGrid grid{64, 64};
    const auto cam = grid.camera(Mat4());
    // Each pass clears colour and depth first, so the count sees only that pass. On the path older
    // than GL 3.2 the projection is loaded into the fixed-function matrices before drawing.
    for (const bool shown : {false, true})
    {
        mesh.getSkin().setShowNormals(shown);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!ManagerOpenGLState::isGL32OrGreater())
            test::loadFixedFunctionMatrices(grid.projection(), Mat4());
        ::testing::internal::CaptureStdout();
        mesh.render(Mat4(), Mat4(), *cam);
        (void)::testing::internal::GetCapturedStdout();
        if (shown)
            EXPECT_GT(yellowPixelsRightOfCentre(), 10);
        else
            EXPECT_EQ(yellowPixelsRightOfCentre(), 0);
    }
}

// Runs the whole suite once for each entry of test::glPaths.
INSTANTIATE_TEST_SUITE_P(GLPaths, MeshesOnGL, ::testing::ValuesIn(test::glPaths));
