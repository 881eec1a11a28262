/*
 * Keeps a sky box centred on the camera. Creation stores where the view's camera pointer lives.
 * Each update reads the camera through that place and moves the model there. When the up axis has
 * changed, the update also rebuilds the display matrix from that axis.
 */
#include "scene/WOSkyBox.h"

#include "camera/Camera.h"
#include "gl/ManagerOpenGLState.h"
#include "model/MGLSkyBox.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace Kelm
{

WOSkyBox* WOSkyBox::New(const std::string& texturePath, Camera** camera)
{
    auto* box = new WOSkyBox();
    // A corner at (s, s, s) is s·√3 from the centre, so a far plane of 1000 gives s ≈ 577.4.
    box->onCreate(texturePath, camera, ManagerOpenGLState::getFarPlane() / std::sqrt(3.0f));
    return box;
}

WOSkyBox::WOSkyBox()
{
    useFrustumCulling = false;
    renderOrderClass = 1;
    setLabel("Skybox");
}

void WOSkyBox::onCreate(const std::string& texturePath, Camera** cameraPlace, float size)
{
    camera = cameraPlace;
    setModel(new MGLSkyBox(this, texturePath, cameraPlace, size));
    renderOrderClass = 1;
    useFrustumCulling = false;
    setLabel("Skybox");
}

void WOSkyBox::onCreate(const std::vector<std::string>& texturePaths, Camera** cameraPlace, float size)
{
    camera = cameraPlace;
    setModel(new MGLSkyBox(this, texturePaths, cameraPlace, size));
    renderOrderClass = 1;
    useFrustumCulling = false;
    // Recording the axis here means the first update keeps the display matrix unless the camera's
    // axis has moved since creation.
    upAxis = (*cameraPlace)->getCameraAxisOfHorizontalRotationViaMouseMotion();
    setLabel("Skybox");
}

void WOSkyBox::onKeyDown(const SDL_KeyboardEvent& key)
{
    switch (key.keysym.sym)
    {
    case SDLK_RIGHT:
    case SDLK_UP:
        getModel()->useNextSkin(0);
        break;
    case SDLK_LEFT:
    case SDLK_DOWN:
        getModel()->usePreviousSkin(0);
        break;
    default:
        break;
    }
}

// Key releases are ignored, without the printing that WO does on them.
void WOSkyBox::onKeyUp(const SDL_KeyboardEvent&) {}

void WOSkyBox::onUpdateWO()
{
    const Camera& cam = **camera;
    getModel()->setPosition(cam.getPosition());
    const Vector a = cam.getCameraAxisOfHorizontalRotationViaMouseMotion();
    if (std::fabs(a.x - upAxis.x) < 0.001f && std::fabs(a.y - upAxis.y) < 0.001f && std::fabs(a.z - upAxis.z) < 0.001f)
        return;
    upAxis = a;
    // For an up axis (0, 1, 0) the side is (0, 0, -1) and the first column is (1, 0, 0).
    const Vector side = a.crossProduct(Vector(1, 0, 0)).getNormalized();
    const Vector columns[3] = {side.crossProduct(a), side, a};
    Mat4 m;
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            m.at(c, r) = columns[c][r];
    getModel()->setDisplayMatrix(m);
}

} // namespace Kelm
