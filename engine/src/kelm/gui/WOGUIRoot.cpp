/*
 * The GUI's scene root. It owns an orthographic camera over the unit square and at most one ImGui
 * object, and each frame hands drawing to that object. From GL 3.2 up, render passes its own
 * camera to the GUI. Below that, it sets the fixed-function projection and modelview matrices,
 * optionally from a caller's matrix and translation, draws the GUI, then restores both stacks. The
 * camera passed to render is not used.
 */
#include "gui/WOGUIRoot.h"

#include "camera/CameraStandardEZNav.h"
#include "core/KelmUtils.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gui/WOImGuiAbstract.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

WOGUIRoot* WOGUIRoot::New()
{
    std::cout << "Creating GUI Root\n";
    auto* root = new WOGUIRoot();
    root->onCreate();
    std::cout << "GUI Root created\n";
    return root;
}

// The camera sees x and y from 0 to 1 and depth from -1 to 1.
WOGUIRoot::WOGUIRoot() : camera(std::make_unique<CameraStandardEZNav>(nullptr, nullptr))
{
    renderOrderClass = 4;
    setParentWO(nullptr);
    camera->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    camera->setCameraOrthographicFrustum(0, 1, 0, 1, -1, 1);
    camera->setPosition(0, 0, 0);
}

WOGUIRoot::~WOGUIRoot()
{
    // The GUI object is released before the camera it is rendered with.
    gui.reset();
    camera.reset();
}

void WOGUIRoot::onCreate()
{
    // A model that draws nothing: the root only hands the frame to its GUI object.
    WO::onCreate();
    setLabel("WOGuiRoot");
}

void WOGUIRoot::setWOImGui(WOImGuiAbstract* newGui)
{
    // A second GUI object aborts the process after printing why, so the first one is never
    // replaced.
    if (gui != nullptr)
    {
        fmt::print("ERROR: {:s}: ERROR: Much like,\n"
                   "\"The Highlander\", there can be only one WOImGui instance per module...\n"
                   "   WOImGuiAbstract::onCreate sets up ImGui's context; a second set-up breaks ImGui's input.\n"
                   "   More widgets go into the one GUI through WOImGui->subscribe_drawImGuiWidget(...).\n"
                   "   Several instances are not planned...\n",
                   sourceLocationToString());
        std::fflush(stdout);
        std::abort();
    }
    // The GUI object is deleted through its IFace base when its last shared owner lets go.
    gui = std::shared_ptr<WOImGuiAbstract>(newGui, [](WOImGuiAbstract* g) { delete static_cast<IFace*>(g); });
}

void WOGUIRoot::onResize(int width, int height)
{
    if (gui != nullptr)
        gui->onResize(width, height);
}

void WOGUIRoot::setProjectionMatrix(bool use, const Mat4* matrix)
{
    useProjection = use;
    // A null matrix stores identity. The stored matrix is only used while use is true.
    projection = matrix != nullptr ? *matrix : Mat4();
}

void WOGUIRoot::setTranslation(bool use, const Vector& newTranslation)
{
    useTranslation = use;
    translation = newTranslation;
}

void WOGUIRoot::render(const Camera&)
{
    if (!isVisible)
        return;
    glClearColor(0, 0, 0, 0);
    camera->updateCameraMatrices();
    // Without a caller's projection, the view matrix is reset to identity, so GUI coordinates pass
    // straight into the orthographic projection.
    if (!useProjection)
    {
        camera->updateCameraMatrices();
        camera->setCameraViewMatrix(Mat4());
    }
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        // GL errors left by earlier drawing are reported before the GUI draws.
        printOpenGLErrors(0, nullptr, glErrorLocation());
        if (gui != nullptr)
            gui->render(*camera);
        return;
    }
    renderFixedFunction();
}

void WOGUIRoot::renderFixedFunction()
{
    glMatrixMode(GL_PROJECTION);
    // Both matrix stacks are pushed here and popped at the end, so the scene's matrices are
    // restored after the GUI.
    glPushMatrix();
    glLoadIdentity();
    if (useProjection)
        glMultMatrixf(projection.data());
    else
        glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (useTranslation)
        glTranslatef(translation.x, translation.y, translation.z);
    if (gui != nullptr)
        gui->render(*camera);
    // After the GUI draws, lighting is switched on and stencil testing off before the stacks are
    // restored.
    glEnable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace Kelm
