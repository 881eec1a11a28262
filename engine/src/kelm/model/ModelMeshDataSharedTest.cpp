/*
 * Checks how shared mesh data turns one generator into render data for each pair of shading and
 * primitive type. The first tests stay in memory: they make client-array data, read the text
 * listing, refuse a second upload of a pair, and stop the program when waiting data names another
 * pair. The MeshDataOnGL fixture draws on each GL path in test::glPaths: SetUp makes the camera
 * and a white light, beginFrame fills the camera transforms and lights, and draw binds a skin
 * around mesh.render. The drawing tests check lazy loading, freeing client arrays after upload,
 * first-draw upload of client arrays on the shader path, and colours written through a mapped
 * buffer.
 */
#include "core/KelmGLTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/kelmColor4ub.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "scene/WOLight.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace Kelm
{
namespace
{

using Rgba = std::array<std::uint8_t, 4>;

// A unit square in z = 0 from (x, y), two triangles facing +z, white RGBA vertex colours.
ModelMeshRenderDataGenerator* squareAt(float x, float y)
{
    // The square's corners, in index order, are 0 (x, y), 1 (x+1, y), 2 (x, y+1) and 3 (x+1, y+1).
    auto* g = new ModelMeshRenderDataGenerator();
    g->vertices = {{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0}};
    // Both triangles face +z: for 0,1,2 the edges (1,0,0) and (0,1,0) cross to (0,0,1), and for
    // 2,1,3 the edges (1,-1,0) and (1,0,0) also cross to (0,0,1).
    g->indices = {0, 1, 2, 2, 1, 3};
    g->colors.assign(4, {255, 255, 255, 255});
    // With GL_RGBA the generator's layout gives each vertex four colour bytes.
    g->numColorChannels = GL_RGBA;
    return g;
}

TEST(ModelMeshDataShared, ClientArraysStayWithoutBuffersAndTextListsPairsInOrder)
{
    ModelMeshDataShared mesh(squareAt(0, 0));
    (void)test::captured([&] {
        // Flat is generated before smooth, so the order check below cannot come from the order of
        // generation.
        mesh.generateRenderData(MESH_SHADING_TYPE::mstFLAT, MESH_RENDER_TYPE::mrtVA, GL_TRIANGLES);
        mesh.generateRenderData(MESH_SHADING_TYPE::mstSMOOTH, MESH_RENDER_TYPE::mrtVA, GL_TRIANGLES);
    });
    const ModelMeshRenderData* flat = mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES);
    ASSERT_NE(flat, nullptr);
    EXPECT_FALSE(flat->VAVtx.empty());
    EXPECT_FALSE(flat->VAIdx.empty());
    // The mrtVA render type makes no buffer objects, so the vertex buffer name stays 0.
    EXPECT_EQ(flat->VBOVtx, 0u);
    const std::string text = mesh.toString();
    // The 4 after each shading name is the value of GL_TRIANGLES. The listing puts smooth before
    // flat, although flat was generated first.
    const auto smoothAt = text.find("Mesh MESH_SHADING_TYPE::mstSMOOTH 4\n   ModelMeshRenderData:\n");
    const auto flatAt = text.find("Mesh MESH_SHADING_TYPE::mstFLAT 4\n   ModelMeshRenderData:\n");
    // An rfind starting at position 0 can only match at the start, so this checks that the text
    // begins with the header.
    EXPECT_EQ(text.rfind("Following meshes are loaded: \n", 0), 0u) << text;
    ASSERT_NE(smoothAt, std::string::npos) << text;
    ASSERT_NE(flatAt, std::string::npos) << text;
    EXPECT_LT(smoothAt, flatAt);

    bool built = true;
    // The flat pair already exists as client arrays. Asking for it again as mrtVBO returns false
    // with a warning, and the stored render data stays the same object.
    const std::string warning = test::captured(
        [&] { built = mesh.buildRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES, MESH_RENDER_TYPE::mrtVBO); });
    EXPECT_FALSE(built);
    EXPECT_NE(warning.find(": WARNING: Already found a GPU-side mesh for : ModelMeshRenderData:\n"), std::string::npos)
        << warning;
    EXPECT_EQ(mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES), flat);
}

TEST(ModelMeshDataSharedDeathTest, WaitingDataOfAnotherPairStopsTheProgram)
{
    auto* ready = new ModelMeshRenderData();
    // Data for (smooth, triangles) waits to be sent, and the build below asks for (flat,
    // triangles), which ends the program with the mismatch error.
    ModelMeshDataShared mesh(ready, MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES, true);
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            (void)mesh.buildRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES, MESH_RENDER_TYPE::mrtVBO);
        },
        ": ERROR: glPrimType or shadingType or renderType mismatch between MMRD_to_send and in passed params\n");
}

