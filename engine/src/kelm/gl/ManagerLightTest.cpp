/*
 * Tests the light manager through its own calls, a real renderer frame and screenshots. The
 * numbering tests need no window; they check numbering by order of creation and renumbering when a
 * light is deleted. LightBlock opens a 3.3 context, draws an empty world and reads the buffer at
 * binding 1 back, checking the count, eye-space positions, colours and ambient colour byte by
 * byte. FixedFunctionLights opens a 2.1 context and queries GL light state directly. The last
 * test, once per GL path, draws a painted two-plate model under one light and compares pixels with
 * hand-computed lighting; every window test is skipped without an X display.
 */
#include "camera/CameraStandardEZNav.h"
#include "core/EngineViewTestSupport.h"
#include "core/ScratchDirectory.h"
#include "core/KelmGLTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerShader.h"
#include "gl/Tex.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "scene/WO.h"
#include "scene/WOLight.h"
#include "scene/WorldList.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using Vec4 = std::array<float, 4>;

using test::captured;

struct LightDeleter
{
    // Deleting a light takes it out of the manager, so the resets and erases in these tests go
    // through removeLight.
    void operator()(WOLight* light) const { delete light; }
};
using LightPtr = std::unique_ptr<WOLight, LightDeleter>;

LightPtr newLight(const kelmColor4f& color)
{
    // WOLight::New registers the light at once: it already has its number when New returns.
    return LightPtr(WOLight::New(color, kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(0.0f, 0, 0, 1), kelmColor4f(1.0f, 1, 1, 1)));
}

// A pose whose look direction (first column) is the given vector and whose position is p.
Mat4 poseLookingAlong(const Vector& look, const Vector& p)
{
    // The sixteen values are four columns in order: look, the y axis, the z axis, then p with w 1.
    return Mat4({look.x, look.y, look.z, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1});
}

// Turns +90 degrees about z, then moves 5 back: (x, y, z, w) -> (-y, x, z - 5w, w).
Mat4 testView() { return Mat4({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}); }

TEST(ManagerLightNumbering, LightsAreNumberedInOrderOfCreationAndDrawnFirst)
{
    (void)captured([] { ManagerLight::init(); });
    const LightPtr first = newLight({1.0f, 1, 1, 1});
    const LightPtr second = newLight({1.0f, 1, 1, 1});
    EXPECT_EQ(first->getLightIndex(), 0);
    EXPECT_EQ(second->getLightIndex(), 1);
    EXPECT_EQ(first->renderOrderClass, 0);
    EXPECT_FALSE(first->useFrustumCulling);
    EXPECT_TRUE(first->isPositionalLight());
    EXPECT_EQ(first->getConstantAttenuation(), 1.0f);
    EXPECT_EQ(first->getLinearAttenuation(), 0.0f);
    EXPECT_EQ(ManagerLight::getNumLights(), 2u);
    EXPECT_EQ(ManagerLight::getLights().front(), first.get());
    ManagerLight::shutdown();
    // Once shut down, the manager no longer lists first and second, so deleting them at scope end
    // changes nothing there.
    EXPECT_EQ(ManagerLight::getNumLights(), 0u);
    // A new engine start numbers from 0 again.
    const LightPtr third = newLight({1.0f, 1, 1, 1});
    // No init is needed: shutdown reset the counter to -1, so the first add gives 0.
    EXPECT_EQ(third->getLightIndex(), 0);
    ManagerLight::shutdown();
}

