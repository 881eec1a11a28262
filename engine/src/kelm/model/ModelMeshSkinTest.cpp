#include "core/KelmGLTestSupport.h"
#include "core/ScratchDirectory.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOLight.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kelm
{
namespace
{

using Vec4 = std::array<float, 4>;
using Rgba = std::array<std::uint8_t, 4>;

using test::captured;

Vec4 rgba(const kelmColor4f& c) { return {c.r, c.g, c.b, c.a}; }

bool isShaderPath(const std::string& version) { return version == "3.3"; }

// A window with the shader, light and texture managers started as the engine starts them.
class SkinsOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    }
    void start(const std::string& version, const char* profile = "compatibility")
    {
        rendering = std::make_unique<test::GLTestRendering>(
            version, 128, 64, std::initializer_list<std::pair<std::string, std::string>>{{"glContextProfile", profile}});
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
    }
    void TearDown() override { stop(); }
    void stop() { rendering.reset(); }

    std::unique_ptr<test::GLTestRendering> rendering;
};

TEST_P(SkinsOnGL, DefaultsFollowThePath)
{
    const ModelMeshSkin skin;
    const bool shaderPath = isShaderPath(GetParam());
    ASSERT_EQ(skin.getTextures().size(), 1u);
    EXPECT_EQ(skin.getTextures()[0].getTexDataShared(), ManagerTex::getDefaultWhiteTexture().getTexDataShared());
    EXPECT_EQ(skin.getShader() != nullptr, shaderPath);
    EXPECT_EQ(skin.getShininess(), shaderPath ? 1000.0f : 128.0f);
    EXPECT_EQ(skin.getMeshShadingType(), MESH_SHADING_TYPE::mstNOTINITIALIZED);
    EXPECT_EQ(skin.getGLPrimType(), static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(skin.getLineWidth(), 1.0f);
    EXPECT_EQ(skin.getMeshRenderType(), MESH_RENDER_TYPE::mrtVBO);
    EXPECT_EQ(rgba(skin.getAmbient()), (Vec4{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(rgba(skin.getDiffuse()), (Vec4{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_EQ(rgba(skin.getSpecular()), (Vec4{1.0f, 1, 1, 1}));
    EXPECT_EQ(rgba(skin.getColor()), (Vec4{1.0f, 1, 1, 1}));
    EXPECT_TRUE(skin.isUsingColorAsMaterial());
    EXPECT_TRUE(skin.isVisible());
    EXPECT_FALSE(skin.isShowingNormals());
    EXPECT_EQ(skin.getNormalLength(), 1.0f);
}

TEST_P(SkinsOnGL, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    ModelMeshSkin source;
    source.setName("brick");
    source.setShininess(7);
    source.setColor(kelmColor4ub(std::uint8_t{255}, 0, 51, 255));
    ModelMeshSkin copy(source);
    EXPECT_EQ(copy.getName(), "brick");
    EXPECT_EQ(copy.getShininess(), 7.0f);
    EXPECT_EQ(rgba(copy.getColor()), (Vec4{1, 0, 51.0f / 255.0f, 1}));
    EXPECT_EQ(copy.getTextures()[0].getTexDataShared(), source.getTextures()[0].getTexDataShared());
    if (isShaderPath(GetParam()))
    {
        ASSERT_NE(copy.getShader(), nullptr);
        EXPECT_NE(copy.getShader(), source.getShader());
        EXPECT_EQ(copy.getShader()->getShaderHandle(), source.getShader()->getShaderHandle());
    }
    {
        ModelMeshSkin assigned;
        assigned = copy;
        EXPECT_EQ(assigned.getName(), "brick");
    }
    // Deleting the copies leaves the source's shader whole.
    copy = ModelMeshSkin();
    if (source.getShader() != nullptr)
    {
        EXPECT_EQ(source.getShader()->getNumUniforms(), 10u);
    }

    GLSLShader* shader = source.getShader();
    ModelMeshSkin moved(std::move(source));
    EXPECT_EQ(moved.getShader(), shader);
    EXPECT_EQ(moved.getName(), "brick");
    EXPECT_EQ(moved.getTextures().size(), 1u);
    EXPECT_TRUE(source.getTextures().empty());
    EXPECT_EQ(source.getShader(), nullptr);
    ModelMeshSkin target;
    target = std::move(moved);
    EXPECT_EQ(target.getShader(), shader);
    target = std::move(target);
    EXPECT_EQ(target.getShader(), shader);
}

TEST_P(SkinsOnGL, FixedFunctionBindSetsTheMaterialAndClampsShininess)
{
    if (isShaderPath(GetParam()))
        GTEST_SKIP() << "the material goes to the program on the shader path";
    ModelMeshSkin skin;
    skin.setShininess(1000);
    skin.setSpecular({0.5f, 0.25f, 0.125f, 1});
    skin.setColor(0.2f, 0.4f, 0.6f, 1);
    skin.bind();
    Vec4 value{};
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value.data());
    EXPECT_EQ(value[0], 128.0f);
    glGetMaterialfv(GL_BACK, GL_SPECULAR, value.data());
    EXPECT_EQ(value, (Vec4{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    glGetFloatv(GL_CURRENT_COLOR, value.data());
    EXPECT_EQ(value, (Vec4{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    skin.unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    skin.setUseColorAsMaterial(false);
    skin.setAmbient({0.1f, 0.2f, 0.3f, 1});
    skin.bind();
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value.data());
    EXPECT_EQ(value, (Vec4{0.1f, 0.2f, 0.3f, 1}));
    skin.unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(SkinsOnGL, UnshadedSkinTurnsLightingOffAndBackOnOnlyWhenLightsExist)
{
    if (isShaderPath(GetParam()))
        GTEST_SKIP() << "lighting is a fixed-function switch";
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstNONE);
    glEnable(GL_LIGHTING);
    skin.bind();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    skin.unbind();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    std::unique_ptr<WOLight> light(WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {1.0f, 1, 1, 1}));
    skin.bind();
    skin.unbind();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_P(SkinsOnGL, WideLinesAreSetOnACompatibilityProfileOnly)
{
    struct Case
    {
        const char* profile;
        GLenum primitive;
        float width;
        float expected;
    };
    const Case cases[] = {
        {"compatibility", GL_LINE_STRIP, 3, 3},
        {"compatibility", GL_LINES, 1, 2},
        {"compatibility", GL_TRIANGLES, 3, 2},
        {"core", GL_LINE_STRIP, 3, 1},
    };
    for (const auto& c : cases)
    {
        if (std::string(c.profile) == "core" && !isShaderPath(GetParam()))
            continue;
        SCOPED_TRACE(::testing::Message() << c.profile << " " << c.primitive << " " << c.width);
        stop();
        ASSERT_NO_FATAL_FAILURE(start(GetParam(), c.profile));
        if (std::string(c.profile) != "core")
            glLineWidth(2);
        ModelMeshSkin skin;
        skin.setGLPrimType(c.primitive);
        skin.setLineWidth(c.width);
        skin.bind();
        float width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, c.expected);
        skin.unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_P(SkinsOnGL, ShaderBindLoadsModelCameraAndMaterialAndLeavesTheSamplersAtZero)
{
    if (!isShaderPath(GetParam()))
        GTEST_SKIP() << "the program exists on the shader path";
    ModelMeshSkin skin;
    skin.setAmbient({0.1f, 0.2f, 0.3f, 0.4f});
    skin.getTextures()[0].translate({0.5f, 0, 0});
    // An identity projection: orthographic over -1 to 1 with near 1 and far -1.
    const auto camera =
        test::orthographicCamera(Mat4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}), -1, 1, -1, 1, 1, -1);
    const Camera& cam = *camera;
    // One light, so that the twin drawing for it reads the model matrix and the shininess.
    const std::unique_ptr<WOLight> light(
        WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {0.0f, 0, 0, 1}));
    ManagerLight::prepareLights(cam);
    const Mat4 model({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
    const ModelMeshSkin::RenderParams params{model, Mat4(), cam};
    skin.bind(&params);
    auto* shader = dynamic_cast<GLSLShaderDefaultGL32*>(skin.getShader());
    ASSERT_NE(shader, nullptr);
    // The default's twin for the light block's lights draws and holds the values.
    const GLuint program = shader->getBoundProgram();
    const auto location = [&](std::size_t uniform) {
        return glGetUniformLocation(program, shader->getUniform(uniform).getName().c_str());
    };
    const auto matrix = [&](std::size_t uniform) {
        std::array<float, 16> m{};
        glGetUniformfv(program, location(uniform), m.data());
        return Mat4(m);
    };
    EXPECT_EQ(matrix(GLSLShaderDefaultGL32::ModelMat), model);
    // Projection (identity here) x view x model: the translation column becomes (1, 2, 3 - 5).
    EXPECT_EQ(matrix(GLSLShaderDefaultGL32::MVPMat), Mat4({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, -2, 1}));
    EXPECT_EQ(matrix(GLSLShaderDefaultGL32::TexMat0).at(3, 0), 0.5f);
    Vec4 ka{};
    glGetUniformfv(program, location(GLSLShaderDefaultGL32::MaterialKa), ka.data());
    EXPECT_EQ(ka, (Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
    float shininess = 0;
    glGetUniformfv(program, location(GLSLShaderDefaultGL32::MaterialSpecularCoeff), &shininess);
    EXPECT_EQ(shininess, 1000.0f);
    GLint unit = -1;
    glGetUniformiv(program, location(GLSLShaderDefaultGL32::TexUnit0), &unit);
    EXPECT_EQ(unit, 0);
    skin.unbind();
    EXPECT_EQ(ManagerShader::getCurrentProgram(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(SkinsOnGL, ASkinBuiltOnAThreadWithoutContextMakesNoGLCall)
{
    test::GLCallCounter<__glewGetUniformLocation> uniformLocations;
    test::GLCallCounter<__glewGetAttribLocation> attributeLocations;
    test::GLCallCounter<__glewUseProgram> useProgram;
    test::GLCallCounter<__glewUniformMatrix4fv> matrices;
    test::GLCallCounter<__glewActiveTexture> textureUnits;
    std::unique_ptr<ModelMeshSkin> built;
    std::thread reader([&] {
        ModelMeshSkin skin;
        ModelMeshSkin copy(skin);
        built = std::make_unique<ModelMeshSkin>(std::move(copy));
    });
    reader.join();
    EXPECT_EQ(uniformLocations.calls() + attributeLocations.calls() + useProgram.calls() + matrices.calls() +
                  textureUnits.calls(),
              0);
    EXPECT_EQ(built->getShader() != nullptr, isShaderPath(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, SkinsOnGL, ::testing::ValuesIn(test::glPaths));

// ---- A skinned, textured quad lit by one directional light -------------------------------------

struct Vertex
{
    float position[3];
    float normal[3];
    float texCoord[2];
};

// A quad of half size 0.8 about (cx, 0, 0) in the plane z = 0 with the given normal, as a strip.
std::array<Vertex, 4> quad(float cx, float nz)
{
    const float h = 0.8f;
    return {{{{cx - h, -h, 0}, {0, 0, nz}, {0, 0}},
             {{cx + h, -h, 0}, {0, 0, nz}, {1, 0}},
             {{cx - h, h, 0}, {0, 0, nz}, {0, 1}},
             {{cx + h, h, 0}, {0, 0, nz}, {1, 1}}}};
}

void drawStrip(const std::array<Vertex, 4>& vertices, bool shaderPath)
{
    if (!shaderPath)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices[0].position);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices[0].normal);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), vertices[0].texCoord);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        return;
    }
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

// The renderer's camera block, filled here the way the renderer fills it: view at 0, projection at 64.
GLuint uploadCameraTransforms(const Mat4& view, const Mat4& projection)
{
    std::vector<unsigned char> block(ManagerShader::getUniformBlockDataSize("CameraTransforms"), 0);
    std::memcpy(block.data(), view.data(), 64);
    std::memcpy(block.data() + 64, projection.data(), 64);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block.size()), block.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return buffer;
}

Tex loadTwoTexelImage(const std::string& path)
{
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    const std::array<std::uint8_t, 8> redThenBlue = {255, 0, 0, 255, 0, 0, 255, 255};
    std::memcpy(image->pixels, redThenBlue.data(), redThenBlue.size());
    EXPECT_EQ(IMG_SavePNG(image, path.c_str()), 0);
    SDL_FreeSurface(image);
    Tex tex = ManagerTex::loadTexAsync(path).value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    (void)captured([&] {
        while (!tex.getTexDataShared()->isLoaded && std::chrono::steady_clock::now() < deadline)
        {
            ManagerTex::completeAsyncLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    tex.setMinFilter(GL_NEAREST);
    tex.setMagFilter(GL_NEAREST);
    return tex;
}

int brightness(const Rgba& p) { return p[0] + p[1] + p[2]; }

TEST_P(SkinsOnGL, TexturedQuadFacingTheLightIsBrighterThanOneTurnedAwayAndSelectionWritesItsBytes)
{
    const bool shaderPath = isShaderPath(GetParam());
    testing::ScratchDirectory dir("kelm_skin");
    const Tex texture = loadTwoTexelImage(dir.path("redblue.png"));
    ASSERT_TRUE(texture.getTexDataShared()->isLoaded);

    // Looking down -z from the origin at the plane z = 0; x from -2 to 2 over 128 pixels.
    const Mat4 view;
    const Mat4 projection = orthographicMatrix(-2, 2, -1, 1, -1, 1);
    const auto camera = test::orthographicCamera(view, -2, 2, -1, 1, -1, 1);
    const Camera& cam = *camera;
    // A distant light towards +z: it shines on the quad whose normal is +z.
    std::unique_ptr<WOLight> light(WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {0.0f, 0, 0, 1}));
    light->setIsPositional(false);
    light->setPose(Mat4({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 1}));

    GLuint cameraBlock = 0;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    if (shaderPath)
        cameraBlock = uploadCameraTransforms(view, projection);
    else
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.data());
    }
    ManagerLight::prepareLights(cam);
    ManagerLight::applyFixedFunctionLights();

    ModelMeshSkin skin(texture);
    const ModelMeshSkin::RenderParams params{Mat4(), Mat4(), cam};
    for (const float cx : {-1.0f, 1.0f})
    {
        skin.bind(&params);
        drawStrip(quad(cx, cx < 0 ? 1.0f : -1.0f), shaderPath);
        skin.unbind();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Quad at x = -1 spans pixels 6 to 58 (red texel left of 32); the one at +1 spans 70 to 122.
    const Rgba litRed = test::GLTestWindow::pixelAt(16, 32);
    const Rgba litBlue = test::GLTestWindow::pixelAt(48, 32);
    const Rgba darkRed = test::GLTestWindow::pixelAt(80, 32);
    const Rgba darkBlue = test::GLTestWindow::pixelAt(112, 32);
    const Rgba background = test::GLTestWindow::pixelAt(64, 32);
    SCOPED_TRACE(::testing::Message() << "lit red " << int(litRed[0]) << "," << int(litRed[1]) << "," << int(litRed[2])
                                      << " dark red " << int(darkRed[0]) << "," << int(darkRed[1]) << ","
                                      << int(darkRed[2]));
    EXPECT_GT(litRed[0], 150);
    EXPECT_LT(litRed[1] + litRed[2], 40);
    EXPECT_GT(litBlue[2], 150);
    EXPECT_LT(litBlue[0] + litBlue[1], 40);
    EXPECT_GT(darkRed[0], darkRed[2]);
    EXPECT_GT(darkBlue[2], darkBlue[0]);
    EXPECT_GT(darkRed[0], 0);
    EXPECT_GT(brightness(litRed), 2 * brightness(darkRed));
    EXPECT_GT(brightness(litBlue), 2 * brightness(darkBlue));
    EXPECT_EQ(background, (Rgba{0, 0, 0, 255}));
    if (shaderPath)
    {
        // Ambient 0.3 x Ka 0.4 plus Kd 0.75 x cos 0 facing the light, 0.3 x 0.4 alone turned away.
        EXPECT_NEAR(litRed[0], (0.3 * 0.4 + 0.75) * 255, 2);
        EXPECT_NEAR(darkRed[0], 0.3 * 0.4 * 255, 2);
        EXPECT_NEAR(litBlue[2], (0.3 * 0.4 + 0.75) * 255, 2);
    }

    if (!shaderPath)
    {
        EXPECT_EQ(ManagerShader::getDefaultSelectionShader(), nullptr) << "no programs on the fixed-function path";
        return;
    }
    // The selection program draws the picking colour unchanged.
    auto* selection = ManagerShader::getDefaultSelectionShader();
    ASSERT_NE(selection, nullptr);
    glClear(GL_DEPTH_BUFFER_BIT);
    selection->bind(projection * view, 255, 0, 128);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    drawStrip(quad(1, 1), true);
    selection->unbind();
    EXPECT_EQ(test::GLTestWindow::pixelAt(100, 20), (Rgba{255, 0, 128, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (cameraBlock != 0)
        glDeleteBuffers(1, &cameraBlock);
}

std::vector<Rgba> readWindow(int width, int height)
{
    std::vector<Rgba> pixels(static_cast<std::size_t>(width * height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int largestChannelDifference(const std::vector<Rgba>& a, const std::vector<Rgba>& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(a[i][c] - b[i][c]));
    return largest;
}

// Draws the two quads of the lit tests through the skin with this specular colour into the 128 x 64
// window: the left one faces a light towards +z, the right one is turned away. Gives the program the
// draws used, the one the skin's shader reports as bound.
std::pair<GLuint, std::vector<Rgba>> drawLitQuads(ModelMeshSkin& skin, const ModelMeshSkin::RenderParams& params,
                                                  const kelmColor4f& specular)
{
    auto* shader = dynamic_cast<GLSLShaderDefaultGL32*>(skin.getShader());
    EXPECT_NE(shader, nullptr);
    skin.setSpecular(specular);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint program = 0;
    for (const float cx : {-1.0f, 1.0f})
    {
        skin.bind(&params);
        program = ManagerShader::getCurrentProgram();
        if (shader != nullptr)
        {
            EXPECT_EQ(program, shader->getBoundProgram());
        }
        drawStrip(quad(cx, cx < 0 ? 1.0f : -1.0f), true);
        skin.unbind();
    }
    return {program, readWindow(128, 64)};
}

// The lit-quad tests' scene: the red-then-blue texture, an orthographic camera over -2..2 x -1..1
// looking down -z with the camera block filled for it, and face culling off.
struct LitQuadsScene
{
    explicit LitQuadsScene(const char* scratchName)
        : dir(scratchName), texture(loadTwoTexelImage(dir.path("redblue.png"))),
          camera(test::orthographicCamera(Mat4(), -2, 2, -1, 1, -1, 1)),
          cameraBlock(uploadCameraTransforms(Mat4(), orthographicMatrix(-2, 2, -1, 1, -1, 1)))
    {
        glDisable(GL_CULL_FACE);
    }
    ~LitQuadsScene() { glDeleteBuffers(1, &cameraBlock); }
    LitQuadsScene(const LitQuadsScene&) = delete;
    LitQuadsScene& operator=(const LitQuadsScene&) = delete;

    testing::ScratchDirectory dir;
    const Tex texture;
    const std::unique_ptr<Camera> camera;
    const GLuint cameraBlock;
};

// A distant light towards +z of this colour, with no ambient part.
std::unique_ptr<WOLight> lightTowardsPlusZ(float level)
{
    std::unique_ptr<WOLight> light(
        WOLight::New({level, level, level, 1}, {level, level, level, 1}, {0.0f, 0, 0, 1}, {0.0f, 0, 0, 1}));
    light->setIsPositional(false);
    light->setPose(Mat4({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 1}));
    return light;
}

// A black specular colour needs neither highlights nor, without a shadow map, the shadow lookup: such
// skins draw with the lit defaults' matte twins, which must draw what the full programs draw.
TEST_P(SkinsOnGL, SkinsWithoutSpecularColourDrawWithTheMatteTwinAsTheFullProgramDraws)
{
    if (!isShaderPath(GetParam()))
        GTEST_SKIP() << "programs exist on the shader path";
    const LitQuadsScene scene("kelm_matte");
    ASSERT_TRUE(scene.texture.getTexDataShared()->isLoaded);
    const Camera& cam = *scene.camera;
    // A distant light towards +z, as in the test above: the quad on the left faces it.
    const std::unique_ptr<WOLight> light = lightTowardsPlusZ(1.0f);
    ManagerLight::prepareLights(cam);
    // The per-vertex colour program reads this constant colour where no colour array is bound.
    glVertexAttrib4f(3, 0.2f, 0.6f, 1.0f, 1.0f);

    // Ambient 0.3 x Ka 0.4 plus Kd 0.75 facing the light, ambient alone turned away, times the
    // red texel, the vertex colour's red 0.2 or white.
    const double lit = 0.3 * 0.4 + 0.75;
    const double dark = 0.3 * 0.4;
    struct Case
    {
        const char* name;
        std::function<GLSLShaderDefaultGL32*()> make;
        double red;
    };
    const Case cases[] = {
        {"lit textured", [] { return ManagerShader::getDefaultShaderCopy(); }, 1.0},
        {"per-vertex colour", [] { return GLSLShaderDefaultGL32PerVertexColor::New(); }, 0.2},
        {"single colour", [] { return GLSLShaderDefaultGL32SingleColor::New(); }, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelMeshSkin skin(scene.texture, c.make());
        auto* shader = dynamic_cast<GLSLShaderDefaultGL32*>(skin.getShader());
        ASSERT_NE(shader, nullptr);
        const ModelMeshSkin::RenderParams params{Mat4(), Mat4(), cam};
        const auto [matteProgram, matte] = drawLitQuads(skin, params, {0.0f, 0, 0, 1});
        // Too dark to show: at most a quarter of a level of highlight.
        const auto [fullProgram, full] = drawLitQuads(skin, params, {0.001f, 0.001f, 0.001f, 1});
        EXPECT_NE(matteProgram, shader->getShaderHandle());
        // The lit twin for one light, without the shadow lookup.
        EXPECT_NE(fullProgram, shader->getShaderHandle());
        EXPECT_LE(largestChannelDifference(matte, full), 1);
        // Pixel (16, 32) of the 128 x 64 window lies on the lit quad, (80, 32) on the other.
        EXPECT_NEAR(matte[32 * 128 + 16][0], lit * c.red * 255, 2);
        EXPECT_NEAR(matte[32 * 128 + 80][0], dark * c.red * 255, 2);

        // With a shadow map to look up, a twin with the lookup draws the black specular colour too.
        ManagerShader::setShadowMapInUse(true);
        skin.setSpecular({0.0f, 0, 0, 1});
        skin.bind(&params);
        EXPECT_NE(ManagerShader::getCurrentProgram(), matteProgram);
        EXPECT_NE(ManagerShader::getCurrentProgram(), fullProgram);
        EXPECT_EQ(ManagerShader::getCurrentProgram(), shader->getBoundProgram());
        skin.unbind();
        ManagerShader::setShadowMapInUse(false);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Highlights are worked out per pixel: on the quad facing a light towards +z, half a unit below the
// camera, the green channel (none in the red texel) carries the light's level times the Phong term
// pow(r . e, 4), where r = (0, 0, 1) and e points from the pixel to the eye at the origin.
TEST_P(SkinsOnGL, HighlightsFollowThePhongTermPixelByPixel)
{
    if (!isShaderPath(GetParam()))
        GTEST_SKIP() << "programs exist on the shader path";
    const LitQuadsScene scene("kelm_highlights");
    ASSERT_TRUE(scene.texture.getTexDataShared()->isLoaded);
    const Camera& cam = *scene.camera;
    const float level = 0.4f;
    const std::unique_ptr<WOLight> light = lightTowardsPlusZ(level);
    ManagerLight::prepareLights(cam);
    glVertexAttrib4f(3, 0.2f, 0.6f, 1.0f, 1.0f);
    // Green before the highlight: none in the red texel, the vertex colour's 0.6 or all of the
    // ambient 0.3 x 0.4 plus Kd 0.75 times the light.
    const double litGreen = 0.3 * 0.4 + 0.75 * level;
    struct Case
    {
        const char* name;
        std::function<GLSLShaderDefaultGL32*()> make;
        double green;
    };
    const Case cases[] = {
        {"lit textured", [] { return ManagerShader::getDefaultShaderCopy(); }, 0.0},
        {"per-vertex colour", [] { return GLSLShaderDefaultGL32PerVertexColor::New(); }, 0.6 * litGreen},
        {"single colour", [] { return GLSLShaderDefaultGL32SingleColor::New(); }, litGreen},
    };
    const Mat4 halfBelow({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.5f, 1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelMeshSkin skin(scene.texture, c.make());
        skin.setShininess(4);
        const ModelMeshSkin::RenderParams params{halfBelow, Mat4(), cam};
        const std::vector<Rgba> shot = drawLitQuads(skin, params, {1.0f, 1, 1, 1}).second;
        const int row = 32;
        const double y = -1 + 2 * (row + 0.5) / 64;
        for (const int column : {8, 20, 32, 44, 54})
        {
            const double x = -2 + 4 * (column + 0.5) / 128;
            const double phong = std::pow(0.5 / std::sqrt(x * x + y * y + 0.25), 4);
            EXPECT_NEAR(shot[row * 128 + column][1], (c.green + level * phong) * 255, 2) << "column " << column;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The matte twins are compiled for the number of lights in the light block; the full program counts
// its lights as it draws. With none, one and two lights both draw the same.
TEST_P(SkinsOnGL, MatteTwinsForNoneOneAndTwoLightsDrawAsTheFullProgram)
{
    if (!isShaderPath(GetParam()))
        GTEST_SKIP() << "programs exist on the shader path";
    const LitQuadsScene scene("kelm_matte_lights");
    ASSERT_TRUE(scene.texture.getTexDataShared()->isLoaded);
    const Camera& cam = *scene.camera;

    // Ambient 0.3 x Ka 0.4, plus Kd 0.75 times the light levels on the quad facing them, times the
    // red texel; the quad turned away gets the ambient part alone.
    struct Case
    {
        const char* name;
        std::vector<float> lightLevels;
        double lit;
    };
    const Case cases[] = {
        {"no light", {}, 0.3 * 0.4},
        {"one light", {0.4f}, 0.3 * 0.4 + 0.75 * 0.4},
        {"two lights", {0.4f, 0.2f}, 0.3 * 0.4 + 0.75 * (0.4 + 0.2)},
    };
    std::set<GLuint> matteProgramsSeen;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<WOLight>> lights;
        for (const float level : c.lightLevels)
            lights.push_back(lightTowardsPlusZ(level));
        ManagerLight::prepareLights(cam);
        ASSERT_EQ(ManagerLight::getNumLightsInBlock(), c.lightLevels.size());
        ModelMeshSkin skin(scene.texture);
        const ModelMeshSkin::RenderParams params{Mat4(), Mat4(), cam};
        const auto [matteProgram, matte] = drawLitQuads(skin, params, {0.0f, 0, 0, 1});
        const auto [fullProgram, full] = drawLitQuads(skin, params, {0.001f, 0.001f, 0.001f, 1});
        EXPECT_NE(matteProgram, fullProgram);
        matteProgramsSeen.insert(matteProgram);
        EXPECT_LE(largestChannelDifference(matte, full), 1);
        EXPECT_NEAR(matte[32 * 128 + 16][0], c.lit * 255, 2);
        EXPECT_NEAR(matte[32 * 128 + 80][0], 0.3 * 0.4 * 255, 2);
    }
    EXPECT_EQ(matteProgramsSeen.size(), std::size(cases));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace Kelm
