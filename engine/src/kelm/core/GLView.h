#pragma once

#include "core/HandlerMouseState.h"
#include "core/ManagerController.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "scene/SelectionQueryResult.h"
#include "math/VectorT.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_JoyAxisEvent;
struct SDL_JoyBallEvent;
struct SDL_JoyHatEvent;
struct SDL_JoyButtonEvent;
struct SDL_JoyDeviceEvent;

namespace Kelm
{

class Camera;
class KelmGLRenderer;
class NetMessengerServer;
class WO;
class WorldContainer;
class WorldList;

// The camera class setCameraMode builds: 1 to 12, 11 the standard camera; any other value builds the
// standard camera after a line.
using CameraMode = int;

// The engine view: owns one engine life's scene (world lists, camera, renderer, message server),
// its input state and its main loop. Constructing it starts the engine; deleting it stops it.
class GLView
{
public:
    virtual ~GLView();

    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    virtual void setCurrentFPS(int fps);
    virtual void setActor(WO* wo);
    virtual void cycleActor();
    // The application builds its world here; it must create worldLst.
    virtual void loadMap() = 0;
    // 0 after a shutdown request, Escape, quit or window close; -1 after a reset request.
    virtual int runMainLoop();
    virtual void updateWorld();
    virtual void onResizeWindow(int width, int height);
    virtual void resetMouseState();
    virtual void onMouseDown(const SDL_MouseButtonEvent& e);
    virtual void onMouseUp(const SDL_MouseButtonEvent& e);
    virtual void onMouseWheelScroll(const SDL_MouseWheelEvent& e);
    virtual void onMouseMove(const SDL_MouseMotionEvent& e);
    virtual void onKeyDown(const SDL_KeyboardEvent& key);
    virtual void onKeyUp(const SDL_KeyboardEvent& key);
    virtual void onJoyAxisMotion(const SDL_JoyAxisEvent& e);
    virtual void onJoyBallMotion(const SDL_JoyBallEvent& e);
    virtual void onJoyHatMotion(const SDL_JoyHatEvent& e);
    virtual void onJoyButtonDown(const SDL_JoyButtonEvent& e);
    virtual void onJoyButtonUp(const SDL_JoyButtonEvent& e);
    virtual void onJoyDeviceAdded(const SDL_JoyDeviceEvent& e);
    virtual void onJoyDeviceRemoved(const SDL_JoyDeviceEvent& e);
    virtual void performSelectionQuery(int x, int y, Camera* camera);
    // Safe from any thread: only prints and sets a flag read at the end of the frame.
    virtual void kelmShutdownEngine();
    virtual void kelmResetEngine();
    // For long work on the main thread, asked now and then: true once a quit request has arrived (the
    // shutdown message, SIGTERM or SIGINT, the window's close), which the main loop then acts on as usual.
    bool quitRequestedDuringWork();
    // The same question, for work that asks it through a callback.
    std::function<bool()> quitRequestCheck() { return [this] { return quitRequestedDuringWork(); }; }
    virtual KelmGLRenderer* getRenderer();
    virtual void onPostNetServerInit();
    virtual void createDefaultCamera(float x, float y, float z, float lookAtX, float lookAtY);
    virtual void initWOCallbacks();
    virtual void stepPhysics(std::uint32_t elapsedMilliseconds);
    virtual void init(float gravityScalar, Vector gravityNormalVec, const std::string& configFileName);
    // A result below 1 ends the main loop.
    virtual int handleEvent(const SDL_Event& sdlEvent);
    virtual int handleWindowEvent(const SDL_Event& sdlEvent);
    virtual int handleSysWMEvent(const SDL_Event& sdlEvent);

    WorldContainer* getWorldContainer() const { return worldLst; }
    Camera* getCamera() const { return cam; }
    std::function<Camera*()> getCamera_functor();
    WO* getActor() const { return actor; }
    WO* getLastSelectedWO() const { return lastSelection.selectedWO; }
    std::optional<Vector> getLastSelectedPoint() const { return lastSelection.worldPoint; }
    int getCurrentFPS() const { return currentFPS; }
    // Cameras then query on every button press, not only while left Ctrl is held.
    bool isSelectOnMouseDown() const { return selectOnMouseDown; }
    const std::vector<std::string>& getArgs() const { return args; }
    // Hooks see every event in registration order; one returning true keeps it from handleEvent.
    void addSDLEventCallback(std::function<bool(const SDL_Event&)> hook);
    void setCameraMode(CameraMode mode);
    // Messages of class T reach fn instead of their own handler until this view is deleted.
    template <typename T>
    void register_NetMsg_to_user_defined_callback(std::function<void(std::unique_ptr<T>)> fn)
    {
        ManagerSerializableNetMsgMap::registerTypedCallback<T>(std::move(fn), this);
    }

protected:
    GLView(const std::vector<std::string>& args, const std::string& configFileName);

    ManagerController managerController;
    WorldContainer* worldLst = nullptr;
    WorldList* actorLst = nullptr;
    WorldList* extraLst = nullptr;
    Camera* cam = nullptr;
    CameraMode cameraMode = 11;
    SelectionQueryResult lastSelection;
    WO* actor = nullptr;
    std::shared_ptr<NetMessengerServer> netServer;
    std::vector<std::string> args;
    int currentFPS = 60;
    HandlerMouseState mouseHandler;
    std::vector<std::function<bool(const SDL_Event&)>> eventHooks;
    bool selectOnMouseDown = false;
    std::atomic<bool> shutdownRequested = false;
    std::atomic<bool> resetRequested = false;
    bool quitEventSeen = false;
    std::uint32_t lastQuitEventCheck = 0;
    KelmGLRenderer* renderer = nullptr;

private:
    void resetMouseOnWindowCrossing();
    // The camera kind of a camera mode; modes without a kind of their own get the default camera.
    Camera* newCameraOfMode(CameraMode mode, HandlerMouseState* mouse);
    // The camera's position, look direction and pose, also as code that sets the pose.
    void printCameraPose() const;
    template <typename Event>
    void routeMouseEvent(void (HandlerMouseState::*toHandler)(const Event&), void (WO::*toWO)(const Event&),
                         const Event& e);
    void deleteScene();
};

} // namespace Kelm