TEST(ManagerLightNumbering, ADeletedLightLeavesTheListAndTheLightsAfterItMoveUp)
{
    (void)captured([] { ManagerLight::init(); });
    LightPtr first = newLight({1.0f, 1, 1, 1});
    LightPtr second = newLight({1.0f, 1, 1, 1});
    LightPtr third = newLight({1.0f, 1, 1, 1});
    // Lights 0, 1 and 2 lose number 1; the light that had 2 moves up to 1.
    second.reset();
    EXPECT_EQ(ManagerLight::getLights(), (std::vector<WOLight*>{first.get(), third.get()}));
    EXPECT_EQ(first->getLightIndex(), 0);
    EXPECT_EQ(third->getLightIndex(), 1);
    // The next light takes the number after the last one left.
    const LightPtr fourth = newLight({1.0f, 1, 1, 1});
    // The counter was set to size - 1 = 1, so the next light gets 2.
    EXPECT_EQ(fourth->getLightIndex(), 2);
    first.reset();
    EXPECT_EQ(third->getLightIndex(), 0);
    EXPECT_EQ(fourth->getLightIndex(), 1);
    EXPECT_EQ(ManagerLight::getNumLights(), 2u);
    ManagerLight::shutdown();
}

// ---- Shader path: the "LightInfo" block -------------------------------------------------------

class LightBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        // A 3.3 context puts the manager on the GL 3.2+ path, so init creates the block.
        window = std::make_unique<test::GLTestWindow>("3.3");
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        (void)captured([&] {
            // The shader manager comes up before ManagerLight::init, so that init can ask its
            // programs for the LightInfo block size.
            ManagerShader::init();
            ManagerShader::init_from_GLContext_Owning_Thread();
            ManagerLight::init();
            camera = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
        });
        camera->setCameraViewMatrix(testView());
    }
    void TearDown() override
    {
        // Lights are deleted before the managers shut down and before the context goes away.
        lights.clear();
        (void)captured([&] {
            camera.reset();
            ManagerLight::shutdown();
            ManagerShader::shutdown();
        });
        window.reset();
    }

    // Draws one frame of an empty world with the renderer and reads the buffer at binding 1 back.
    std::vector<unsigned char> blockAfterFrame()
    {
        WorldList world;
        const std::unique_ptr<KelmGLRenderer> renderer(KelmGLRenderer::New());
        renderer->renderScene(camera.get(), &world, true);
        // Binding 0 holds the camera's block; its size is kept for the size test.
        cameraBlockSize = boundBufferSize(0);
        GLint buffer = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &buffer);
        EXPECT_NE(buffer, 0);
        glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(buffer));
        GLint size = 0;
        glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        glGetBufferSubData(GL_UNIFORM_BUFFER, 0, size, bytes.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        // One check covers the whole frame and the read-back.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return bytes;
    }
    static GLint boundBufferSize(GLuint binding)
    {
        GLint buffer = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, binding, &buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(buffer));
        GLint size = 0;
        glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        return size;
    }
    static Vec4 vec4At(const std::vector<unsigned char>& bytes, std::size_t offset)
    {
        Vec4 v{};
        // An offset past the buffer yields zeros, so a short buffer fails the comparison instead
        // of being read past its end.
        if (offset + sizeof v <= bytes.size())
            std::memcpy(v.data(), bytes.data() + offset, sizeof v);
        return v;
    }
    static std::int32_t countOf(const std::vector<unsigned char>& bytes)
    {
        // -1 marks a buffer too short to hold the count at byte 272.
        std::int32_t n = -1;
        if (272 + sizeof n <= bytes.size())
            std::memcpy(&n, bytes.data() + 272, sizeof n);
        return n;
    }

    std::unique_ptr<test::GLTestWindow> window;
    std::unique_ptr<CameraStandardEZNav> camera;
    std::vector<LightPtr> lights;
    GLint cameraBlockSize = 0;
};

TEST_F(LightBlock, BufferTakesTheProgramsBlockSizeAndHoldsCountAndAmbientWithoutLights)
{
    const auto bytes = blockAfterFrame();
    // Mesa pads both std140 blocks to 16 bytes: 196 -> 208 and 276 -> 288.
    EXPECT_EQ(cameraBlockSize, 208);
    // Binding 1 holds a buffer of the program's reported size, not the 276-byte layout.
    EXPECT_EQ(bytes.size(), 288u);
    // With no lights, the count is 0 and the ambient colour is still written.
    EXPECT_EQ(countOf(bytes), 0);
    EXPECT_EQ(vec4At(bytes, 256), (Vec4{0.3f, 0.3f, 0.3f, 1.0f}));
}

