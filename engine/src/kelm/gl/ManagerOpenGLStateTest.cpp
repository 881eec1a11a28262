/*
 * Checks the OpenGL state manager against real contexts and against a windowless engine: start-up
 * text, how the profile and version are read back from SDL attributes, projection matrices, stubs
 * for absent entry points, the state applied each frame, and the text the debug callback prints.
 * Window tests skip when there is no display. OpenGLStateWindow rebuilds its GLTestWindow on each
 * start() call, so one test can move between the 2.1 and 3.3 paths. Most assertions compare
 * captured stdout, so the exact wording of the manager's messages is part of what is tested. Tests
 * that can reach a "Press ENTER" prompt first point stdin at /dev/null, so the read returns at
 * once.
 */
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <sstream>
#include <string>

namespace Kelm
{
namespace
{

using Config = ManagerEnvironmentConfiguration;
using test::captured;
using test::expectInOrder;

// glGetString returns unsigned bytes. The cast lets std::string take them so they can be spliced
// into the expected start-up lines. A context must be current when this is called.
std::string glString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

// Every test runs in a scratch work directory. SetUp skips the test before the base SetUp runs, so
// a test without a display goes no further.
class OpenGLStateView : public test::InScratchWorkDirectory
{
protected:
    OpenGLStateView() : InScratchWorkDirectory("kelm_glstate") {}
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        test::keepMesaDriverLoaded();
        InScratchWorkDirectory::SetUp();
    }
};

// The clear colour (0.195489, 0.345865, 0.68421) in bytes: 49.85, 88.20 and 174.47 rounded.
constexpr test::Rgb clearColourBytes = {50, 88, 174};

// For each context path, this starts a full engine view and checks three things: the start-up
// report, the pixels left by the clear colour, and the support lines a resize prints.
TEST_F(OpenGLStateView, StartUpReportsTheContextAndTheWindowShowsTheClearColourOnEveryPath)
{
    struct Path
    {
        std::vector<std::string> args;
        const char* version;
        const char* profile;
    };
    // With no extra keys the view gets 2.1 compatibility. The version key alone gives 3.3
    // compatibility, and adding the profile key gives 3.3 core.
    const Path paths[] = {
        {{}, "2.1", "KELM_GL_CONTEXT_PROFILE::COMPATIBILITY"},
        {{"{glContextVersion=3.3}"}, "3.3", "KELM_GL_CONTEXT_PROFILE::COMPATIBILITY"},
        {{"{glContextVersion=3.3}", "{glContextProfile=core}"}, "3.3", "KELM_GL_CONTEXT_PROFILE::CORE"},
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.version + std::string(" ") + path.profile);
        // Every path starts with these two keys, and the path's own keys are appended after them.
        std::vector<std::string> args = {"{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=0}"};
        args.insert(args.end(), path.args.begin(), path.args.end());
        std::string startUp;
        // The view's start-up output is written into startUp, which the assertion below prints if
        // no window came up.
        auto view = test::EngineTestView::New(args, &startUp);
        ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;

        // The texture size is queried from the same context, so the expected line matches whatever
        // this driver reports.
        GLint maxTextureSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        // The lines must appear in this order. The vendor, renderer and version strings are read
        // live, so the check holds on any driver.
        expectInOrder(startUp, {
                                   " ManagerOpenGLState:: ManagerOpenGLState()...\n",
                                   "Unsupported functions stubified.\n",
                                   "Graphics driver supports glGetString()...\n",
                                   "\nManagerOpenGLState::toString():\nCurrent OpenGL Context Information:\n",
                                   std::string("   Current Context GL Version    : ") + path.version + "\n",
                                   std::string("   Current OpenGL Context Profile: ") + path.profile + "\n",
                                   "OpenGL VENDOR '" + glString(GL_VENDOR) + "'...\n",
                                   "OpenGL RENDERER '" + glString(GL_RENDERER) + "'...\n",
                                   "OpenGL VERSION '" + glString(GL_VERSION) + "'...\n",
                                   "OpenGL SHADING LANG VERSION '" + glString(GL_SHADING_LANGUAGE_VERSION) + "'...\n",
                                   "ManagerOpenGLState GL_MAX_TEXTURE_SIZE is " + std::to_string(maxTextureSize) +
                                       "...\n",
                                   "Initialized ManagerOpenGLState...\n",
                               });
        // Below 4.3 there is no list of shading-language versions.
        EXPECT_EQ(startUp.find("OpenGL SHADER LANG VERSION ["), std::string::npos);

        // Frames must run before the screenshot, so the window holds a cleared frame rather than
        // undefined contents.
        ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
        (void)view->runFrames(3);
        const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
        ASSERT_TRUE(shot.has_value());
        // Two pixels are checked: the centre and one near the corner. Each channel must be within
        // 1 of clearColourBytes, so for example a red of 49, 50 or 51 passes.
        for (const auto& [x, y] : {std::pair{shot->width / 2, shot->height / 2}, std::pair{3, 3}})
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(shot->at(x, y)[channel], clearColourBytes[channel], 1) << x << "," << y;

        // The resize output is captured on its own so its order can be checked apart from the
        // start-up text.
        const std::string resized = captured([&] { view->onResizeWindow(800, 600); });
        expectInOrder(resized, {"glFramebufferRenderbuffer is SUPPORTED...\n", "glDispatchCompute is SUPPORTED...\n",
                                "Unsupported functions stubified.\n"});
        // The view is deleted before the next path starts its own window.
        test::deleteQuietly(view);
    }
}

