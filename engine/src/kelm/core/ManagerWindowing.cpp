/*
 * Creates and owns the process's one SDL window and OpenGL context as a singleton built on first
 * use, reached by every static entry point through get(). init() reads the configuration, starts
 * SDL on the X display with retries, sets the depth, multisampling, stereo and context-version
 * attributes, and then creates the window, the context and GLEW's entry points. windowExistsFlag
 * becomes true only after every step has succeeded. A failing step prints a message and returns
 * early, so later callers such as drawLoadingScreen() and resize() skip GL work. shutdown_impl()
 * deletes the context before the window and then quits SDL.
 */
#include "core/ManagerWindowing.h"

#include "gl/KelmFrameBufferObject.h"
#include "gl/KelmOpenGLErrors.h"
#include "core/KelmSDLUtils.h"
#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/GLSLShaderDefaultLoadingScreenGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/kelmColor4f.h"
#include "math/Mat4T.h"
#include "model/IndexedGeometryQuad.h"

#include <GL/glew.h>
#include <SDL.h>
#include <fmt/core.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

namespace Kelm
{

namespace
{

using Config = ManagerEnvironmentConfiguration;

// Returns the fallback whenever parseInt gives no value for the key's text.
int configInt(const std::string& key, int fallback)
{
    return parseInt(Config::getVariableValue(key)).value_or(fallback);
}

// Blocks until stdin yields a character or reaches end of file; used as a pause after a fatal GL
// setup error.
void waitForOneCharacter() { (void)std::getchar(); }

// The hints are set before SDL_Init so that they apply to this start. Returns SDL_Init's status,
// which is 0 on success.
int startSDL()
{
    SDL_SetHint("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
}

// GLEW's GLX build loads GL only from a context made on an X display, and SDL left to choose takes
// another video driver, silently, when the X display does not answer: its window then exists, its
// context has no X display and loading GL fails with GLEW's "Unknown error". An X server does not
// answer for a moment while it resets after its last client has left, so a refusal is retried.
int startSDLOnTheXDisplay()
{
    // At most four retries after the first attempt: five starts and 1.5 s of pauses in all, each
    // pause twice the one before.
    constexpr std::array<int, 4> pausesMs = {100, 200, 400, 800};
    int status = startSDL();
    const char* display = std::getenv("DISPLAY");
    // Retries only while the start keeps failing and DISPLAY is set; with no DISPLAY the first
    // failure is returned as it is.
    for (std::size_t retry = 0; status != 0 && display != nullptr && retry < pausesMs.size(); ++retry)
    {
        fmt::print("WARNING: Kelm::ManagerWindowing::init(): SDL could not open the X display '{:s}' ('{:s}'); an X "
                   "server refuses connections for a moment while it starts or resets: trying again in {:d} ms "
                   "({:d} of {:d})...\n",
                   display, SDL_GetError(), pausesMs[retry], retry + 1, pausesMs.size());
        std::fflush(stdout);
        SDL_Quit(); // what the failed start did start
        std::this_thread::sleep_for(std::chrono::milliseconds(pausesMs[retry]));
        status = startSDL();
    }
    return status;
}

// The software GL driver streams uniforms through upload buffers of a megabyte and frees each when
// it is full. With the allocator's own limits such blocks go back to the kernel on free, and every
// page of the next one faults in again while a frame is drawn; under these limits the heap keeps and
// reuses them. Screen-sized colour and depth buffers stay under the limit as well.
void keepFreedDriverBuffersOnTheHeap()
{
    // 16 << 20 is 16 MiB: requests below this come from the heap rather than their own mapping. Up
    // to 64 << 20, or 64 MiB, of free space may stay at the heap top before it is given back.
    constexpr int largestHeapBlock = 16 << 20;
    constexpr int keptAtHeapTop = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, keptAtHeapTop);
}

// 32 x 32 opaque pixels, 0x00RRGGBB: an orange diamond on dark cyan.
const std::array<std::uint32_t, 32 * 32>& iconPixels()
{
    // Built once, on the first call, and kept for the life of the program, so the pointer handed
    // to SDL stays valid.
    static const auto pixels = [] {
        std::array<std::uint32_t, 32 * 32> p{};
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col)
            {
                // Manhattan distance from (16, 16) below 12: row 16, column 5 gives 11 and is
                // inside; column 4 gives 12 and is outside.
                const bool inDiamond = std::abs(row - 16) + std::abs(col - 16) < 12;
                p[static_cast<std::size_t>(row * 32 + col)] = inDiamond ? 0x00FF4500u : 0x00008B8Bu;
            }
        return p;
    }();
    return pixels;
}

// Draws the quad through the loading-screen program under the matrix on the shader path, else under
// the fixed-function matrices already set.
void drawLoadingQuad(IndexedGeometryQuad& quad, const Mat4& mvp)
{
    // Before GL 3.2 the quad is drawn under whatever fixed-function matrices the caller set, and
    // mvp is not used.
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        quad.render();
        return;
    }
    GLSLShaderDefaultLoadingScreenGL32* shader = ManagerShader::getDefaultLoadingScreenShader();
    // Without the loading-screen program nothing is drawn, and no error is printed.
    if (shader == nullptr)
        return;
    shader->bind(mvp);
    quad.render();
    shader->unbind();
}