// ---- Drawn on both paths ------------------------------------------------------------------------

constexpr test::PixelGrid grid{128, 128};

class MeshDataOnGL : public test::DrawingOnGLPath
{
protected:
    void SetUp() override
    {
        // The clear colour is black, which is why pixels outside any square read 0, 0, 0, 255.
        startDrawing(grid.width, grid.height, 0.0f);
        // Without a rendering set up, the camera and light are not created.
        if (rendering == nullptr)
            return;
        camera = grid.camera(Mat4());
        // A distant white light towards +z, in front of the squares.
        light.reset(WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {0.0f, 0, 0, 1}));
        light->setIsPositional(false);
        light->setPose(Mat4({0.0f, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 1}));
    }
    void TearDown() override
    {
        light.reset();
        camera.reset();
        // Only beginFrame on the shader path creates the uniform buffer, so a fixed-function run
        // has nothing to delete here.
        if (cameraBlock != 0)
            glDeleteBuffers(1, &cameraBlock);
        DrawingOnGLPath::TearDown();
    }

    // Everything a frame sets up before objects draw: the camera block or matrices, and the lights.
    void beginFrame()
    {
        if (shaderPath())
        {
            // The block holds the view matrix at byte 0 and the projection at byte 64, 16 floats
            // each; its size is what the shader manager reports for "CameraTransforms".
            std::vector<unsigned char> block(ManagerShader::getUniformBlockDataSize("CameraTransforms"), 0);
            std::memcpy(block.data() + 64, grid.projection().data(), 64);
            std::memcpy(block.data(), Mat4().data(), 64);
            glGenBuffers(1, &cameraBlock);
            glBindBuffer(GL_UNIFORM_BUFFER, cameraBlock);
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block.size()), block.data(), GL_STATIC_DRAW);
            // The block is bound at uniform binding point 0.
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, cameraBlock);
            glBindBuffer(GL_UNIFORM_BUFFER, 0);
        }
        else
            test::loadFixedFunctionMatrices(grid.projection(), Mat4());
        // Both light calls run on either path.
        ManagerLight::prepareLights(*camera);
        ManagerLight::applyFixedFunctionLights();
    }
    void draw(ModelMeshDataShared& mesh, ModelMeshSkin& skin) const
    {
        const ModelMeshSkin::RenderParams params{Mat4(), Mat4(), *camera};
        // The render parameters must stay alive while the skin is bound, so they live on this
        // frame of the stack until unbind.
        skin.bind(&params);
        mesh.render(skin);
        skin.unbind();
    }
    // Converts scene coordinates to the grid's column and row before reading the window pixel.
    static Rgba pixel(float x, float y) { return test::GLTestWindow::pixelAt(grid.column(x), grid.row(y)); }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<WOLight> light;
    GLuint cameraBlock = 0;
};

