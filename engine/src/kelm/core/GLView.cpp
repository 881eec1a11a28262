/*
 * Runs one engine view. Construction hands the arguments and configuration file to the manager
 * controller. init builds the net server, default camera and renderer, and the scene a derived
 * view's loadMap fills. runMainLoop then polls SDL events, updates the world and renders each
 * frame until a handler's result, a quit event or a shutdown or reset request ends it. Events pass
 * the registered hooks before handleEvent, which routes input to the shared mouse state, the
 * camera and the current actor. The camera, renderer and three world lists are raw pointers that
 * the destructor deletes before ManagerController::shutdown.
 */
#include "core/GLView.h"

#include "camera/Camera.h"
#include "camera/CameraChaseActorAbsNormal.h"
#include "camera/CameraChaseActorHelicopter.h"
#include "camera/CameraChaseActorRelNormal.h"
#include "camera/CameraChaseActorSmoothLockedOffsetGlobal.h"
#include "camera/CameraChaseActorSmoothWGS84.h"
#include "camera/CameraChaseActorSmoothWatchActorRelNormal.h"
#include "camera/CameraChaseActorStationary.h"
#include "camera/CameraLockedRelative.h"
#include "camera/CameraStandardEZNav.h"
#include "model/IndexedGeometryAxes.h"
#include "model/MGL.h"
#include "gl/KelmGLRenderer.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerFrameCapture.h"
#include "core/KelmSDLUtils.h"
#include "core/ManagerDeviceInput.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "model/ManagerModelMultiplicity.h"
#include "gl/ManagerOpenGLState.h"
#include "core/ManagerSDLTime.h"
#include "gl/ManagerTex.h"
#include "core/ManagerWindowing.h"
#include "net/NetMessengerServer.h"
#include "scene/WO.h"
#include "gui/WOGUIRoot.h"
#include "scene/WorldList.h"