// A small window on the default "2.1" path unless a test asks for another, with the state manager started.
class OpenGLStateWindow : public ::testing::Test
{
protected:
    // This skips without a display. No window is made here: each test calls start() with the keys
    // and version it needs.
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    }
    // The old window is reset before emplace, so only one test window exists at a time. The ASSERT
    // inside this helper only stops the helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void start(std::initializer_list<std::pair<std::string, std::string>> keys, const std::string& version = "2.1")
    {
        window.reset();
        window.emplace(version, 64, 64, keys);
        ASSERT_TRUE(window->ok()) << window->startupOutput;
    }

    // The window stays empty until start() is called, and a later start() replaces it.
    std::optional<test::GLTestWindow> window;
};

// Without a window the constructor line still prints but nothing is stubbed. The version reads -1,
// no profile is reported, and the view settings keep their defaults: FOV 65, near 0.1, far 1000,
// culling on, debug and selection colours off.
TEST(OpenGLState, WithoutAWindowNothingIsReadAndTheReportSaysSo)
{
    const test::WindowlessEngine engine;
    const std::string& out = engine.output;
    EXPECT_NE(out.find(" ManagerOpenGLState:: ManagerOpenGLState()...\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Unsupported functions stubified."), std::string::npos) << out;
    EXPECT_EQ(ManagerOpenGLState::getGLMajorVersion(), -1);
    EXPECT_FALSE(ManagerOpenGLState::isGL32OrGreater());
    EXPECT_FALSE(ManagerOpenGLState::isCompatibilityProfile());
    EXPECT_FALSE(ManagerOpenGLState::isCoreProfile());
    EXPECT_EQ(ManagerOpenGLState::toString(), "GL Major Version is 1, ignoring state query to avoid glew null pointers...\n");
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getFOV(), 65.0f);
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getNearPlane(), 0.1f);
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getFarPlane(), 1000.0f);
    EXPECT_TRUE(ManagerOpenGLState::isFrustumCullingEnabled());
    EXPECT_FALSE(ManagerOpenGLState::isDebugRenderMode());
    EXPECT_FALSE(ManagerOpenGLState::isRenderingSelectionColors());
}

// Each setter's value stays readable until init() runs again. After that call, all four settings
// are back at their defaults.
TEST(OpenGLState, SettersLastUntilTheNextEngineStart)
{
    const test::WindowlessEngine engine;
    ManagerOpenGLState::setNearPlane(2.0f);
    ManagerOpenGLState::setFarPlane(5000.0f);
    ManagerOpenGLState::setFrustumCulling(false);
    ManagerOpenGLState::setDebugRenderMode(true);
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getNearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getFarPlane(), 5000.0f);
    EXPECT_FALSE(ManagerOpenGLState::isFrustumCullingEnabled());
    EXPECT_TRUE(ManagerOpenGLState::isDebugRenderMode());
    (void)captured([] { ManagerOpenGLState::init(); });
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getNearPlane(), 0.1f);
    EXPECT_FLOAT_EQ(ManagerOpenGLState::getFarPlane(), 1000.0f);
    EXPECT_TRUE(ManagerOpenGLState::isFrustumCullingEnabled());
    EXPECT_FALSE(ManagerOpenGLState::isDebugRenderMode());
}