TEST_F(LightBlock, PositionsGoToEyeSpaceWithWOneForPointAndZeroForDirectionalLights)
{
    // Point light at (1, 2, 3): (-2, 1, 3 - 5, 1).
    lights.push_back(newLight({0.5f, 0.25f, 1, 1}));
    lights.back()->setPosition({1, 2, 3});
    // Distant light along (0, 0, 2), made unit: (0, 0, 1, 0).
    lights.push_back(newLight({0.0f, 1, 0, 1}));
    lights.back()->setIsPositional(false);
    lights.back()->setPose(poseLookingAlong({0, 0, 2}, {7, 7, 7}));
    // Hidden: takes no entry.
    lights.push_back(newLight({9.0f, 9, 9, 9}));
    lights.back()->isVisible = false;
    // Distant light along (3, 0, 0): (0, 1, 0, 0).
    lights.push_back(newLight({0.0f, 0, 1, 1}));
    lights.back()->setIsPositional(false);
    lights.back()->setPose(poseLookingAlong({3, 0, 0}, {0, 0, 0}));
    // A distant light without a direction: (0, 0, 0, 0).
    lights.push_back(newLight({1.0f, 1, 0, 1}));
    lights.back()->setIsPositional(false);
    lights.back()->setPose(poseLookingAlong({0, 0, 0}, {1, 1, 1}));

    const auto bytes = blockAfterFrame();
    // Five lights, one of them hidden, fill four entries.
    EXPECT_EQ(countOf(bytes), 4);
    EXPECT_EQ(vec4At(bytes, 0), (Vec4{-2, 1, -2, 1}));
    // (0, 0, 2) normalises to (0, 0, 1); the view keeps z, and w = 0 drops the -5.
    EXPECT_EQ(vec4At(bytes, 16), (Vec4{0.0f, 0, 1, 0}));
    // (3, 0, 0) normalises to (1, 0, 0), which the quarter turn sends to (0, 1, 0).
    EXPECT_EQ(vec4At(bytes, 32), (Vec4{0.0f, 1, 0, 0}));
    EXPECT_EQ(vec4At(bytes, 48), (Vec4{0.0f, 0, 0, 0}));
    // Colours follow the same packing, so the fourth light's colour sits at 128 + 32 because the
    // hidden third light is left out.
    EXPECT_EQ(vec4At(bytes, 128), (Vec4{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 16), (Vec4{0.0f, 1, 0, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 32), (Vec4{0.0f, 0, 1, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 48), (Vec4{1.0f, 1, 0, 1}));
    EXPECT_EQ(vec4At(bytes, 256), (Vec4{0.3f, 0.3f, 0.3f, 1.0f}));
}

// The block has a place for one ambient colour, the manager's global one; the lights' own ambient
// colours go to the fixed-function lights alone, whatever they are.
TEST_F(LightBlock, HoldsTheGlobalAmbientAloneWhateverTheLightsOwnAmbientColours)
{
    const auto withAmbient = [&](const kelmColor4f& ambient) {
        lights.push_back(newLight({1.0f, 1, 1, 1}));
        lights.back()->setAmbientColor(ambient);
    };
    withAmbient({0.25f, 0.5f, 0.0f, 1.0f});
    withAmbient({1.0f, 1.0f, 1.0f, 1.0f});
    withAmbient({0.5f, 0.5f, 0.5f, 1.0f});
    lights.back()->isVisible = false;

    const auto bytes = blockAfterFrame();
    // Three lights with the last hidden give two entries.
    EXPECT_EQ(countOf(bytes), 2);
    EXPECT_EQ(vec4At(bytes, 256), (Vec4{0.3f, 0.3f, 0.3f, 1.0f}));
}

TEST_F(LightBlock, OneEightAndTenLightsFillAtMostEightEntries)
{
    struct Case
    {
        int lights;
        int expectedCount;
    };
    for (const Case c : {Case{1, 1}, Case{8, 8}, Case{10, 8}})
    {
        SCOPED_TRACE(c.lights);
        // Clearing deletes the previous case's lights; init then restarts the numbering and makes
        // a new buffer.
        lights.clear();
        (void)captured([] { ManagerLight::init(); });
        for (int i = 0; i < c.lights; ++i)
        {
            lights.push_back(newLight({static_cast<float>(i) / 10.0f, 0, 0, 1}));
            lights.back()->setPosition({static_cast<float>(i), 0, 0});
        }
        const auto bytes = blockAfterFrame();
        EXPECT_EQ(countOf(bytes), c.expectedCount);
        for (int i = 0; i < c.expectedCount; ++i)
        {
            const auto at = static_cast<std::size_t>(i) * 16;
            // (i, 0, 0, 1) in eye space: (0, i, -5, 1).
            EXPECT_EQ(vec4At(bytes, at), (Vec4{0, static_cast<float>(i), -5, 1})) << i;
            // Light i has red i / 10 and takes entry i, since every light here is visible.
            EXPECT_EQ(vec4At(bytes, 128 + at), (Vec4{static_cast<float>(i) / 10.0f, 0, 0, 1})) << i;
        }
    }
}

// ---- Fixed-function path: numbered GL lights --------------------------------------------------

class FixedFunctionLights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        // A 2.1 context is older than 3.2, so prepareLights takes the fixed-function path.
        window = std::make_unique<test::GLTestWindow>("2.1");
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        (void)captured([&] {
            ManagerLight::init();
            camera = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
        });
    }
    void TearDown() override
    {
        lights.clear();
        (void)captured([&] {
            camera.reset();
            ManagerLight::shutdown();
        });
        window.reset();
    }
    static Vec4 lightParameter(int light, GLenum what)
    {
        // -1 in every slot marks a query that wrote nothing.
        Vec4 v{-1, -1, -1, -1};
        glGetLightfv(GL_LIGHT0 + static_cast<GLenum>(light), what, v.data());
        return v;
    }

    std::unique_ptr<test::GLTestWindow> window;
    std::unique_ptr<CameraStandardEZNav> camera;
    std::vector<LightPtr> lights;
};

TEST_F(FixedFunctionLights, VisibleLightsAreNumberedAndEnabledAndHiddenOnesGiveUpTheirNumber)
{
    for (int i = 0; i < 3; ++i)
        lights.push_back(newLight({1.0f, 1, 1, 1}));
    lights[1]->isVisible = false;
    // GL_LIGHT2 is enabled by hand; with three lights registered and two visible, prepareLights
    // must switch it off.
    glEnable(GL_LIGHT2);
    ManagerLight::prepareLights(*camera);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(lights[0]->getLightIndex(), 0);
    // The hidden light gives up number 1, so the third light takes it.
    EXPECT_EQ(lights[2]->getLightIndex(), 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedFunctionLights, ADeletedLightSwitchesOffTheGLLightThatFallsFree)
{
    for (int i = 0; i < 3; ++i)
        lights.push_back(newLight({1.0f, 1, 1, 1}));
    ManagerLight::prepareLights(*camera);
    ASSERT_TRUE(glIsEnabled(GL_LIGHT2));
    // Erasing the first light deletes it: the two left become 0 and 1, and removeLight disables
    // GL_LIGHT2.
    lights.erase(lights.begin());
    EXPECT_EQ(lights[1]->getLightIndex(), 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    // The next frame lights the two left, and applying them touches no light past them.
    ManagerLight::prepareLights(*camera);
    ManagerLight::applyFixedFunctionLights();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedFunctionLights, WithoutLightsLightingIsStillEnabled)
{
    glDisable(GL_LIGHTING);
    ManagerLight::prepareLights(*camera);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(FixedFunctionLights, LightsBeyondTheDriversNumberGetNoGLLight)
{
    GLint maxLights = 0;
    // The driver's own count must match the value the manager read at init.
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    ASSERT_EQ(ManagerLight::getMaxFixedFunctionLights(), maxLights);
    for (int i = 0; i < maxLights + 2; ++i)
        lights.push_back(newLight({1.0f, 1, 1, 1}));
    ManagerLight::prepareLights(*camera);
    ManagerLight::applyFixedFunctionLights();
    // The last light is numbered -1, so this setter must reach no GL light and raise no error.
    lights.back()->setDiffuseColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(lights[static_cast<std::size_t>(maxLights - 1)]->getLightIndex(), maxLights - 1);
    EXPECT_EQ(lights.back()->getLightIndex(), -1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + static_cast<GLenum>(maxLights - 1)));
}

TEST_F(FixedFunctionLights, ApplyingReissuesPositionsUnderTheModelViewAndEveryParameter)
{
    lights.push_back(newLight({1.0f, 1, 1, 1}));
    lights.push_back(newLight({1.0f, 1, 1, 1}));
    lights[0]->setPosition({1, 2, 3});
    lights[1]->setIsPositional(false);
    lights[1]->setPose(poseLookingAlong({0, 1, 0}, {4, 4, 4}));
    (void)captured([&] {
        lights[0]->setDiffuseColor({0.5f, 0.25f, 0.125f, 1});
        lights[0]->setSpecularColor({0.1f, 0.2f, 0.3f, 1});
        lights[0]->setAmbientColor({0.05f, 0.05f, 0.05f, 1});
        lights[0]->setConstantAttenuation(2);
        lights[0]->setLinearAttenuation(0.5f);
        lights[0]->setQuadraticAttenuation(0.25f);
    });
    ManagerLight::prepareLights(*camera);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(10, 0, 0);
    ManagerLight::applyFixedFunctionLights();
    // GL keeps positions in eye space: the translation moves the point light but not the direction.
    EXPECT_EQ(lightParameter(0, GL_POSITION), (Vec4{11.0f, 2, 3, 1}));
    EXPECT_EQ(lightParameter(1, GL_POSITION), (Vec4{0.0f, 1, 0, 0}));
    EXPECT_EQ(lightParameter(0, GL_DIFFUSE), (Vec4{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_EQ(lightParameter(0, GL_SPECULAR), (Vec4{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(lightParameter(0, GL_AMBIENT), (Vec4{0.05f, 0.05f, 0.05f, 1}));
    EXPECT_EQ(lightParameter(0, GL_CONSTANT_ATTENUATION)[0], 2.0f);
    EXPECT_EQ(lightParameter(0, GL_LINEAR_ATTENUATION)[0], 0.5f);
    EXPECT_EQ(lightParameter(0, GL_QUADRATIC_ATTENUATION)[0], 0.25f);
    // The identity modelview is restored for whatever runs next.
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two plates of one model file, its paint an image of the one colour (200, 100, 50) with ambient
// 0.5, diffuse 0.8 and no specular part. The file is y-up as modelling tools write it, about its
// own centre: the roof, level, from (-3, -1, 0) to (-1, 1, 0) once read, and the wall facing -y
// from (1, -1, -1) to (3, -1, 1).
void writeTwoPlates(const testing::ScratchDirectory& dir)
{
    // An 8x8 image in one colour, so any texel the plates sample gives (200, 100, 50).
    SDL_Surface* paint = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(paint, nullptr, SDL_MapRGB(paint->format, 200, 100, 50));
    SDL_SaveBMP(paint, dir.path("paint.bmp").c_str());
    SDL_FreeSurface(paint);
    // Binary mode keeps the \r\n line ends as written on every platform.
    std::ofstream(dir.path("plates.mtl"), std::ios::binary) << "# one paint for both plates\r\n"
                                                               "newmtl paint\r\n"
                                                               "Ka 0.5 0.5 0.5\r\n"
                                                               "Kd 0.8 0.8 0.8\r\n"
                                                               "Ks 0 0 0\r\n"
                                                               "map_Kd paint.bmp\r\n";
    std::ofstream(dir.path("plates.obj"), std::ios::binary) << "# the roof, then the wall\r\n"
                                                               "mtllib plates.mtl\r\n"
                                                               "v -3 0 1\r\nv -1 0 1\r\nv -1 0 -1\r\nv -3 0 -1\r\n"
                                                               "v 1 -1 1\r\nv 3 -1 1\r\nv 3 1 1\r\nv 1 1 1\r\n"
                                                               "vt 0 0\r\nvt 1 0\r\nvt 1 1\r\nvt 0 1\r\n"
                                                               "vn 0 1 0\r\nvn 0 0 1\r\n"
                                                               "usemtl paint\r\n"
                                                               "f 1/1/1 2/2/1 3/3/1 4/4/1\r\n"
                                                               "f 5/1/2 6/2/2 7/3/2 8/4/2\r\n";
}

// The airport scene's light: white, with a white ambient part set after it is made, here shining
// from straight above (a distant light along +z). The shader path lights by its block's global
// ambient and the lights' diffuse part: the roof (200, 100, 50) x (0.3 x 0.5 + 0.8) = (190, 95, 48),
// the wall turned away x 0.15 = (30, 15, 8). The fixed-function path adds each light's own ambient
// part, its material following the skin's white colour: 0.2 + 1 and more saturate, and both faces
// show the paint itself.
class OneLightOfAmbientOne : public test::ScreenshotView
{
protected:
    OneLightOfAmbientOne() : ScreenshotView(128) {}
};

TEST_P(OneLightOfAmbientOne, PlatesReadThePathsLightingOfTheirPaint)
{
    const testing::ScratchDirectory dir("kelm_one_light");
    writeTwoPlates(dir);
    (void)captured([&] {
        WOLight* sun = WOLight::New(kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(1.0f, 1, 1, 1),
                                    kelmColor4f(0.0f, 0, 0, 1), kelmColor4f(1.0f, 1, 1, 1));
        sun->setIsPositional(false);
        sun->setAmbientColor(kelmColor4f(1.0f, 1, 1, 1));
        // A distant light looking along +z; its position (0, 0, 50) has no effect on a direction.
        sun->setPose(poseLookingAlong({0, 0, 1}, {0, 0, 50}));
        view->getWorldContainer()->push_back(sun);
        // The plates go in second, at index 1, which is where onFrame looks for them.
        view->getWorldContainer()->push_back(WO::New(dir.path("plates.obj"), Vector(1, 1, 1), mstFLAT));
    });
    // Above one corner, so that neither the view nor the light lines up with an axis of the other.
    camera().setPosition(Vector(9, -7, 8));
    camera().setCameraLookAtPoint(Vector(0, 0, 0));
    std::optional<test::Screenshot> shot;
    int framesPainted = 0;
    view->onFrame = [&](test::EngineTestView& v) {
        const Model& plates = *v.getWorldContainer()->at(1)->getModel();
        // A frame counts as painted only once the model data exists and its first texture has
        // loaded.
        const bool painted = plates.getModelDataShared() != nullptr &&
                             plates.getSkin(0).getTextures().front().getTexDataShared()->isLoaded;
        // The shot is taken on the third painted frame, not the first.
        if (painted && ++framesPainted == 3)
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
        // After 400 frames without a shot, the loop ends and the assertion below fails with the
        // printed output.
        if (shot || v.frames > 400)
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_TRUE(shot.has_value()) << printed;

    const test::Rgb paint{200, 100, 50};
    struct Face
    {
        const char* name;
        Vector centre;
        test::Rgb shaderPath;
    };
    // The centres follow the plate extents: the roof spans x from -3 to -1 at z 0, and the wall
    // lies at y -1, spanning x from 1 to 3.
    const Face faces[] = {{"roof", {-2, 0, 0}, {190, 95, 48}}, {"wall", {2, -1, 0}, {30, 15, 8}}};
    for (const Face& face : faces)
    {
        // On the fixed-function path, both faces are expected to show the paint itself, as the
        // class comment explains.
        const test::Rgb expected = onShaderPath() ? face.shaderPath : paint;
        const test::Rgb seen = pixelAt(*shot, face.centre);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(seen[c], expected[c], 2) << face.name << " channel " << c;
    }
}

// One instance is made per GL path in test::glPaths.
INSTANTIATE_TEST_SUITE_P(GLPaths, OneLightOfAmbientOne, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