// The loading picture: in the quad's vertex order black, red, green and blue corners.
std::unique_ptr<IndexedGeometryQuad> cornerColouredQuad()
{
    std::unique_ptr<IndexedGeometryQuad> quad(IndexedGeometryQuad::New(YZ, 1.95f, 1.95f, {0, 0, 0}, false, false, true));
    // Four RGBA bytes per vertex, in vertex order; they must be in place before uploadColors()
    // sends them to GL.
    quad->getColors() = {0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    quad->uploadColors();
    return quad;
}

// One flat-coloured frame over the whole target: the current colour on the fixed-function path, the
// quad's vertex colours on the shader path, where no current colour exists.
void drawStereoLoadingFrame(const kelmColor4f& colour)
{
    // Depth is cleared as well, so each eye's frame starts from an empty depth buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Mat4 ortho = orthographicMatrix(0, 1, 0, 1, -1, 1);
    const bool shaderPath = ManagerOpenGLState::isGL32OrGreater();
    std::unique_ptr<IndexedGeometryQuad> quad(IndexedGeometryQuad::New(XY, 2, 2, {colour.r, colour.g, colour.b},
                                                                       !shaderPath, false, shaderPath));
    if (shaderPath)
    {
        drawLoadingQuad(*quad, ortho);
        return;
    }
    // Fixed-function path: the caller's projection is pushed, multiplied by the ortho matrix and
    // popped again after drawing, and the flat colour comes from glColor4f.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMultMatrixf(ortho.data());
    glMatrixMode(GL_MODELVIEW);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    drawLoadingQuad(*quad, ortho);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

ManagerWindowing::ManagerWindowing() { fmt::print("ManagerWindowing::ManagerWindowing()...\n"); }

ManagerWindowing& ManagerWindowing::get()
{
    // Function-local static: built once, on first use, and destroyed at exit.
    static ManagerWindowing instance;
    return instance;
}

std::string ManagerWindowing::engineBuildText()
{
    // __DATE__ and __TIME__ are fixed when this file is compiled, not when the program starts.
    return fmt::format("Kelmforge Engine (Build {:s}/{:s})", __DATE__, __TIME__);
}

void ManagerWindowing::init() { get().init_impl(); }

void ManagerWindowing::init_impl()
{
    // Clamped to at least 1, so a configured width of 0 or -5 becomes 1.
    width = std::max(1, Config::getWidth());
    height = std::max(1, Config::getHeight());
    // With createwindow set to 0, no SDL, window or context is started. The size above is still
    // stored, and the title call at the end finds no window.
    if (configInt("createwindow", 1) != 0)
    {
        // Runs before any window or context exists, so the limits already hold when the driver
        // first allocates its buffers.
        keepFreedDriverBuffersOnTheHeap();
        // A failed start is only reported: the attribute calls and SDL_CreateWindow still run, and
        // it is the missing window that ends init.
        if (startSDLOnTheXDisplay() != 0)
        {
            fmt::print("Kelm::ManagerWindowing::init(): Initialization SDL_ERROR: '{:s}'\n", SDL_GetError());
            SDL_ClearError();
        }
        else
        {
            fmt::print("Initialized SDL...\n");
            SDL_SetHint("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1");
            SDL_SetHint("SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH", "1");
        }
        // SDL applies these attributes when it creates the window and the context, so all of them
        // are set before SDL_CreateWindow.
        if (SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24) != 0)
        {
            std::cout << "ERROR: " << sourceLocationToString() << ": Error setting depth: '" << SDL_GetError()
                      << "'\n";
            SDL_ClearError();
        }
        reportSDLError();
        requestMultisampling();
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        reportSDLError();
        requestStereo();

        const int major = Config::getGLContextVersionMajor();
        const int minor = Config::getGLContextVersionMinor();
        fmt::print("Preparing to create OpenGL Context using OpenGL Version {:d}.{:d}...\n", major, minor);
        reportSDLError();
        requestContextVersion(major, minor);

        // Asks SDL for a debug context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
        windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        fmt::print("Creating Window...\n");
        window = SDL_CreateWindow("Kelm Base Title", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  windowFlags);
        // Without a window no context can be made; windowExistsFlag stays false and the title is
        // never set.
        if (window == nullptr)
        {
            fmt::print("ERROR Kelm::ManagerWindowing::init(): Failed to create SDL 2.0 Window...\nCannot create "
                       "OpenGL Context, returning from ManagerWindows::init early... SDL Error is:\n");
            reportSDLError();
            windowExistsFlag = false;
            return;
        }
        fmt::print("Window successfully created...\n");
        // Each failure below returns with windowExistsFlag still false, and the window stays open
        // until shutdown_impl().
        if (!createContextAndLoadGL())
            return;
        printContextReport(major, minor);
        if (!loadGLEntryPoints())
            return;
        fmt::print("OpenGL Context successfully created...\n");
        reportSDLError();
        fmt::print("Making OpenGL Context the current Context...\n");
        // The context is made current explicitly before the flag is set, so the flag is true only
        // once GL calls on this thread reach this context.
        if (SDL_GL_MakeCurrent(window, context) != 0)
        {
            fmt::print("ERROR Kelm::ManagerWindowing::init(): Failed to make OpenGL Context the current Context\n");
            reportSDLError();
            return;
        }
        windowExistsFlag = true;
        printOpenGLErrors(glErrorLocation());
        glViewport(0, 0, width, height);
        setWindowIcon(window);
        fmt::print("ManagerWindowing has been initialized...\n");
    }
    // Reached on the windowless path and after a full windowed start; the early returns above skip
    // it.
    setWindowTitle(engineBuildText() + "...");
}

void ManagerWindowing::requestMultisampling()
{
    const auto configured = Config::getOptionalValue("SDL_GL_MULTISAMPLESAMPLES");
    // When SDL_GL_MULTISAMPLESAMPLES is not configured, neither multisample attribute is touched.
    if (!configured)
    {
        fmt::print("Multi-Sampled Anti-Aliasing (MSAA): NOT enabled via SDL. Environment does not contain "
                   "SDL_GL_MULTISAMPLESAMPLES=n:\n   ({:s})...\n",
                   sourceLocationToString());
        return;
    }
    // Text that does not parse counts as 0 and falls into the disabling branch, as does 6 or any
    // count outside 2, 4, 8, 16 and 32.
    const int samples = parseInt(*configured).value_or(0);
    if (samples == 2 || samples == 4 || samples == 8 || samples == 16 || samples == 32)
    {
        fmt::print("Multi-Sampled Anti-Aliasing (MSAA): ENABLED x {:d}...\n   via "
                   "SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES)...\n   {:s}...\n",
                   samples, sourceLocationToString());
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
    else
    {
        fmt::print("INFO: {:s}:\n   Not enabling MULTISAMPLING since unsupported number of multi-samples\n"
                   "   specified (check kelm.conf SDL_GL_MULTISAMPLESAMPLES=X).\n   To enable, choose from:\n",
                   sourceLocationToString());
        for (const int accepted : {2, 4, 8, 16, 32})
            fmt::print("{:d}   ", accepted);
        fmt::print("\nDISABLING MSAA in SDL... Equivalent to setting SDL_GL_MULTISAMPLESAMPLES=0...\n");
        // Both attributes are set to 0 explicitly, not left at whatever value they held before.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    }
    reportSDLError();
}

void ManagerWindowing::requestStereo()
{
    // Only the exact text "0" turns stereo off; "false", "no" or any other text leaves it on.
    const std::string& mode = Config::getVariableValue("stereomode");
    stereoEnabled = Config::getVariableValue("usestereo") != "0";
    // Quad-buffered stereo is requested only for mode "full" with stereo on. The split flags below
    // follow the mode alone, whether stereo is on or not.
    SDL_GL_SetAttribute(SDL_GL_STEREO, stereoEnabled && mode == "full" ? 1 : 0);
    if (mode == "splithorizontal")
        stereoSplitHorizontal = true;
    if (mode == "splitvertical")
        stereoSplitVertical = true;
    fmt::print("Stereoscopic Rendering Enabled: {:d}\n", stereoEnabled ? 1 : 0);
}

void ManagerWindowing::requestContextVersion(int major, int minor)
{
    // The compatibility mask is written first, so versions before 3.2 keep it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    reportSDLError();
    // Profiles are chosen from 3.2 upward: 3.2 and 4.0 get the configured profile, and 3.1 keeps
    // compatibility. Core is tested before ES, so core wins when both are configured.
    if (major >= 4 || (major == 3 && minor >= 2))
    {
        int profile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
        if (Config::isGLContextProfileCore())
            profile = SDL_GL_CONTEXT_PROFILE_CORE;
        else if (Config::isGLContextProfileES())
            profile = SDL_GL_CONTEXT_PROFILE_ES;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        reportSDLError();
    }
}

bool ManagerWindowing::createContextAndLoadGL()
{
    fmt::print("Creating OpenGL Context...\n");
    // contextSerial goes up on every attempt, including one that returns null.
    context = SDL_GL_CreateContext(window);
    contextSerial += 1;
    reportSDLError();
    if (context == nullptr)
    {
        fmt::print("ERROR Kelm::ManagerWindowing::init(): Failed to create OpenGL Context...\n");
        reportSDLError();
        fmt::print("Pausing... (remove me)\n");
        std::fflush(stdout);
        // Waits for input before returning false; when stdin is at end of file it returns at once.
        waitForOneCharacter();
        return false;
    }
    return true;
}

void ManagerWindowing::printContextReport(int requestedMajor, int requestedMinor)
{
    // Zero-initialised, so a query that writes nothing prints 0.
    int depth = 0;
    int major = 0;
    int minor = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    reportSDLError();
    fmt::print("Successfully created OpenGL Context. SDL reports instantiated version is {:d}.{:d}. "
               "SDL_GL_DEPTH_SIZE is {:d}.\n",
               major, minor, depth);
    fmt::print("Kelm::ManagerWindowing::init(): Attempted to create OpenGL Context Version {:d}.{:d}.\n",
               requestedMajor, requestedMinor);

    const char* requested = Config::isGLContextProfileCore() ? "CORE\n"
                            : Config::isGLContextProfileES() ? "ES\n"
                                                             : "COMPATIBILITY\n";
    std::cout << "   OpenGL Context Profile requested in .conf file is " << requested;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    std::cout << "   SDL Reports creation of OpenGL Context: ";
    // A mask outside the three known values, such as 0, falls into the default branch.
    switch (profile)
    {
    case SDL_GL_CONTEXT_PROFILE_COMPATIBILITY: std::cout << "SDL_GL_CONTEXT_PROFILE_COMPATIBILITY\n"; break;
    case SDL_GL_CONTEXT_PROFILE_CORE: std::cout << "SDL_GL_CONTEXT_PROFILE_CORE\n"; break;
    case SDL_GL_CONTEXT_PROFILE_ES: std::cout << "SDL_GL_CONTEXT_PROFILE_ES\n"; break;
    default:
        std::cout << "Uninitialized Context Type\n      OpenGL Version set in .conf is probably 3.2 or earlier.\n"
                     "      Versions before 3.2 do not consider these values...\n";
    }
    reportSDLError();

    // vsync defaults to 1. The swap interval applies to the current context, so this call comes
    // after the context has been created.
    SDL_GL_SetSwapInterval(configInt("vsync", 1));
    reportSDLError();
}

// Without the entry points every later GL call would go through a null pointer: a failure leaves
// the program windowless.
bool ManagerWindowing::loadGLEntryPoints()
{
    // glewExperimental must be set before glewInit reads it; here it is set only for the core
    // profile.
    if (Config::isGLContextProfileCore())
        glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    if (glewStatus != GLEW_OK)
    {
        fmt::print("\n\nWARNING: GLEW did not successfully initialize: Any OpenGL extensions calls will crash your "
                   "program! Press Enter to continue execution.\n");
        fmt::print("\n\nGLEW reported error is '{:s}'...\n",
                   reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
        std::fflush(stdout);
        waitForOneCharacter();
        // The window and context stay alive after this failure until shutdown_impl() deletes them.
        return false;
    }
    printOpenGLErrors(glErrorLocation());
    fmt::print("Init of GLEW was successful...\n");
    return true;
}

void ManagerWindowing::shutdown_impl()
{
    // Deletes the context before the window it belongs to and nulls each pointer, so a second call
    // only repeats the flag reset and SDL_Quit.
    auto& self = get();
    if (self.context != nullptr)
    {
        SDL_GL_DeleteContext(self.context);
        self.context = nullptr;
    }
    if (self.window != nullptr)
    {
        SDL_DestroyWindow(self.window);
        self.window = nullptr;
    }
    reportSDLError();
    self.windowExistsFlag = false;
    SDL_Quit();
}

bool ManagerWindowing::windowExists() { return get().windowExistsFlag; }
std::uint64_t ManagerWindowing::getContextSerial() { return get().contextSerial; }
SDL_Window* ManagerWindowing::getWindow() { return get().window; }
SDL_GLContext ManagerWindowing::getGLContext() { return get().context; }
int ManagerWindowing::getWindowWidth() { return get().width; }
int ManagerWindowing::getWindowHeight() { return get().height; }

// Off-screen targets are not there yet, so the window is always the target.
int ManagerWindowing::getRenderTargetWidth()
{
    int w = 0;
    int h = 0;
    // Uses the bound framebuffer's size when getCurrentlyBoundFBOSize reports one, and the stored
    // window width otherwise.
    return KelmFrameBufferObject::getCurrentlyBoundFBOSize(&w, &h) ? w : get().width;
}

int ManagerWindowing::getRenderTargetHeight()
{
    int w = 0;
    int h = 0;
    return KelmFrameBufferObject::getCurrentlyBoundFBOSize(&w, &h) ? h : get().height;
}

bool ManagerWindowing::resize(int newWidth, int newHeight)
{
    // Non-positive sizes are rejected before anything is stored.
    if (newWidth <= 0 || newHeight <= 0)
        return false;
    auto& self = get();
    // Stored even without a window: a windowless resize(800, 600) returns false, yet the getters
    // then report 800 by 600.
    self.width = newWidth;
    self.height = newHeight;
    if (!self.windowExistsFlag)
        return false;
    glViewport(0, 0, self.width, self.height);
    // GL state is rebuilt for the new size after the viewport has changed.
    ManagerOpenGLState::reInitOpenGLState(self.width, self.height);
    return self.window != nullptr;
}

void ManagerWindowing::setWindowTitle(const std::string& title)
{
    if (auto* window = get().window)
        SDL_SetWindowTitle(window, title.c_str());
}

void ManagerWindowing::setWindowTitleFromArgs(const std::vector<std::string>& args)
{
    // args[0] must name an existing path with a filename for the title to change; an empty list
    // gives an empty name and only the warning.
    const std::string first = args.empty() ? std::string() : args.front();
    const std::filesystem::path program(first);
    std::error_code ignored;
    if (!first.empty() && std::filesystem::exists(program, ignored) && !program.filename().empty())
    {
        std::string rest;
        // The remaining arguments are joined by single spaces: {"/bin/p", "a", "b"} ends the title
        // in "- p a b", and with no further arguments the title ends in a space.
        for (std::size_t i = 1; i < args.size(); ++i)
            rest += (i > 1 ? " " : "") + args[i];
        setWindowTitle(fmt::format("{:s} - {:s} {:s}", engineBuildText(), program.filename().string(), rest));
        return;
    }
    fmt::print("WARNING: {:s}: argv[0] is {:s} which does not exist as a file, cannot set exe name...\n",
               sourceLocationToString(), first);
}

void ManagerWindowing::setWindowIcon(SDL_Window* target)
{
    // SDL only reads the pixels while it copies them into the icon.
    auto* pixels = const_cast<std::uint32_t*>(iconPixels().data());
    // 32 bits per pixel and a pitch of 32 * 4 bytes per row. The masks match the 0x00RRGGBB
    // layout, and the zero alpha mask leaves every pixel opaque.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, 32, 32, 32, 32 * 4, 0x00FF0000, 0x0000FF00,
                                                    0x000000FF, 0);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(target, surface);
    SDL_FreeSurface(surface);
}

bool ManagerWindowing::isStereoEnabled() { return get().stereoEnabled; }
bool ManagerWindowing::isStereoSplitHorizontal() { return get().stereoSplitHorizontal; }
bool ManagerWindowing::isStereoSplitVertical() { return get().stereoSplitVertical; }

void ManagerWindowing::drawLoadingScreen()
{
    auto& self = get();
    if (!self.windowExistsFlag)
    {
        fmt::print("Kelm::ManagerWindowing::windowExists is false\n");
        return;
    }
    // Mono draws the corner-coloured quad, and either split mode draws one red frame. Full stereo
    // draws one colour into the right back buffer, then another into the left.
    if (!self.stereoEnabled)
        drawMonoLoadingScreen();
    else if (self.stereoSplitHorizontal || self.stereoSplitVertical)
        drawStereoLoadingFrame({1.0f, 0.0f, 0.0f, 1.0f});
    else
    {
        // Each eye's back buffer is selected before it is drawn; the left one stays selected
        // afterwards.
        glDrawBuffer(GL_BACK_RIGHT);
        drawStereoLoadingFrame({0.195489f, 1.0f, 1.0f, 1.0f});
        glFlush();
        glDrawBuffer(GL_BACK_LEFT);
        drawStereoLoadingFrame({0.8f, 0.8f, 0.8f, 1.0f});
    }
    glFlush();
    // The frame is shown, then the new back buffer is cleared so that the next frame starts empty.
    SDL_GL_SwapWindow(self.window);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ManagerWindowing::drawMonoLoadingScreen()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An eye at +x looking at the origin with +z up sees the YZ quad face-on, and the -1..1
    // orthographic box holds the 1.95-wide quad.
    const Mat4 view = lookAtMatrix({5, 0, 0}, {0, 0, 0}, {0, 0, 1});
    const Mat4 projection = orthographicMatrix(-1, 1, -1, 1, 0.1f, 10);
    const std::unique_ptr<IndexedGeometryQuad> quad = cornerColouredQuad();
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        drawLoadingQuad(*quad, projection * view);
        return;
    }
    // Below GL 3.2 without a compatibility profile there are no fixed-function matrices, so
    // nothing is drawn.
    if (!ManagerOpenGLState::isCompatibilityProfile())
        return;
    // Both matrices are pushed and reset to identity, then popped in reverse order, so the
    // caller's matrices come back unchanged.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(view.data());
    drawLoadingQuad(*quad, projection * view);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace Kelm