// The window's aspect (1280 x 720 without a window), the default field of view (65), near and far
// planes (0.1, 1000), an eye at the origin looking along +x with +z up.
TEST(OpenGLState, DefaultViewFrustumTakesTheWindowsAspectAndTheDefaults)
{
    // No window exists, so the frustum takes the 1280 x 720 fallback aspect.
    const test::WindowlessEngine engine;
    const KelmGeometryFrustum f;
    // The planes are written with the eye at the origin: the near plane sits 0.1 along +x, giving
    // a coefficient of -0.1, and the far plane sits at 1000.
    EXPECT_FLOAT_EQ(f.getPlaneCoef(KelmGeometryFrustum::Near), -0.1f);
    EXPECT_FLOAT_EQ(f.getPlaneCoef(KelmGeometryFrustum::Far), 1000.0f);
    const Vector far = f.getPlaneNormal(KelmGeometryFrustum::Far);
    EXPECT_NEAR(far.x, 1.0f, 1e-6f);
    EXPECT_NEAR(far.y, 0.0f, 1e-6f);
    EXPECT_NEAR(far.z, 0.0f, 1e-6f);
    // 2 tan(32.5 degrees) x 0.1 high, 16/9 of that wide.
    EXPECT_NEAR(f.getNearPlaneHeight(), 2 * 0.6370703f * 0.1f, 1e-6f);
    // Continuing the example above: 0.12741406 high times 16/9 gives a near plane about 0.2265139
    // wide.
    EXPECT_NEAR(f.getNearPlaneWidth(), f.getNearPlaneHeight() * 16.0f / 9.0f, 1e-6f);
}

// The stream operator names each known profile in full. A value outside the enum is printed as its
// character inside an error text.
TEST(OpenGLState, ProfileTextsIncludeAnUnknownValueAsItsCharacter)
{
    const auto text = [](KELM_GL_CONTEXT_PROFILE p) {
        std::ostringstream out;
        out << p;
        return out.str();
    };
    EXPECT_EQ(text(KELM_GL_CONTEXT_PROFILE::COMPATIBILITY), "KELM_GL_CONTEXT_PROFILE::COMPATIBILITY");
    EXPECT_EQ(text(KELM_GL_CONTEXT_PROFILE::CORE), "KELM_GL_CONTEXT_PROFILE::CORE");
    EXPECT_EQ(text(KELM_GL_CONTEXT_PROFILE::ES), "KELM_GL_CONTEXT_PROFILE::ES");
    EXPECT_EQ(text(KELM_GL_CONTEXT_PROFILE::UNINITIALIZED), "KELM_GL_CONTEXT_PROFILE::UNINITIALIZED");
    // 'Z' is not one of the enumerators. Only the start of the text and the final newline are
    // checked.
    const std::string unknown = text(static_cast<KELM_GL_CONTEXT_PROFILE>('Z'));
    EXPECT_EQ(unknown.rfind("KELM_GL_CONTEXT_PROFILE::  ERROR type not found for Z, ", 0), 0u) << unknown;
    EXPECT_EQ(unknown.back(), '\n');
}