#include <SDL.h>
#include <fmt/color.h>
#include <fmt/core.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace Kelm
{

namespace
{

// The build line shows the compiler's __DATE__ and __TIME__ for this file.
void printBanner()
{
    const auto cyan = fmt::fg(fmt::rgb(0x008B8B));
    fmt::print(cyan, "\n >  ...---<<< The Kelmforge Engine >>>---...\n"
                     " > Real-time 3D for navigation-aid siting\n"
                     " > SDL2 window, OpenGL context, editor link\n\n");
    fmt::print(fmt::fg(fmt::rgb(0xFF4500)), "      /\\        \n"
                                            "     /  \\   K   \n"
                                            "    / /\\ \\  E   \n"
                                            "   / /__\\ \\ L   \n"
                                            "  /________\\M   \n"
                                            "      ||        \n");
    fmt::print(cyan, " > Engine Build: {:s} at {:s}\n\n", __DATE__, __TIME__);
}

// The next free numbered file, reported by its full path.
void writeScreenshot()
{
    const auto result = ManagerFrameCapture::captureFrameToFile("", true, nullptr);
    // On success the path is shown canonicalised, or as returned if weakly_canonical fails. The
    // line is built first so it reaches std::cout in one write.
    std::ostringstream line;
    if (result.success)
    {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(result.path, error);
        line << "Successfully Wrote: " << std::quoted(error ? result.path : canonical.string()) << "\n";
    }
    else
        line << "FAILED to write: " << std::quoted(result.path) << "\n";
    std::cout << line.str();
}

} // namespace

GLView::GLView(const std::vector<std::string>& argList, const std::string& configFileName)
    : managerController(configFileName, argList, this), args(argList)
{
}

GLView::~GLView()
{
    // No message may reach a callback into a deleted view.
    ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(this);
    ManagerWindowing::drawLoadingScreen();
    // The view's own objects go before the net server, and ManagerController::shutdown runs last,
    // once everything the view owns is gone; each pointer is nulled after deletion.
    globalAxesGeometry.reset();
    delete renderer;
    renderer = nullptr;
    delete cam;
    cam = nullptr;
    deleteScene();
    netServer.reset();
    ManagerController::shutdown();
}

// Only worldLst's entries are deleted, each through IFace*; actorLst and extraLst are deleted as
// lists without their entries. Every pointer is set to null, so a second call does nothing.
void GLView::deleteScene()
{
    if (worldLst != nullptr)
    {
        for (std::size_t i = 0; i < worldLst->size(); ++i)
            delete static_cast<IFace*>(worldLst->at(i));
        worldLst->clear();
        delete worldLst;
        worldLst = nullptr;
    }
    delete actorLst;
    actorLst = nullptr;
    delete extraLst;
    extraLst = nullptr;
}

// The net server exists before the onPostNetServerInit hook runs. loadMap must set worldLst, since
// checkModelsAreSet and initWOCallbacks dereference it straight after without a check.
void GLView::init(float /*gravityScalar*/, Vector /*gravityNormalVec*/, const std::string& /*configFileName*/)
{
    printBanner();
    netServer = NetMessengerServer::New();
    fmt::print("Initialized NetMessageServer...\n");
    onPostNetServerInit();
    createDefaultCamera(15, 15, 10, 0, 0);
    renderer = KelmGLRenderer::New();
    printOpenGLErrors(101010, nullptr, glErrorLocation());

    fmt::print("Now invoking module's loadMap()...\n");
    loadMap();
    fmt::print("Returned from module's loadMap()...\n");
    worldLst->checkModelsAreSet();
    fmt::print("All models in worldLst are non nullptr...\n");
    fmt::print("Initialized ODE Physics Engine Instance...\n");
    initWOCallbacks();
    fmt::print("Completed WO initCallbacks...\n");
    printOpenGLErrors(202122, nullptr, glErrorLocation());
    globalAxesGeometry.reset(IndexedGeometryAxes::New(200));
    fmt::print("Successfully returning from GLView::init()...\n");
}

void GLView::setCurrentFPS(int fps) { currentFPS = fps; }

// Rebuilding the camera in the current mode starts its behaviour after the actor is set; position,
// look and normal carry over.
void GLView::setActor(WO* wo)
{
    actor = wo;
    setCameraMode(cameraMode);
}

void GLView::cycleActor()
{
    if (actorLst == nullptr || actorLst->size() == 0)
        return;
    // Only the first two entries alternate. With three actors and the actor at entry 0, the index
    // is 1 % 3 = 1; any other actor, null included, gives 0. With one entry 1 % 1 = 0, so the
    // actor stays.
    const std::size_t index = actor == actorLst->at(0) ? 1 % actorLst->size() : 0;
    setActor(actorLst->at(index));
}

// Returns 0 on a quit event or a shutdown request, -1 on a reset request, and otherwise a
// handler's result once it drops below 1.
int GLView::runMainLoop()
{
    const std::uint32_t minFrameMs = static_cast<std::uint32_t>(ManagerEnvironmentConfiguration::getMinMillisecondsPerFrame());
    int result = 1;
    std::uint32_t frames = 0;
    std::uint32_t elapsed = 0;
    while (true)
    {
        const std::uint32_t start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
        {
            // A result below 1 from the previous event returns here before the newly polled event
            // is looked at. If no event follows, the check after this inner loop returns it.
            if (result < 1)
                return result;
            // A quit event returns at once, before any hook or handler sees it.
            if (isQuitEvent(event))
                return 0;
            bool consumed = false;
            for (const auto& hook : eventHooks)
                consumed = hook(event) || consumed;
            if (!consumed)
                result = handleEvent(event);
        }
        if (result < 1)
            return result;

        updateWorld();
        // Without a window nothing is rendered, but the world still updates each frame.
        if (ManagerWindowing::windowExists())
            renderer->render(cam, worldLst);

        const std::uint32_t end = SDL_GetTicks();
        // Unsigned subtraction keeps the difference right when SDL_GetTicks wraps around.
        const std::uint32_t loopTime = end - start;
        elapsed += loopTime;
        ++frames;
        // elapsed counts each frame's work and sleep. At minFrameMs 16 with 4 ms of work, every
        // frame takes about 16 ms; 63 frames reach 1008 ms and 63 is reported. The printed loop
        // time is the last frame's only.
        if (elapsed >= 1000)
        {
            setCurrentFPS(static_cast<int>(frames));
            if (ManagerEnvironmentConfiguration::getVariableValue("showfps") != "0")
                std::cout << "Frames Per Second: " << frames << " Main Loop Time: " << loopTime << "\n";
            frames = 0;
            elapsed = 0;
        }
        // Sleeps off the rest of the minimum frame time and adds the time actually slept, which
        // SDL_Delay may overshoot.
        if (loopTime < minFrameMs)
        {
            SDL_Delay(minFrameMs - loopTime);
            elapsed += SDL_GetTicks() - end;
        }
        // Requests are checked only after the frame is updated, rendered and paced; when both are
        // set, the reset wins.
        if (resetRequested)
            return -1;
        if (shutdownRequested)
            return 0;
    }
}

// Per frame: a physics step with what markWorldUpdate returns, then every world object's update
// with the GUI root last. Received network messages follow, then textures and models whose
// asynchronous loads finished.
void GLView::updateWorld()
{
    stepPhysics(ManagerSDLTime::markWorldUpdate());
    if (worldLst != nullptr)
    {
        for (std::size_t i = 0; i < worldLst->size(); ++i)
            worldLst->at(i)->onUpdateWO();
        if (WOGUIRoot* root = worldLst->getRootGUI())
            root->onUpdateWO();
    }
    if (netServer)
        netServer->processReceivedNetMsgs();
    if (const int textures = ManagerTex::completeAsyncLoads(); textures != 0)
        fmt::print("ManagerTex streamed in {:d} textures...\n", textures);
    if (const int models = ManagerModelMultiplicity::completeAsyncLoads(); models > 0)
        std::cout << "Async streamed in " << models << " ModelDataShared(s)...\n";
}

// ManagerSDLTime::update runs even without a scene; each world object then gets one physics step
// per frame.
void GLView::stepPhysics(std::uint32_t /*elapsedMilliseconds*/)
{
    ManagerSDLTime::update();
    if (worldLst == nullptr)
        return;
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        worldLst->at(i)->onPhysicsStep();
}

// Returns 1 to keep the loop running and 0 to end it. Escape ends it without reaching onKeyDown or
// the actor, and text events are taken without action.
int GLView::handleEvent(const SDL_Event& sdlEvent)
{
    switch (sdlEvent.type)
    {
    case SDL_QUIT: std::cout << "SDL_QUIT event received...\n"; return 0;
    case SDL_WINDOWEVENT: return handleWindowEvent(sdlEvent);
    case SDL_SYSWMEVENT: return handleSysWMEvent(sdlEvent);
    case SDL_KEYDOWN:
        if (sdlEvent.key.keysym.sym == SDLK_ESCAPE)
            return 0;
        onKeyDown(sdlEvent.key);
        return 1;
    case SDL_KEYUP: onKeyUp(sdlEvent.key); return 1;
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT: return 1;
    case SDL_MOUSEMOTION: onMouseMove(sdlEvent.motion); return 1;
    case SDL_MOUSEBUTTONDOWN:
        std::cout << "SDL_MOUSEBUTTONDOWN...\n";
        onMouseDown(sdlEvent.button);
        return 1;
    case SDL_MOUSEBUTTONUP:
        std::cout << "SDL_MOUSEBUTTONUP...\n";
        onMouseUp(sdlEvent.button);
        return 1;
    case SDL_MOUSEWHEEL: onMouseWheelScroll(sdlEvent.wheel); return 1;
    case SDL_JOYAXISMOTION: onJoyAxisMotion(sdlEvent.jaxis); return 1;
    case SDL_JOYBALLMOTION: onJoyBallMotion(sdlEvent.jball); return 1;
    case SDL_JOYHATMOTION: onJoyHatMotion(sdlEvent.jhat); return 1;
    case SDL_JOYBUTTONDOWN: onJoyButtonDown(sdlEvent.jbutton); return 1;
    case SDL_JOYBUTTONUP: onJoyButtonUp(sdlEvent.jbutton); return 1;
    case SDL_JOYDEVICEADDED: onJoyDeviceAdded(sdlEvent.jdevice); return 1;
    case SDL_JOYDEVICEREMOVED: onJoyDeviceRemoved(sdlEvent.jdevice); return 1;
    case SDL_CLIPBOARDUPDATE: std::cout << "SDL Clipboard Updated...\n"; return 1;
    default:
        std::cout << "GLView::handleEvent(): Unknown SDL_Event sdlEvent.type='" << sdlEvent.type << " (0x"
                  << std::hex << sdlEvent.type << std::dec << ")\n";
        return 1;
    }
}

// Only a resize, a mouse crossing of the window edge and a close act. A size change only logs;
// SDL_WINDOWEVENT_RESIZED alone calls onResizeWindow. Close returns 0.
int GLView::handleWindowEvent(const SDL_Event& sdlEvent)
{
    switch (sdlEvent.window.event)
    {
    case SDL_WINDOWEVENT_NONE: std::cout << "SDL_WINDOWEVENT_NONE...\n"; break;
    case SDL_WINDOWEVENT_SHOWN: std::cout << "SDL_WINDOWEVENT_SHOWN...\n"; break;
    case SDL_WINDOWEVENT_HIDDEN: std::cout << "SDL_WINDOWEVENT_HIDDEN...\n"; break;
    case SDL_WINDOWEVENT_EXPOSED: std::cout << "SDL_WINDOWEVENT_EXPOSED...\n"; break;
    case SDL_WINDOWEVENT_MOVED: std::cout << "SDL_WINDOWEVENT_MOVED...\n"; break;
    case SDL_WINDOWEVENT_RESIZED:
        std::cout << "SDL_WINDOWEVENT_RESIZED:...\n";
        onResizeWindow(sdlEvent.window.data1, sdlEvent.window.data2);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: std::cout << "SDL_WINDOWEVENT_SIZE_CHANGED...\n"; break;
    case SDL_WINDOWEVENT_MINIMIZED: std::cout << "SDL_WINDOWEVENT_MINIMIZED...\n"; break;
    case SDL_WINDOWEVENT_MAXIMIZED: std::cout << "SDL_WINDOWEVENT_MAXIMIZED...\n"; break;
    case SDL_WINDOWEVENT_RESTORED: std::cout << "SDL_WINDOWEVENT_RESTORED...\n"; break;
    case SDL_WINDOWEVENT_ENTER:
        std::cout << "SDL_WINDOWEVENT_ENTER... (Window has Mouse Focus)\n";
        resetMouseOnWindowCrossing();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        std::cout << "SDL_WINDOWEVENT_LEAVE... (Window lost Mouse Focus)\n";
        resetMouseOnWindowCrossing();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: std::cout << "SDL_WINDOWEVENT_FOCUS_GAINED... (Window has Keyboard Focus)\n"; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: std::cout << "SDL_WINDOWEVENT_FOCUS_LOST... (Window lost Keyboard Focus)\n"; break;
    case SDL_WINDOWEVENT_CLOSE: std::cout << "SDL_WINDOWEVENT_CLOSE...\n"; return 0;
    default:
        std::cout << "GLView::handleWindowEvent(): Unknown SDL_WindowEvent sdlWindowEvent.type='" << sdlEvent.type
                  << "'\n";
    }
    return 1;
}

// Clears the shared mouse state, sends the camera an all-zero button-up event and detaches it from
// any object, so a press made before the pointer crossed the edge is not held afterwards. The
// camera is read through getCamera_functor, so it is the current one; with none, nothing is reset.
void GLView::resetMouseOnWindowCrossing()
{
    Camera* current = getCamera_functor()();
    if (current == nullptr)
        return;
    mouseHandler.reset();
    const SDL_MouseButtonEvent released{};
    current->onMouseUp(released);
    current->detachCameraFromWO();
}

int GLView::handleSysWMEvent(const SDL_Event&)
{
    std::cout << "System OS Specific SDL Event:\n";
    return 1;
}

void GLView::kelmShutdownEngine()
{
    std::cout << "User invoked kelmShutdownEngine()...\n"
              << "   Shutting down after the current main loop iteration completes...\n";
    shutdownRequested = true;
}

void GLView::kelmResetEngine()
{
    std::cout << "User invoked kelmResetEngine()...\n"
              << "   Resetting Engine after the current main loop iteration completes...\n";
    resetRequested = true;
}

// A quit event once seen latches, so this stays true. Example: after a pump at 1000 ms, a call at
// 1015 returns false without pumping and one at 1020 pumps again.
bool GLView::quitRequestedDuringWork()
{
    // Pumping the X connection costs far more than the work between two calls: at most every 20 ms.
    constexpr std::uint32_t pumpIntervalMs = 20;
    if (shutdownRequested || quitEventSeen)
        return true;
    const std::uint32_t now = SDL_GetTicks();
    if (now - lastQuitEventCheck < pumpIntervalMs)
        return false;
    lastQuitEventCheck = now;
    quitEventSeen = quitEventIsQueued();
    return quitEventSeen;
}

KelmGLRenderer* GLView::getRenderer() { return renderer; }

void GLView::onPostNetServerInit() {}

void GLView::createDefaultCamera(float, float, float, float, float)
{
    // The default camera shares the view's own mouse state.
    cam = new CameraStandardEZNav(this, &mouseHandler);
}

void GLView::initWOCallbacks()
{
    // worldLst must already be set, as loadMap does during init.
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        worldLst->at(i)->onInitCallback();
}

std::function<Camera*()> GLView::getCamera_functor()
{
    // The lambda captures this, not the pointer, so it yields whatever camera the view holds when
    // called, including one setCameraMode makes later.
    return [this] { return cam; };
}

// Hooks run in the order added; runMainLoop calls each one for every polled event except quit
// events.
void GLView::addSDLEventCallback(std::function<bool(const SDL_Event&)> hook) { eventHooks.push_back(std::move(hook)); }

Camera* GLView::newCameraOfMode(CameraMode mode, HandlerMouseState* mouse)
{
    // Modes 1 to 12 pick a camera type. Mode 11 and any unknown mode give CameraStandardEZNav, the
    // latter with a printed note. Modes 9 and 10 look along -z.
    switch (mode)
    {
    case 1: return new CameraChaseActorHelicopter(this, mouse);
    case 2: return new CameraChaseActorStationary(this, mouse);
    case 3: return new CameraChaseActorAbsNormal(this, mouse);
    case 4: return new CameraChaseActorSmooth(this, mouse);
    case 5: return new CameraChaseActorRelNormal(this, mouse);
    case 6: return new CameraChaseActorSmoothWatchActor(this, mouse);
    case 7: return new CameraChaseActorSmoothWatchActorRelNormal(this, mouse);
    case 8: return new CameraChaseActorSmoothLockedOffsetGlobal(this, mouse);
    case 9: return new CameraLockedGlobal(this, mouse, Vector(0, 0, -1));
    case 10: return new CameraLockedRelative(this, mouse, Vector(0, 0, -1));
    case 11: return new CameraStandardEZNav(this, mouse);
    case 12: return new CameraChaseActorSmoothWGS84(this, mouse);
    default: std::cout << "Camera Is In Standard Look.\n"; return new CameraStandardEZNav(this, mouse);
    }
}

// Replacing a camera keeps its position, look, normal and mouse handler; the old one is detached
// and deleted first. With no camera, the new one starts at Vector(), looking along +x with +z as
// normal, on the view's mouse state.
void GLView::setCameraMode(CameraMode mode)
{
    cameraMode = mode;
    Vector look(1, 0, 0);
    Vector normal(0, 0, 1);
    Vector position;
    HandlerMouseState* mouse = &mouseHandler;
    if (cam != nullptr)
    {
        look = cam->getLookDirection();
        normal = cam->getNormalDirection();
        position = cam->getPosition();
        mouse = cam->getMouseHandler();
        cam->detachCameraFromWO();
        delete cam;
        cam = nullptr;
    }
    cam = newCameraOfMode(mode, mouse);
    cam->setPosition(position);
    cam->setCameraNormalDirection(normal);
    cam->setCameraLookDirection(look);
    cam->startCameraBehavior();
    cam->setLabel("Camera");
}

// cam is used without a check, so a camera must exist. The viewport takes the new size even with a
// zero side; 1280 x 720 sets an aspect of about 1.778. The renderer and the GUI root are told only
// when they exist.
void GLView::onResizeWindow(int width, int height)
{
    ManagerWindowing::resize(width, height);
    std::cout << "Resized window to " << width << " x " << height << "\n";
    // A zero width or height has no aspect: the previous one stays.
    if (width != 0 && height != 0)
        cam->setCameraAspectRatioWidthToHeight(static_cast<float>(width) / static_cast<float>(height));
    std::cout << "Resize viewport\n";
    CameraViewport viewport = cam->getCameraViewport();
    viewport.width = static_cast<std::uint32_t>(width);
    viewport.height = static_cast<std::uint32_t>(height);
    cam->setCameraViewport(viewport);
    std::cout << "Resize GUIRoot\n";
    if (renderer != nullptr)
        renderer->onWindowResized(width, height);
    if (worldLst != nullptr)
        if (WOGUIRoot* root = worldLst->getRootGUI())
            root->onResize(width, height);
    std::cout << "Exiting onResize\n";
}

void GLView::resetMouseState()
{
    std::cout << "Resetting Mouse State\n";
    if (cam != nullptr && cam->getMouseHandler() != nullptr)
        cam->getMouseHandler()->reset();
}

// Mouse input goes to the shared mouse state, then the camera, then the actor.
template <typename Event>
void GLView::routeMouseEvent(void (HandlerMouseState::*toHandler)(const Event&), void (WO::*toWO)(const Event&),
                             const Event& e)
{
    (mouseHandler.*toHandler)(e);
    // Member pointers let one body serve all four mouse events; the camera and actor get the event
    // only when set.
    if (cam != nullptr)
        (cam->*toWO)(e);
    if (actor != nullptr)
        (actor->*toWO)(e);
}

void GLView::onMouseDown(const SDL_MouseButtonEvent& e)
{
    routeMouseEvent(&HandlerMouseState::onMouseDown, &WO::onMouseDown, e);
}

void GLView::onMouseUp(const SDL_MouseButtonEvent& e)
{
    routeMouseEvent(&HandlerMouseState::onMouseUp, &WO::onMouseUp, e);
}

void GLView::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    routeMouseEvent(&HandlerMouseState::onMouseWheelScroll, &WO::onMouseWheelScroll, e);
}