TEST_P(MeshDataOnGL, GeneratedMeshDrawsLitAndASecondShadingAddsAnEntryOnce)
{
    // The square covers (-1.5, -0.5) to (-0.5, 0.5), so (-1, 0) lies inside it and (1, 0) falls on
    // the clear colour.
    ModelMeshDataShared mesh(squareAt(-1.5f, -0.5f));
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
    beginFrame();
    const std::string first = test::captured([&] { draw(mesh, skin); });
    // The first draw of a pair that has no data prints this notice and generates the data.
    EXPECT_NE(first.find("Render data for pair: MESH_SHADING_TYPE::mstSMOOTH 4, has not been loaded.\nLoading now...\n"),
              std::string::npos)
        << first;
    EXPECT_FALSE(test::hasGLErrorLines(first)) << first;
    const Rgba lit = pixel(-1, 0);
    // White, lit head on: grey of one level, well above the ambient part alone.
    EXPECT_GT(lit[0], 150);
    EXPECT_EQ(lit[0], lit[1]);
    EXPECT_EQ(lit[1], lit[2]);
    EXPECT_EQ(pixel(1, 0), (Rgba{0, 0, 0, 255}));

    // Uploaded as buffer objects, the client arrays are gone.
    const ModelMeshRenderData* smooth = mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES);
    ASSERT_NE(smooth, nullptr);
    // After upload the vertex buffer exists and both client arrays have been freed.
    EXPECT_NE(smooth->VBOVtx, 0u);
    EXPECT_TRUE(smooth->VAVtx.empty());
    EXPECT_TRUE(smooth->VAIdx.empty());

    skin.setMeshShadingType(MESH_SHADING_TYPE::mstFLAT);
    const std::string second = test::captured([&] {
        draw(mesh, skin);
        draw(mesh, skin);
    });
    const std::string notice = "Render data for pair: MESH_SHADING_TYPE::mstFLAT 4, has not been loaded.\nLoading now...\n";
    const auto at = second.find(notice);
    ASSERT_NE(at, std::string::npos) << second;
    // Searching again from just past the first match shows the notice appears once over the two
    // draws, so the second draw reuses the flat data.
    EXPECT_EQ(second.find(notice, at + 1), std::string::npos) << second;
    // Adding the flat pair leaves the smooth entry as the same object.
    EXPECT_EQ(mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES), smooth);
    EXPECT_TRUE(mesh.hasRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A skin that keeps its mesh in client arrays: the fixed-function path draws from them; the shader
// path has no vertex array for them until the first draw sends them to the GPU (without one it would
// draw from the null offset of whatever buffer is bound).
TEST_P(MeshDataOnGL, ClientArraysAloneAreSentToTheGPUAtTheFirstShaderPathDraw)
{
    ModelMeshDataShared mesh(squareAt(-1.5f, -0.5f));
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
    // mrtVA keeps the data in client arrays. The fixed-function path draws from them, and the
    // shader path still needs a vertex array object, checked below.
    skin.setMeshRenderType(MESH_RENDER_TYPE::mrtVA);
    beginFrame();
    const std::string printed = test::captured([&] { draw(mesh, skin); });
    EXPECT_FALSE(test::hasGLErrorLines(printed)) << printed;
    EXPECT_GT(pixel(-1, 0)[0], 150);
    EXPECT_EQ(pixel(1, 0), (Rgba{0, 0, 0, 255}));
    const ModelMeshRenderData* data = mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->VAVtx.empty());
    // A vertex array object exists exactly when the shader path drew.
    EXPECT_EQ(data->VAO != 0, shaderPath());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(MeshDataOnGL, AColourWrittenIntoTheMappedBufferIsDrawnAtItsVertex)
{
    // This square spans (-1.5, -1.5) to (-0.5, -0.5), and vertex 0 sits at its lower-left corner.
    ModelMeshDataShared mesh(squareAt(-1.5f, -1.5f));
    (void)test::captured(
        [&] { mesh.buildRenderData(MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES, MESH_RENDER_TYPE::mrtVBO); });
    ModelMeshRenderData* data = mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES);
    ASSERT_NE(data, nullptr);

    bool written = true;
    // The data has been uploaded, so a colour write before mapping is refused with this message.
    EXPECT_EQ(test::captured([&] { written = data->setColorArrayAtIndexInVertexList(0, {}); }),
              "bool ModelMeshRenderData::setColorArrayAtIndexInVertexList(...)\n   mapVBODataToClientMemory() must be "
              "invoked prior to calling this method...\n");
    EXPECT_FALSE(written);
    ASSERT_TRUE(data->mapVBODataToClientMemory(GL_READ_WRITE));
    // The write is red into vertex 0, through the mapped vertex buffer.
    EXPECT_TRUE(data->setColorArrayAtIndexInVertexList(0, {std::uint8_t{255}, 0, 0, 255}));
    // Index 4 equals the vertex count of 4, so it is out of range.
    EXPECT_EQ(test::captured([&] { written = data->setColorArrayAtIndexInVertexList(4, {}); }),
              "ModelMeshRenderData::setColorArrayAtIndexInVertexList()... Index out of range,\nnot setting color "
              "array...\n");
    EXPECT_FALSE(written);
    // The buffer must be unmapped before it is drawn.
    data->unmapVBODataFromClientMemory();

    // Vertex colours take the place of the texture: the per-vertex-colour program, or colour material.
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
    if (shaderPath())
        skin.setShader(ManagerShader::getDefaultPerVertexColorShader()->clone());
    // Clearing the textures leaves the vertex colours as the only colour source.
    skin.getTextures().clear();
    beginFrame();
    const std::string output = test::captured([&] { draw(mesh, skin); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // Vertex 0 is the corner (-1.5, -1.5); the opposite corner stays white.
    const Rgba nearRed = pixel(-1.45f, -1.45f);
    const Rgba nearWhite = pixel(-0.55f, -0.55f);
    EXPECT_GT(nearRed[0], 150);
    // Green under a quarter of red means the corner is clearly red rather than white or pink.
    EXPECT_LT(nearRed[1], nearRed[0] / 4);
    EXPECT_GT(nearWhite[1], 150);
    EXPECT_EQ(nearWhite[0], nearWhite[1]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each test of the fixture runs once for each entry in test::glPaths.
INSTANTIATE_TEST_SUITE_P(GLPaths, MeshDataOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
