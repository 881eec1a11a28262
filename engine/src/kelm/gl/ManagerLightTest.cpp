#include "camera/CameraStandardEZNav.h"
#include "core/KelmGLTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerShader.h"
#include "scene/WOLight.h"
#include "scene/WorldList.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    void operator()(WOLight* light) const { delete light; }
};
using LightPtr = std::unique_ptr<WOLight, LightDeleter>;

LightPtr newLight(const kelmColor4f& color)
{
    return LightPtr(WOLight::New(color, kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(0.0f, 0, 0, 1), kelmColor4f(1.0f, 1, 1, 1)));
}

// A pose whose look direction (first column) is the given vector and whose position is p.
Mat4 poseLookingAlong(const Vector& look, const Vector& p)
{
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
    EXPECT_EQ(ManagerLight::getNumLights(), 0u);
    // A new engine start numbers from 0 again.
    const LightPtr third = newLight({1.0f, 1, 1, 1});
    EXPECT_EQ(third->getLightIndex(), 0);
    ManagerLight::shutdown();
}

TEST(ManagerLightNumbering, ADeletedLightLeavesTheListAndTheLightsAfterItMoveUp)
{
    (void)captured([] { ManagerLight::init(); });
    LightPtr first = newLight({1.0f, 1, 1, 1});
    LightPtr second = newLight({1.0f, 1, 1, 1});
    LightPtr third = newLight({1.0f, 1, 1, 1});
    second.reset();
    EXPECT_EQ(ManagerLight::getLights(), (std::vector<WOLight*>{first.get(), third.get()}));
    EXPECT_EQ(first->getLightIndex(), 0);
    EXPECT_EQ(third->getLightIndex(), 1);
    // The next light takes the number after the last one left.
    const LightPtr fourth = newLight({1.0f, 1, 1, 1});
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
        window = std::make_unique<test::GLTestWindow>("3.3");
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        (void)captured([&] {
            ManagerShader::init();
            ManagerShader::init_from_GLContext_Owning_Thread();
            ManagerLight::init();
            camera = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
        });
        camera->setCameraViewMatrix(testView());
    }
    void TearDown() override
    {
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
        if (offset + sizeof v <= bytes.size())
            std::memcpy(v.data(), bytes.data() + offset, sizeof v);
        return v;
    }
    static std::int32_t countOf(const std::vector<unsigned char>& bytes)
    {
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
    EXPECT_EQ(bytes.size(), 288u);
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
    EXPECT_EQ(countOf(bytes), 4);
    EXPECT_EQ(vec4At(bytes, 0), (Vec4{-2, 1, -2, 1}));
    EXPECT_EQ(vec4At(bytes, 16), (Vec4{0.0f, 0, 1, 0}));
    EXPECT_EQ(vec4At(bytes, 32), (Vec4{0.0f, 1, 0, 0}));
    EXPECT_EQ(vec4At(bytes, 48), (Vec4{0.0f, 0, 0, 0}));
    EXPECT_EQ(vec4At(bytes, 128), (Vec4{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 16), (Vec4{0.0f, 1, 0, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 32), (Vec4{0.0f, 0, 1, 1}));
    EXPECT_EQ(vec4At(bytes, 128 + 48), (Vec4{1.0f, 1, 0, 1}));
    EXPECT_EQ(vec4At(bytes, 256), (Vec4{0.3f, 0.3f, 0.3f, 1.0f}));
}

TEST_F(LightBlock, TheWrittenLightsAmbientColoursJoinTheGlobalAmbient)
{
    const auto withAmbient = [&](const kelmColor4f& ambient) {
        lights.push_back(newLight({1.0f, 1, 1, 1}));
        lights.back()->setAmbientColor(ambient);
    };
    withAmbient({0.25f, 0.5f, 0.0f, 1.0f});
    withAmbient({0.125f, 0.0f, 0.25f, 0.5f});
    withAmbient({0.5f, 0.5f, 0.5f, 1.0f});
    lights.back()->isVisible = false;

    const Vec4 ambient = vec4At(blockAfterFrame(), 256);
    // 0.3 + 0.25 + 0.125, 0.3 + 0.5, 0.3 + 0.25; the hidden light adds nothing and alpha stays the global one.
    EXPECT_NEAR(ambient[0], 0.675f, 1e-6f);
    EXPECT_NEAR(ambient[1], 0.8f, 1e-6f);
    EXPECT_NEAR(ambient[2], 0.55f, 1e-6f);
    EXPECT_EQ(ambient[3], 1.0f);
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
    glEnable(GL_LIGHT2);
    ManagerLight::prepareLights(*camera);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(lights[0]->getLightIndex(), 0);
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
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    ASSERT_EQ(ManagerLight::getMaxFixedFunctionLights(), maxLights);
    for (int i = 0; i < maxLights + 2; ++i)
        lights.push_back(newLight({1.0f, 1, 1, 1}));
    ManagerLight::prepareLights(*camera);
    ManagerLight::applyFixedFunctionLights();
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
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace Kelm