void GLView::onMouseMove(const SDL_MouseMotionEvent& e)
{
    routeMouseEvent(&HandlerMouseState::onMouseMove, &WO::onMouseMove, e);
}

void GLView::onKeyDown(const SDL_KeyboardEvent& key)
{
    // Function keys act on the engine first, and the actor then receives every key, function keys
    // included. F2 and F3 use worldLst without a check, so a scene must be loaded.
    switch (key.keysym.sym)
    {
    case SDLK_F1: printCameraPose(); break;
    case SDLK_F2:
        std::cout << "Toggled Bounding Boxes for all Models...\n";
        worldLst->toggleModelBoundingBoxDisplay();
        break;
    case SDLK_F3:
        std::cout << "Toggled Bounding Boxes for all ModelMeshes...\n";
        worldLst->toggleModelMeshBoundingBoxDisplay();
        break;
    case SDLK_F6: ManagerOpenGLState::setDebugRenderMode(!ManagerOpenGLState::isDebugRenderMode()); break;
    case SDLK_F7: std::cout << ManagerTex::toString() << "\n"; break;
    case SDLK_F11: writeScreenshot(); break;
    case SDLK_F12: std::cout << "Pressed F12...\n"; break;
    default: break;
    }
    if (actor != nullptr)
        actor->onKeyDown(key);
}

