#pragma once

// A windowless application view for tests, and a stand-in airport scene of plain world objects (the
// scene's own kinds where the view needs them) placed in the lists as the full scene places its objects.

#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "net/NetEditorClientTestSupport.h"
#include "scene/WO.h"
#include "scene/WOAntennaDME.h"
#include "scene/WOAntennaGS.h"
#include "scene/WOAntennaLoc.h"
#include "scene/WOAntennaVOR.h"
#include "scene/WOAxes.h"
#include "scene/WOSkyBox.h"
#include "scene/WOOperatorMotionSpecifierTimeConstrained.h"
#include "scene/WORunway.h"
#include "scene/WorldList.h"
#include "view/GLViewVuTovk.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kelm::test
{

// The visualizer's scene data in the repository, with a trailing "/".
inline std::string localMultimediaPath() { return repositoryPath("apps/visualizer/data/mm/"); }

struct SurfaceDelete
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDelete>;

// The pixel at (x, y), rows from the top, read by SDL_image rather than by what wrote the file.
inline SDL_Color pixelAt(SDL_Surface& image, int x, int y)
{
    SDL_Color c{};
    const auto* row = static_cast<const Uint8*>(image.pixels) + y * image.pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * image.format->BytesPerPixel, image.format->BytesPerPixel);
    SDL_GetRGBA(value, image.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

struct QuietViewDelete
{
    void operator()(GLViewVuTovk* view) const
    {
        ::testing::internal::CaptureStdout();
        delete view;
        (void)::testing::internal::GetCapturedStdout();
    }
};
using VuTovkPtr = std::unique_ptr<GLViewVuTovk, QuietViewDelete>;

// Switches are given as "{key=value}"; what start-up printed goes to `output` when given.
inline VuTovkPtr newVuTovk(bool windowed, const std::vector<std::string>& switches, std::string* output = nullptr)
{
    // The leak checker can name what the GL driver leaves behind only while the driver stays mapped.
    if (windowed)
        keepMesaDriverLoaded();
    std::vector<std::string> args = {"varlo-test", windowed ? "{createwindow=1}" : "{createwindow=0}",
                                     "{sharedmultimediapath=" + engineDataPath() + "}",
                                     "{localmultimediapath=" + localMultimediaPath() + "}",
                                     "{NetServerListenPort=" + std::to_string(freeLoopbackPort()) + "}"};
    args.insert(args.end(), switches.begin(), switches.end());
    ::testing::internal::CaptureStdout();
    VuTovkPtr view(GLViewVuTovk::New(args));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (output != nullptr)
        *output = printed;
    return view;
}

inline VuTovkPtr newWindowlessVuTovk(const std::vector<std::string>& switches, std::string* output = nullptr)
{
    return newVuTovk(false, switches, output);
}

// Runs the view's frames, their output kept out of the test's, until the object's models have
// arrived (at most about two seconds); true when they have. Loading threads print while they read,
// so a test that compares printed text first lets them finish.
inline bool waitForModels(GLViewVuTovk& view, const WO& wo)
{
    for (int frame = 0; frame < 200 && !GLViewVuTovk::modelsHaveArrived(wo); ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::testing::internal::CaptureStdout();
        view.updateWorld();
        (void)::testing::internal::GetCapturedStdout();
    }
    return GLViewVuTovk::modelsHaveArrived(wo);
}

// Every object of the view's world list has its models.
inline bool allModelsHaveArrived(const GLViewVuTovk& view)
{
    const WorldContainer& world = *view.getWorldContainer();
    for (std::size_t i = 0; i < world.size(); ++i)
        if (!GLViewVuTovk::modelsHaveArrived(*world.at(i)))
            return false;
    return true;
}

// The editor's way in: each frame on a connection of its own, followed there by a request for a cube
// (engine message NetMsgCreateWO at the origin) whose 12-byte reply shows that the frame has been
// handled and the view still serves; the view runs frames meanwhile. False when a reply does not
// come within ten seconds. What both threads printed is appended to `printed` when given.
inline bool servesAfter(GLViewVuTovk& view, const std::vector<Bytes>& frames, std::string* printed = nullptr)
{
    const auto port = static_cast<std::uint16_t>(
        std::stoul(ManagerEnvironmentConfiguration::getVariableValue("NetServerListenPort")));
    const Bytes cubeAtOrigin = frame(0xA9CC57BF, Bytes(12, 0));
    bool served = true;
    const std::string out = captured([&] {
        for (const Bytes& f : frames)
        {
            EditorClient editor(EditorClient::Transport::TCP, port);
            Bytes both = f;
            both.insert(both.end(), cubeAtOrigin.begin(), cubeAtOrigin.end());
            Bytes reply;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            served = editor.send(both);
            while (served && reply.size() < 12 && std::chrono::steady_clock::now() < deadline)
            {
                view.updateWorld();
                const Bytes got = editor.receive(12 - reply.size(), std::chrono::milliseconds(5));
                reply.insert(reply.end(), got.begin(), got.end());
            }
            served = served && reply.size() == 12;
            if (!served)
                return;
        }
    });
    if (printed != nullptr)
        *printed += out;
    return served;
}

inline WO* labelled(const std::string& label)
{
    WO* wo = WO::New();
    wo->setLabel(label);
    return wo;
}

// The sixteen objects of the airport scene as plain objects, in the world list's order and in the
// six lists by the scene's membership table; the world list owns them.
inline void buildStandInScene(GLViewVuTovk& v)
{
    WorldContainer* world = v.getWorldContainer();
    auto into = [&](WO* wo, std::initializer_list<WorldContainer*> lists) {
        world->push_back(wo);
        for (WorldContainer* list : lists)
            list->push_back(wo);
        return wo;
    };
    const std::initializer_list<WorldContainer*> allTypes = {v.locLst, v.gsLst, v.vorLst, v.dmePLst, v.dmeNLst};
    v.light = into(labelled("Light"), {v.editorLst, v.locLst, v.gsLst, v.vorLst, v.dmePLst, v.dmeNLst});
    v.skyBox = WOSkyBox::New(localMultimediaPath() + "images/skyboxes/sky_cloudy3+6.jpg", v.cameraSlot());
    v.skyBox->setLabel("Sky Box");
    into(v.skyBox, {v.editorLst, v.locLst, v.gsLst, v.vorLst, v.dmePLst, v.dmeNLst});
    v.ground = into(labelled("Ground"), {v.editorLst, v.locLst, v.gsLst, v.vorLst, v.dmePLst, v.dmeNLst});
    v.editorGround = into(labelled("Editor Ground"), {});
    v.editorGround->isVisible = false;
    v.imagePlane = into(labelled("Plane"), {});
    v.imagePlane->isVisible = false;
    v.thresholdAxes = WOAxes::New(Vector(200, 200, 200), 2);
    v.thresholdAxes->setLabel("Threshold");
    into(v.thresholdAxes, allTypes);
    v.runway = WORunway::New(Vector(375, 10, 0.01f));
    into(v.runway, {v.locLst, v.gsLst, v.dmePLst});
    ::testing::internal::CaptureStdout();
    v.locCourseArray = WOAntennaLoc::New({0, 0, 0}, 3);
    v.locClearanceArray = WOAntennaLoc::New({0, 0, 0}, 5);
    (void)::testing::internal::GetCapturedStdout();
    v.locCourseArray->setLabel("antenna course");
    into(v.locCourseArray, {v.locLst});
    v.locClearanceArray->setLabel("Ant Clearance");
    into(v.locClearanceArray, {v.locLst});
    ::testing::internal::CaptureStdout();
    v.gsArray = WOAntennaGS::New({0, 0, 0}, {0, 0, 0}, 15.24f);
    (void)::testing::internal::GetCapturedStdout();
    into(v.gsArray, {v.gsLst});
    EXPECT_TRUE(waitForModels(v, *v.gsArray));
    ::testing::internal::CaptureStdout();
    v.vorAntenna = WOAntennaVOR::New(50);
    (void)::testing::internal::GetCapturedStdout();
    v.vorAntenna->setLabel("VOR");
    into(v.vorAntenna, {v.vorLst});
    EXPECT_TRUE(waitForModels(v, *v.vorAntenna));
    v.dmeAntenna = WOAntennaDME::New(5.92836f);
    v.dmeAntenna->setLabel("DME Antenna");
    into(v.dmeAntenna, {v.dmePLst, v.dmeNLst});
    v.worldGrid = into(labelled("World Grid"), allTypes);
    v.editorAxes = WOAxes::New(Vector(1000, 1000, 1000), 2);
    v.editorAxes->setLabel("Editor Axes");
    into(v.editorAxes, {v.editorLst});
    v.editorGrid = into(labelled("Editor Grid"), {v.editorLst});
    v.editorGrid->isVisible = false;
    v.motionOperator = WOOperatorMotionSpecifierTimeConstrained::New(nullptr, nullptr, 5000);
    into(v.motionOperator, {});
}

// The application view with a hook after each frame's world update, where the window shows a whole
// frame (a hook inside the drawing could see half of one).
class FramedVuTovk : public GLViewVuTovk
{
public:
    static std::unique_ptr<FramedVuTovk> New(const std::vector<std::string>& args)
    {
        auto view = std::unique_ptr<FramedVuTovk>(new FramedVuTovk(args));
        view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
        view->onCreate();
        return view;
    }
    void updateWorld() override
    {
        GLViewVuTovk::updateWorld();
        ++frames;
        if (onFrame)
            onFrame(*this);
    }
    int frames = 0;
    std::function<void(FramedVuTovk&)> onFrame;

private:
    explicit FramedVuTovk(const std::vector<std::string>& args) : GLViewVuTovk(args) {}
};

// The view without the airport scene, in a window of the size on the GL path with the switches
// added, ready for screenshots; what start-up printed goes to `startUp`. Null when no window came up.
inline std::unique_ptr<FramedVuTovk> newBareScreenshotVuTovk(const std::string& glPath, int width, int height,
                                                             const std::vector<std::string>& switches,
                                                             std::string& startUp)
{
    keepMesaDriverLoaded();
    std::vector<std::string> args = {"varlo-test", "{sharedmultimediapath=" + engineDataPath() + "}",
                                     "{localmultimediapath=" + localMultimediaPath() + "}",
                                     "{NetServerListenPort=" + std::to_string(freeLoopbackPort()) + "}", "{vutovk=0}"};
    for (const std::string& a : screenshotViewArgs(glPath, width))
        if (!a.starts_with("{height="))
            args.push_back(a);
    args.push_back("{height=" + std::to_string(height) + "}");
    args.insert(args.end(), switches.begin(), switches.end());
    ::testing::internal::CaptureStdout();
    auto view = FramedVuTovk::New(args);
    startUp = ::testing::internal::GetCapturedStdout();
    if (!ManagerWindowing::windowExists() || !prepareWindowForScreenshots(ManagerWindowing::getWindow()))
    {
        ::testing::internal::CaptureStdout();
        view.reset();
        (void)::testing::internal::GetCapturedStdout();
    }
    return view;
}

// Runs the view's frames until its hook shuts it down, then deletes it; returns what both printed.
inline std::string runAndDelete(std::unique_ptr<FramedVuTovk>& view)
{
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    view->onFrame = nullptr;
    view.reset();
    return ::testing::internal::GetCapturedStdout();
}

// The full airport scene in a square window of the size on the GL path, ready for screenshots.
inline std::vector<std::string> sceneScreenshotArgs(const std::string& glPath, int size)
{
    keepMesaDriverLoaded();
    std::vector<std::string> args = {"varlo-test", "{sharedmultimediapath=" + engineDataPath() + "}",
                                     "{localmultimediapath=" + localMultimediaPath() + "}",
                                     "{NetServerListenPort=" + std::to_string(freeLoopbackPort()) + "}",
                                     "{vutovk=1}"};
    for (const std::string& a : screenshotViewArgs(glPath, size))
        args.push_back(a);
    return args;
}

} // namespace Kelm::test