// SDL answers with the attributes the context was requested with; setting them stands in for other
// contexts, including a core mask below 3.2, which the window manager never requests.
TEST_F(OpenGLStateWindow, ContextVersionAndMaskDecideTheProfile)
{
    // The default start is the 2.1 path: compatibility profile, major version 2, below 3.2.
    ASSERT_NO_FATAL_FAILURE(start({}));
    EXPECT_TRUE(ManagerOpenGLState::isCompatibilityProfile());
    EXPECT_FALSE(ManagerOpenGLState::isGL32OrGreater());
    EXPECT_EQ(ManagerOpenGLState::getGLMajorVersion(), 2);

    struct Case
    {
        int major, minor, mask;
        bool core, compatibility, gl32, warned;
    };
    // The columns are the requested major, minor and mask, then the expected core, compatibility,
    // 3.2-or-later and warned results. A core mask below 3.2, as in 3.1, counts as compatibility
    // and warns. A mask of 0 also falls back to compatibility with the warning. ES is neither core
    // nor compatibility, yet 3.3 still counts as 3.2 or later.
    const Case cases[] = {
        {3, 1, SDL_GL_CONTEXT_PROFILE_CORE, false, true, false, true},
        {3, 2, SDL_GL_CONTEXT_PROFILE_CORE, true, false, true, false},
        {4, 0, SDL_GL_CONTEXT_PROFILE_CORE, true, false, true, false},
        {3, 3, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, false, true, true, false},
        {3, 3, SDL_GL_CONTEXT_PROFILE_ES, false, false, true, false},
        {3, 3, 0, false, true, true, true},
    };
    // The invalid-context warning waits for ENTER. Reading from /dev/null makes that wait return
    // at once.
    [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " mask " + std::to_string(c.mask));
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.mask);
        // A height of 0 keeps this call on the widescreen fallback. Only the profile and version
        // results matter here.
        const std::string out = captured([] { ManagerOpenGLState::reInitOpenGLState(640, 0); });
        EXPECT_EQ(ManagerOpenGLState::isCoreProfile(), c.core);
        EXPECT_EQ(ManagerOpenGLState::isCompatibilityProfile(), c.compatibility);
        EXPECT_EQ(ManagerOpenGLState::isGL32OrGreater(), c.gl32);
        EXPECT_EQ(ManagerOpenGLState::getGLMajorVersion(), c.major);
        const bool warned = out.find(" Kelm::ManagerOpenGLState::reInitOpenGLState() has been called but\n"
                                     "SDL Reports the created GL Context is invalid (ie, not COMPATIBILITY, CORE, "
                                     "or ES)...\nPress ENTER to continue...\n") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << out;
        // When the warning is printed, it must be the first thing in the output.
        EXPECT_EQ(out.rfind("WARNING: ", 0) == 0, c.warned) << out;
    }
}

// A height of 0 cannot give an aspect: the fixed-function projection takes 16:9 instead.
TEST_F(OpenGLStateWindow, ResizeWithoutHeightBuildsAWidescreenProjection)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    (void)captured([] { ManagerOpenGLState::reInitOpenGLState(640, 0); });
    std::array<float, 16> projection{};
    // Reading the fixed-function projection shows what reInitOpenGLState built for a height of 0.
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // f = 1 / tan(65 deg / 2) = 1.569686; element 0 is f / (16/9), element 5 is f.
    EXPECT_NEAR(projection[5], 1.569686f, 1e-5f);
    EXPECT_NEAR(projection[0], 1.569686f * 9.0f / 16.0f, 1e-5f);
    // These are the depth terms of a standard perspective: (0.1 + 1000) / (0.1 - 1000) is about
    // -1.0002, and 2 x 1000 x 0.1 / (0.1 - 1000) is about -0.20002.
    EXPECT_NEAR(projection[10], (0.1f + 1000.0f) / (0.1f - 1000.0f), 1e-5f);
    EXPECT_NEAR(projection[14], 2.0f * 1000.0f * 0.1f / (0.1f - 1000.0f), 1e-5f);

    (void)captured([] { ManagerOpenGLState::reInitOpenGLState(800, 400); });
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // 800 by 400 gives an aspect of 2, so element 0 becomes 1.569686 / 2 = 0.784843.
    EXPECT_NEAR(projection[0], 1.569686f / 2.0f, 1e-5f);
}

// Below 3.2 the perspective goes onto the current fixed-function matrix; from 3.2 on nothing does.
TEST_F(OpenGLStateWindow, PerspectiveIsMultipliedOntoTheCurrentMatrixBelowThreeTwoOnly)
{
    // A translation is used as the starting matrix so that multiplying onto it can be told apart
    // from replacing it.
    const Mat4 before = translationMatrix(Vector(1, 2, 3));
    for (const char* version : test::glPaths)
    {
        SCOPED_TRACE(version);
        ASSERT_NO_FATAL_FAILURE(start({}, version));
        glMatrixMode(GL_MODELVIEW);
        // The starting matrix is loaded into the model-view stack, so the effect of
        // applyPerspectiveGL shows up there.
        glLoadMatrixf(before.data());
        applyPerspectiveGL(60, 1.5f, 0.5f, 100);
        std::array<float, 16> now{};
        glGetFloatv(GL_MODELVIEW_MATRIX, now.data());
        // Only the "2.1" entry in glPaths expects the product. Every other path expects the matrix
        // unchanged.
        const Mat4 expected =
            std::string(version) == "2.1" ? before * perspectiveMatrix(60, 1.5f, 0.5f, 100) : before;
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_NEAR(now[i], expected[i], 1e-5f) << i;
        // The model-view matrix is reset to identity before the next path starts its window.
        glLoadIdentity();
    }
}