void GLView::printCameraPose() const
{
    const Mat4 pose = cam->getPose();
    fmt::print("Cam Pos: {:s}  Look At Dir: {:s}\nCamera Pose:\n{:s}\n", cam->getPosition().toStringWithPrecision(6),
               cam->getLookDirection().toStringWithPrecision(6), pose.toString(6));
    fmt::print("Copy/Paste to set a camera's pose:\n{:s}\n", pose.toStringAsCpp());
    // The left Shift key's state at this moment adds the camera's full description.
    if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LSHIFT] != 0)
        std::cout << cam->toString() << "\n";
}

void GLView::onKeyUp(const SDL_KeyboardEvent& key)
{
    if (actor != nullptr)
        actor->onKeyUp(key);
}

void GLView::onJoyAxisMotion(const SDL_JoyAxisEvent&) {}

void GLView::onJoyBallMotion(const SDL_JoyBallEvent& e)
{
    std::cout << "GLView::onJoyBallMotion" << e.which << "   ball:" << static_cast<int>(e.ball) << "   xrel:" << e.xrel
              << " yrel:" << e.yrel << "\n";
}

void GLView::onJoyHatMotion(const SDL_JoyHatEvent& e)
{
    std::cout << "GLView::onJoyHatMotion" << e.which << "   hat:" << static_cast<int>(e.hat)
              << "   val:" << static_cast<int>(e.value) << "\n";
}

