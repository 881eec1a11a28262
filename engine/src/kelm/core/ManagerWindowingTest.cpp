/*
 * Tests ManagerWindowing through its static interface, both windowless and on an X display; the
 * tests that need one are skipped when DISPLAY is unset. Three functions defined at the top
 * replace the library ones for the whole test program, and each forwards to the next definition
 * found through dlsym(RTLD_NEXT). With them, the buffer swap can capture a frame first, X
 * connections can be refused a set number of times, and GLEW's lookup of glGetString can get a
 * version that answers nothing. The Windowing fixture starts from the default configuration plus
 * given keys and captures init's output; its TearDown, which tests also call to restart, shuts
 * windowing down. Tests that must break GL loading or refuse connections run in a fresh process.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/ManagerFrameCapture.h"
#include "gl/ManagerOpenGLState.h"
#include "core/ManagerWindowing.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

// The extension loader asks the driver for its entry points by name, through this function; defined
// in the test program, it can hand out a glGetString that knows no version, so that loading fails
// the way it does on a broken driver.
namespace
{
// Set only around init in a fresh process; while it is true, the glGetString lookup below returns
// versionlessGetString.
bool driverHidesItsVersion = false;

const GLubyte* GLAPIENTRY versionlessGetString(GLenum name)
{
    // Resolved once, on the first call, to the next glGetString after this program's own
    // definitions.
    static const auto driverGetString = reinterpret_cast<const GLubyte*(GLAPIENTRY*)(GLenum)>(dlsym(RTLD_NEXT, "glGetString"));
    // GL_VERSION answers null, which GLEW reports as "Missing GL version"; every other name goes
    // to the driver.
    return name == GL_VERSION || driverGetString == nullptr ? nullptr : driverGetString(name);
}
// SDL opens its X connections through this function; while this count lasts, a connection is
// refused the way an X server refuses one while it resets after its last client has left.
int refusedXConnections = 0;
// The loading screen clears its frame right after the swap; the engine's own capture takes it just
// before, while this is set.
bool captureBeforeSwap = false;
} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    // Resolved once; the engine's capture runs before the real swap, while the back buffer still
    // holds the drawn frame.
    static const auto librarySwap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (captureBeforeSwap)
        Kelm::ManagerFrameCapture::captureFrame();
    librarySwap(window);
}

extern "C" Display* XOpenDisplay(const char* name)
{
    static const auto libraryOpen = reinterpret_cast<Display* (*)(const char*)>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    // Each refused call uses up one count: with 1, the first connection fails and the next one
    // goes through.
    if (refusedXConnections > 0)
    {
        --refusedXConnections;
        return nullptr;
    }
    return libraryOpen(name);
}

extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name)
{
    static const auto driverGetProcAddress =
        reinterpret_cast<__GLXextFuncPtr (*)(const GLubyte*)>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    // Only the name glGetString is redirected, and only while driverHidesItsVersion is set.
    if (driverHidesItsVersion && std::strcmp(reinterpret_cast<const char*>(name), "glGetString") == 0)
        return reinterpret_cast<__GLXextFuncPtr>(&versionlessGetString);
    return driverGetProcAddress == nullptr ? nullptr : driverGetProcAddress(name);
}

namespace Kelm
{
namespace
{

using Config = ManagerEnvironmentConfiguration;
using test::captured;

// Starts windowing from the defaults plus the given keys, and always shuts it down again.
class Windowing : public ::testing::Test
{
protected:
    void start(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        test::keepMesaDriverLoaded();
        // The configuration is reset first, so keys from an earlier start in the same test do not
        // carry over.
        Config::setDefaults();
        for (const auto& [key, value] : keys)
            Config::setVariableValue(key, value);
        // Init's output is kept so that tests can search its printed lines.
        output = captured([] { ManagerWindowing::init(); });
    }
    // Tests also call this directly before restarting; shutdown_impl nulls what it frees, so the
    // second call at the end of the test deletes nothing twice.
    void TearDown() override { (void)captured([] { ManagerWindowing::shutdown_impl(); }); }
    static bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

    std::string output;
};

TEST_F(Windowing, WindowlessStartOpensNothingAndKeepsSizesPositive)
{
    // Width 0 and height -5 both clamp to 1.
    start({{"createwindow", "0"}, {"width", "0"}, {"height", "-5"}});
    EXPECT_FALSE(ManagerWindowing::windowExists());
    EXPECT_EQ(ManagerWindowing::getWindow(), nullptr);
    EXPECT_EQ(ManagerWindowing::getWindowWidth(), 1);
    EXPECT_EQ(ManagerWindowing::getWindowHeight(), 1);
    EXPECT_EQ(output.find("Creating Window..."), std::string::npos) << output;
    // Windowless, the loading screen prints only this line and draws nothing.
    EXPECT_EQ(captured([] { ManagerWindowing::drawLoadingScreen(); }), "Kelm::ManagerWindowing::windowExists is false\n");
}

TEST_F(Windowing, ResizeIgnoresNonPositiveSizesAndOnlyStoresWithoutWindow)
{
    start({{"createwindow", "0"}});
    EXPECT_FALSE(ManagerWindowing::resize(0, 600));
    EXPECT_FALSE(ManagerWindowing::resize(800, -1));
    // The rejected sizes leave the default 1280 by 720 unchanged.
    EXPECT_EQ(ManagerWindowing::getWindowWidth(), 1280);
    EXPECT_EQ(ManagerWindowing::getWindowHeight(), 720);
    // Without a window the size is still stored, though resize returns false.
    EXPECT_FALSE(ManagerWindowing::resize(800, 600));
    EXPECT_EQ(ManagerWindowing::getWindowWidth(), 800);
    EXPECT_EQ(ManagerWindowing::getWindowHeight(), 600);
}

TEST_F(Windowing, OnlyTheExactTextZeroTurnsStereoOffWhileSplitFlagsFollowTheMode)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // The text "false" is not "0", so stereo stays on; split vertical is set from the mode alone.
    start({{"usestereo", "false"}, {"stereomode", "splitvertical"}, {"SDL_GL_MULTISAMPLESAMPLES", "0"}});
    EXPECT_TRUE(ManagerWindowing::isStereoEnabled());
    EXPECT_TRUE(ManagerWindowing::isStereoSplitVertical());
    EXPECT_FALSE(ManagerWindowing::isStereoSplitHorizontal());
    EXPECT_NE(output.find("Stereoscopic Rendering Enabled: 1\n"), std::string::npos) << output;
    // Restarts the same process-wide singleton with new keys.
    TearDown();
    // Split horizontal is set even though stereo is off.
    start({{"usestereo", "0"}, {"stereomode", "splithorizontal"}, {"SDL_GL_MULTISAMPLESAMPLES", "0"}});
    EXPECT_FALSE(ManagerWindowing::isStereoEnabled());
    EXPECT_TRUE(ManagerWindowing::isStereoSplitHorizontal());
    EXPECT_NE(output.find("Stereoscopic Rendering Enabled: 0\n"), std::string::npos) << output;
}

TEST_F(Windowing, TitleFromArgsWarnsWhenProgramPathIsNoFile)
{
    start({{"createwindow", "0"}});
    // The program-path check fails first, so the second argument never reaches a title.
    const std::string warning = captured([] { ManagerWindowing::setWindowTitleFromArgs({"no/such/program", "{a=b}"}); });
    // rfind at position 0 checks that the text starts with the warning prefix.
    EXPECT_EQ(warning.rfind("WARNING: ", 0), 0u) << warning;
    EXPECT_NE(warning.find(": argv[0] is no/such/program which does not exist as a file, cannot set exe name...\n"),
              std::string::npos)
        << warning;
}

TEST_F(Windowing, WindowedStartReportsMultisamplingChoice)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    struct Case
    {
        const char* samples;
        const char* expectedText;
    };
    // 4 is an accepted sample count; 6 is not, so the list of accepted counts is printed and MSAA
    // is disabled.
    const Case cases[] = {
        {"4", "Multi-Sampled Anti-Aliasing (MSAA): ENABLED x 4...\n   via SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES)...\n"},
        {"6", ":\n   Not enabling MULTISAMPLING since unsupported number of multi-samples\n"
              "   specified (check kelm.conf SDL_GL_MULTISAMPLESAMPLES=X).\n   To enable, choose from:\n"
              "2   4   8   16   32   \nDISABLING MSAA in SDL... Equivalent to setting SDL_GL_MULTISAMPLESAMPLES=0...\n"},
    };
    for (const auto& c : cases)
    {
        start({{"SDL_GL_MULTISAMPLESAMPLES", c.samples}});
        EXPECT_TRUE(ManagerWindowing::windowExists()) << output;
        EXPECT_NE(output.find(c.expectedText), std::string::npos) << output;
        // With a window present, resize returns true.
        EXPECT_TRUE(ManagerWindowing::resize(800, 600));
        TearDown();
        // The window is gone after TearDown, before the next case starts.
        EXPECT_FALSE(ManagerWindowing::windowExists());
    }
}

TEST_F(Windowing, WindowedStartWithCoreContextTakesTheShaderPath)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // 3.3 is at least 3.2, so the configured core profile is requested.
    start({{"SDL_GL_MULTISAMPLESAMPLES", "0"}, {"glContextVersion", "3.3"}, {"glContextProfile", "core"}});
    ASSERT_TRUE(ManagerWindowing::windowExists()) << output;
    EXPECT_NE(output.find("   OpenGL Context Profile requested in .conf file is CORE\n"
                          "   SDL Reports creation of OpenGL Context: SDL_GL_CONTEXT_PROFILE_CORE\n"),
              std::string::npos)
        << output;
    (void)captured([] { ManagerOpenGLState::init(); });
    // GL state reads the created context as version 3.2 or newer with the core profile.
    EXPECT_TRUE(ManagerOpenGLState::isGL32OrGreater());
    EXPECT_TRUE(ManagerOpenGLState::isCoreProfile());
}

// Fresh process: the loader looks its version query up once.
TEST_F(Windowing, FailedExtensionLoaderLeavesTheProgramWindowless)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const auto child = test::runInFreshProcess([] {
        // With stdin on /dev/null, the pause after GLEW's failure reads end of file and returns at
        // once instead of waiting for Enter.
        [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin);
        test::keepMesaDriverLoaded();
        Config::setDefaults();
        Config::setVariableValue("SDL_GL_MULTISAMPLESAMPLES", "0");
        // Only init's GLEW load sees the version-less glGetString; the flag is cleared before GL
        // state init.
        driverHidesItsVersion = true;
        ManagerWindowing::init();
        driverHidesItsVersion = false;
        std::cout << "windowExists=" << ManagerWindowing::windowExists() << "\n";
        ManagerOpenGLState::init();
        ManagerWindowing::drawLoadingScreen();
        ManagerWindowing::shutdown_impl();
        return 0;
    });
    EXPECT_EQ(child.exitStatus, 0) << child.output;
    // The child must get through GL state init and the loading screen after the failure, and the
    // loading screen prints its windowless line instead of drawing.
    test::expectInOrder(child.output, {
                                          "Creating OpenGL Context...\n",
                                          "\n\nWARNING: GLEW did not successfully initialize: Any OpenGL extensions "
                                          "calls will crash your program! Press Enter to continue execution.\n",
                                          "\n\nGLEW reported error is 'Missing GL version'...\n",
                                          "windowExists=0\n",
                                          " ManagerOpenGLState:: ManagerOpenGLState()...\n",
                                          "Kelm::ManagerWindowing::windowExists is false\n",
                                      });
    // Init stops before its success line.
    EXPECT_EQ(child.output.find("OpenGL Context successfully created"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("Unsupported functions stubified."), std::string::npos) << child.output;
}

// Fresh process: nothing else has started SDL, and a failed GL load's wait for input ends at once.
TEST_F(Windowing, RefusedXConnectionsAreAskedAgainAndNeverHandedToAnotherVideoDriver)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const auto child = test::runInFreshProcess([] {
        [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin);
        test::keepMesaDriverLoaded();
        // Each start gets a fresh configuration and a set number of refused X connections. It then
        // prints whether a window exists, which SDL video driver runs and whether GLX has a
        // current display.
        const auto startAndReport = [](int refusals) {
            Config::setDefaults();
            Config::setVariableValue("SDL_GL_MULTISAMPLESAMPLES", "0");
            refusedXConnections = refusals;
            ManagerWindowing::init();
            refusedXConnections = 0;
            const char* driver = SDL_GetCurrentVideoDriver();
            std::cout << "windowExists=" << ManagerWindowing::windowExists()
                      << " driver=" << (driver == nullptr ? "none" : driver)
                      << " glxDisplay=" << (glXGetCurrentDisplay() != nullptr) << "\n";
            ManagerWindowing::shutdown_impl();
        };
        std::cout << "refused once:\n";
        startAndReport(1);
        std::cout << "refused always:\n";
        // 1000 refusals outlast all five starts.
        startAndReport(1000);
        return 0;
    });
    ASSERT_EQ(child.exitStatus, 0) << child.output;
    // DISPLAY is set here, since the test is skipped otherwise.
    const std::string display = std::getenv("DISPLAY");
    const std::string retryLine = "WARNING: Kelm::ManagerWindowing::init(): SDL could not open the X display '" + display + "' (";
    const std::size_t always = child.output.find("refused always:\n");
    ASSERT_NE(always, std::string::npos) << child.output;
    const std::string once = child.output.substr(0, always);
    const std::string never = child.output.substr(always);

    // Refused once: a single retry after 100 ms, then SDL starts on x11 and GL loads.
    test::expectInOrder(once, {retryLine, "trying again in 100 ms (1 of 4)...\n", "Initialized SDL...\n",
                               "Init of GLEW was successful...\n", "windowExists=1 driver=x11 glxDisplay=1\n"});
    EXPECT_EQ(once.find("(2 of 4)"), std::string::npos) << once;

    // Refused always: four retries with doubling pauses, then the SDL error and a failed window,
    // with no video driver and no GLX display; GLEW is never reached.
    test::expectInOrder(never, {retryLine, "trying again in 100 ms (1 of 4)...\n", retryLine,
                                "trying again in 200 ms (2 of 4)...\n", retryLine, "trying again in 400 ms (3 of 4)...\n",
                                retryLine, "trying again in 800 ms (4 of 4)...\n",
                                "Kelm::ManagerWindowing::init(): Initialization SDL_ERROR: '",
                                "ERROR Kelm::ManagerWindowing::init(): Failed to create SDL 2.0 Window...\n",
                                "windowExists=0 driver=none glxDisplay=0\n"});
    EXPECT_EQ(never.find("GLEW"), std::string::npos) << never;
}

struct ContextKind
{
    // The context version and profile passed to GLTestRendering.
    const char* version;
    const char* profile;
};

class LoadingScreen : public ::testing::TestWithParam<ContextKind>
{
};

// The quad spans 1.95 of the 2 units across, so 0.8 pixels of the 64 stay clear at each side; six
// pixels in, the corner's own colour outweighs the others.
TEST_P(LoadingScreen, ShowsBlackRedGreenAndBlueCornersInTheQuadsVertexOrder)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // A 64 by 64 target with the parameter's version and profile.
    test::GLTestRendering rendering(GetParam().version, 64, 64, {{"glContextProfile", GetParam().profile}});
    ASSERT_TRUE(rendering.ok()) << rendering.window.startupOutput;
    // Drops any frames captured earlier, so the frame drawn here is frame 0.
    ManagerFrameCapture::shutdown();
    // Set only around drawLoadingScreen, so the capture happens before its post-swap clear.
    captureBeforeSwap = true;
    const std::string out = captured([] { ManagerWindowing::drawLoadingScreen(); });
    captureBeforeSwap = false;
    EXPECT_FALSE(test::hasGLErrorLines(out)) << out;
    ASSERT_EQ(ManagerFrameCapture::getFrameCount(), 1u);
    const CapturedFrame& frame = ManagerFrameCapture::getFrame(0);
    ASSERT_EQ((std::array{frame.width, frame.height}), (std::array{64, 64}));

    // Looking from +x at the origin with +z up, screen right is +y: the quad's vertices (y, z) =
    // (-, -), (-, +), (+, +), (+, -) are the lower left, upper left, upper right and lower right.
    struct Corner
    {
        const char* name;
        int x, y; // from the bottom left
        std::array<bool, 3> lit;
    };
    const Corner corners[] = {{"black, lower left", 6, 6, {false, false, false}},
                              {"red, upper left", 6, 57, {true, false, false}},
                              {"green, upper right", 57, 57, {false, true, false}},
                              {"blue, lower right", 57, 6, {false, false, true}}};
    for (const Corner& c : corners)
    {
        SCOPED_TRACE(c.name);
        // Three bytes per pixel in rows from the bottom: (57, 57) starts at byte (57 * 64 + 57) *
        // 3 = 11115.
        const std::uint8_t* bgr = frame.pixels.get() + static_cast<std::size_t>((c.y * 64 + c.x) * 3);
        // The bytes are stored blue first, so they are reversed into red, green, blue.
        const std::array<int, 3> rgb = {bgr[2], bgr[1], bgr[0]};
        for (int channel = 0; channel < 3; ++channel)
        {
            // A lit channel must be above 170 and an unlit one below 60, which leaves room for
            // blending between the corners.
            if (c.lit[static_cast<std::size_t>(channel)])
                EXPECT_GT(rgb[static_cast<std::size_t>(channel)], 170) << channel;
            else
                EXPECT_LT(rgb[static_cast<std::size_t>(channel)], 60) << channel;
        }
    }
    // Frees the captured frames before the next parameter runs.
    ManagerFrameCapture::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Contexts, LoadingScreen,
                         ::testing::Values(ContextKind{"2.1", "compatibility"}, ContextKind{"3.3", "compatibility"},
                                           ContextKind{"3.3", "core"}),
                         [](const auto& info) {
                             // Names the cases GL21_compatibility, GL33_compatibility and
                             // GL33_core.
                             return std::string(info.param.version[0] == '2' ? "GL21" : "GL33") + "_" +
                                    info.param.profile;
                         });

} // namespace
} // namespace Kelm