TEST_F(OpenGLStateWindow, MissingEntryPointsAreStubbedBehindTheNamesEveryCallerUses)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    // The driver's real function pointers are saved here and put back at the end. Nulling them
    // makes reInitOpenGLState behave as it would on a driver that lacks these entry points.
    const auto saved = std::make_tuple(__glewDebugMessageCallback, __glewActiveTexture, __glewClientActiveTexture,
                                       __glewDrawRangeElements, __glewGenerateMipmap, __glewDispatchCompute,
                                       __glewDispatchComputeIndirect, __glewFramebufferRenderbuffer);
    __glewDebugMessageCallback = nullptr;
    __glewActiveTexture = nullptr;
    __glewClientActiveTexture = nullptr;
    __glewDrawRangeElements = nullptr;
    __glewGenerateMipmap = nullptr;
    __glewDispatchCompute = nullptr;
    __glewDispatchComputeIndirect = nullptr;
    __glewFramebufferRenderbuffer = nullptr;
    // The flag is set to 0 first, so the check after the call can show that reInitOpenGLState
    // turned it on.
    Config::setVariableValue("glDebug_DisablePrintOpenGLErrors", "0");

    // The whole output must match exactly, in this order. glDebugMessageCallback is replaced
    // without a line of its own.
    const std::string out = captured([] { ManagerOpenGLState::reInitOpenGLState(640, 480); });
    EXPECT_EQ(out, "GL WARNING: glActiveTexture is not supported on this hardware...\n"
                   "   glActiveTexture stubified...\n"
                   "GL WARNING: glClientActiveTexture is not supported on this hardware...\n"
                   "   glClientActiveTexture stubified...\n"
                   "glDrawRangeElements is using stubGLDrawRangeElements as Range is not supported on your "
                   "hardware...\n"
                   "GL WARNING: glGenerateMipmap is not supported on this hardware...\n"
                   "glGenerateMipmap is using stubGLGenerateMipmap as glGenerateMipmap requires OpenGL 3.0, which "
                   "is not currently supported on your hardware...\n"
                   "GL WARNING: glDispatchCompute - OpenGL 4.3 Compute Shaders are not supported on this "
                   "hardware/driver... \n"
                   "GL WARNING: OpenGL 4.3 Compute Shaders are not supported on this hardware/driver... \n"
                   "GL WARNING: OpenGL 3.0 glFramebufferRenderbuffer not supported on this hardware/driver, may "
                   "need to use extension... \n"
                   "Unsupported functions stubified.\n");
    // Without the driver's debug output the polled report is silenced all the same.
    EXPECT_EQ(Config::getVariableValue("glDebug_DisablePrintOpenGLErrors"), "1");

    // Each call now goes through a stub. The active-texture stubs print nothing, which is why the
    // expected text has no lines for them.
    const std::string calls = captured([] {
        glActiveTexture(GL_TEXTURE1);
        glClientActiveTexture(GL_TEXTURE1);
        glGenerateMipmap(GL_TEXTURE_2D);
        glDispatchCompute(1, 2, 3);
        glDispatchComputeIndirect(64);
        glDebugMessageCallback(nullptr, nullptr);
    });
    EXPECT_EQ(calls, "stub glGenerateMipmap... Update your driver to OpenGL 3.0...\n"
                     "stub glDispatchCompute( 1, 2, 3\n"
                     " stubGLDispatchComputeIndirect 64\n"
                     " stubGLDebugMessageCallback substituted\n");
    // The range stub draws through glDrawElements: nothing to draw is no error either way.
    const GLuint noIndices[1] = {0};
    // With a count of 0 the range stub has nothing to draw, so no GL error should follow.
    glDrawRangeElements(GL_TRIANGLES, 0, 0, 0, GL_UNSIGNED_INT, noIndices);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A second pass finds every name filled and reports only the absent frame-buffer entry point.
    const std::string again = captured([] { ManagerOpenGLState::reInitOpenGLState(640, 480); });
    // The first pass left stubs in every other name, so only the frame-buffer entry point is still
    // reported as absent.
    EXPECT_EQ(again, "GL WARNING: OpenGL 3.0 glFramebufferRenderbuffer not supported on this hardware/driver, may "
                     "need to use extension... \nUnsupported functions stubified.\n");

    // The saved pointers are restored so later tests in this process call the driver's real
    // functions again.
    std::tie(__glewDebugMessageCallback, __glewActiveTexture, __glewClientActiveTexture, __glewDrawRangeElements,
             __glewGenerateMipmap, __glewDispatchCompute, __glewDispatchComputeIndirect,
             __glewFramebufferRenderbuffer) = saved;
}