void GLView::onJoyButtonDown(const SDL_JoyButtonEvent& e)
{
    std::cout << "GLView::onJoyButtonDown" << e.which << "   but:" << static_cast<int>(e.button)
              << "   state:PRESSED\n";
}

void GLView::onJoyButtonUp(const SDL_JoyButtonEvent& e)
{
    std::cout << "GLView::onJoyButtonUp" << e.which << "   but:" << static_cast<int>(e.button)
              << "   state:RELEASED\n";
}

void GLView::onJoyDeviceAdded(const SDL_JoyDeviceEvent& e)
{
    std::cout << "GLView::onJoyDeviceAdded" << e.which << "\n";
    // Opening the joystick is what makes SDL deliver its axis, ball, hat and button events
    // afterwards.
    ManagerDeviceInput::openJoystick(e.which);
}

void GLView::onJoyDeviceRemoved(const SDL_JoyDeviceEvent& e) { std::cout << "GLView::onJoyDeviceRemoved" << e.which << "\n"; }

void GLView::performSelectionQuery(int x, int y, Camera* camera)
{
    // The result is reset before picking so a miss leaves no earlier hit behind; only a hit is
    // printed.
    lastSelection = SelectionQueryResult();
    renderer->pickAt(camera, worldLst, lastSelection, x, y);
    if (lastSelection.selectedWO != nullptr)
        std::cout << lastSelection.toString() << "\n";
}

} // namespace Kelm