// On a compatibility context, applyGLState turns blend and depth testing on and turns off fog,
// lighting, colour material and both texture targets. It also returns the global ambient to 0.2,
// 0.2, 0.2, 1.
TEST_F(OpenGLStateWindow, AppliedStateRestoresBlendAndDepthAndOnCompatibilityTheFixedFunctionSwitches)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    const float bright[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    // The ambient is set to a bright value first, so the reset to 0.2 can be seen.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, bright);
    ManagerOpenGLState::applyGLState();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // No lights and no global ambient: no lighting.
    for (const GLenum off : {GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_TEXTURE_2D, GL_TEXTURE_3D})
        EXPECT_FALSE(glIsEnabled(off)) << off;
    std::array<float, 4> ambient{};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
    EXPECT_EQ(ambient, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A core context has none of those switches: only blend and depth are touched, without an error.
    ASSERT_NO_FATAL_FAILURE(start({{"glContextProfile", "core"}}, "3.3"));
    ASSERT_TRUE(ManagerOpenGLState::isCoreProfile());
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    ManagerOpenGLState::applyGLState();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// This inserts an application marker message with the given id and returns only what the debug
// callback printed for it. A length of -1 means the text ends at its null byte.
std::string insertDebugMessage(GLuint id)
{
    return captured([id] {
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, id, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                             "probe message");
    });
}

// This is the exact block the callback prints for the marker inserted by insertDebugMessage with
// id 131186.
constexpr const char* probeBlock = "---------------------OpenGL Debug Callback Event Info------------\n"
                                   "GL_DEBUG_SEVERITY_: NOTIFICATION:\n"
                                   "GL_DEBUG_TYPE_    : MARKER\n"
                                   "GL_DEBUG_SOURCE_  : APPLICATION\n"
                                   "\n"
                                   "id: 131186\n"
                                   "MESSAGE:\n"
                                   "probe message\n"
                                   "-----------------------------------\n";

// On both paths start-up turns the polled error report off. Id 131186 prints its block, while
// 131185 and 2000 print nothing.
TEST_F(OpenGLStateWindow, DebugCallbackPrintsItsBlockExceptForIgnoredIdsOnBothPaths)
{
    for (const char* version : test::glPaths)
    {
        SCOPED_TRACE(version);
        ASSERT_NO_FATAL_FAILURE(start({}, version));
        EXPECT_EQ(Config::getVariableValue("glDebug_DisablePrintOpenGLErrors"), "1");
        EXPECT_EQ(insertDebugMessage(131186), probeBlock);
        EXPECT_EQ(insertDebugMessage(131185), "");
        EXPECT_EQ(insertDebugMessage(2000), "");
    }
}

TEST_F(OpenGLStateWindow, HaltKeyWaitsForEnterAfterEachMessage)
{
    // With the halt key set, the callback waits for ENTER after each block.
    ASSERT_NO_FATAL_FAILURE(start({{"glDebugMessageCallbackIsEnabled_HaltOnEachMessage", "1"}}));
    [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin);
    const std::string out = insertDebugMessage(131186);
    // The block comes first, followed by the prompt and the source location of the wait.
    EXPECT_EQ(out.rfind(probeBlock, 0), 0u) << out;
    const std::string rest = out.substr(std::string(probeBlock).size());
    EXPECT_EQ(rest.rfind("Press ENTER to continue... ", 0), 0u) << rest;
    EXPECT_NE(rest.find("ManagerOpenGLState.cpp:"), std::string::npos) << rest;
}

// With the callback switched off, start-up leaves the polled report on and an inserted message
// prints nothing.
TEST_F(OpenGLStateWindow, SwitchedOffCallbackLeavesThePolledReportOn)
{
    ASSERT_NO_FATAL_FAILURE(start({{"glDebugMessageCallbackIsEnabled", "0"}}));
    EXPECT_EQ(Config::getVariableValue("glDebug_DisablePrintOpenGLErrors"), "0");
    EXPECT_EQ(insertDebugMessage(131186), "");
    // A negative width gives GL_INVALID_VALUE, so printOpenGLErrors finds exactly one error and
    // its report starts at index 0.
    glViewport(0, 0, -1, -1);
    EXPECT_EQ(captured([] { EXPECT_EQ(printOpenGLErrors(glErrorLocation()), 1u); }).find(" KELM GL ERROR[0]"), 0u);
}

// Called here without a context; a halt before any start-up must not hang on input.
class OpenGLStateDebugText : public ::testing::Test
{
protected:
    // Redirecting stdin for every test in this fixture means a halt inside the callback cannot
    // block.
    void SetUp() override { [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin); }
};

TEST_F(OpenGLStateDebugText, UnknownEnumerantsAreWrittenInDecimalAndHexadecimal)
{
    const std::string out = captured([] {
        // The arguments are source 0x1234, type 0x8252, id 7, severity 0x4321, length 0 and no
        // user pointer. None of these values is a named enumerant, so each is printed in both
        // bases: 0x4321 gives 17185, 0x1234 gives 4660 and 0x8252 gives 33362.
        ManagerOpenGLState::openGLDebugCallback(0x1234, 0x8252, 7, 0x4321, 0, "odd", nullptr);
    });
    EXPECT_NE(out.find("GL_DEBUG_SEVERITY_: Unknown GL_DEBUG_SEVERITY_ Level '17185 (0x4321)'\n"
                       "GL_DEBUG_TYPE_    : Unknown GL_DEBUG_TYPE_ Error '33362 (0x8252)'\n"
                       "GL_DEBUG_SOURCE_  : Unknown GL_DEBUG_SOURCE_ Origin '4660 (0x1234)'\n"),
              std::string::npos)
        << out;
}

TEST_F(OpenGLStateDebugText, EveryNamedEnumerantHasItsText)
{
    struct Case
    {
        GLenum source, type, severity;
        const char* lines;
    };
    // The first four rows cover every severity. Later rows reuse HIGH and check only the type and
    // source lines. NOTIFICATION is printed with a trailing colon, and THIRD PARTY is printed with
    // a space.
    const Case cases[] = {
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH,
         "GL_DEBUG_SEVERITY_: HIGH\nGL_DEBUG_TYPE_    : ERROR\nGL_DEBUG_SOURCE_  : API\n"},
        {GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, GL_DEBUG_SEVERITY_MEDIUM,
         "GL_DEBUG_SEVERITY_: MEDIUM\nGL_DEBUG_TYPE_    : DEPRECATED_BEHAVIOR\nGL_DEBUG_SOURCE_  : WINDOW_SYSTEM\n"},
        {GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DEBUG_SEVERITY_LOW,
         "GL_DEBUG_SEVERITY_: LOW\nGL_DEBUG_TYPE_    : UNDEFINED_BEHAVIOR\nGL_DEBUG_SOURCE_  : SHADER_COMPILER\n"},
        {GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PORTABILITY, GL_DEBUG_SEVERITY_NOTIFICATION,
         "GL_DEBUG_SEVERITY_: NOTIFICATION:\nGL_DEBUG_TYPE_    : PORTABILITY\nGL_DEBUG_SOURCE_  : THIRD PARTY\n"},
        {GL_DEBUG_SOURCE_OTHER, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_HIGH,
         "GL_DEBUG_TYPE_    : PERFORMANCE\nGL_DEBUG_SOURCE_  : OTHER\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_HIGH, "GL_DEBUG_TYPE_    : OTHER\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_HIGH, "GL_DEBUG_TYPE_    : PUSH GROUP\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_HIGH, "GL_DEBUG_TYPE_    : POP GROUP\n"},
    };
    for (const auto& c : cases)
    {
        const std::string out =
            captured([&] { ManagerOpenGLState::openGLDebugCallback(c.source, c.type, 5, c.severity, 0, "m", nullptr); });
        EXPECT_NE(out.find(c.lines), std::string::npos) << out;
    }
}

} // namespace
} // namespace Kelm
