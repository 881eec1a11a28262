#include "gl/KelmGLRenderer.h"

#include "camera/Camera.h"
#include "gl/KelmOpenGLErrors.h"
#include "core/ManagerWindowing.h"
#include "scene/SelectionQueryResult.h"
#include "scene/WorldContainer.h"

#include <GL/glew.h>
#include <SDL.h>

namespace Kelm
{

KelmGLRenderer* KelmGLRenderer::New()
{
    auto* renderer = new KelmGLRenderer();
    renderer->init();
    return renderer;
}

KelmGLRenderer::~KelmGLRenderer() = default;

void KelmGLRenderer::render(Camera* cam, WorldContainer* wList)
{
    printOpenGLErrors(808080, nullptr, glErrorLocation());
    renderMono(cam, wList);
    SDL_GL_SwapWindow(ManagerWindowing::getWindow());
}

void KelmGLRenderer::renderMono(Camera* cam, WorldContainer* wList)
{
    if (cam != nullptr)
    {
        // The camera steers itself once per drawn frame, then its matrices follow its pose.
        cam->update();
        cam->updateFrustum();
        cam->updateProjectionMatrix();
        cam->updateViewMatrix();
        const CameraViewport& vp = cam->getCameraViewport();
        glViewport(vp.x, vp.y, static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    }
    printOpenGLErrors(70, nullptr, glErrorLocation());
    renderScene(cam, wList, true);
}

void KelmGLRenderer::renderScene(Camera* cam, WorldContainer* wList, bool clear)
{
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam == nullptr || wList == nullptr)
        return;
    wList->updateRenderOrder(*cam);
    wList->renderWOs(*cam);
    wList->renderGUI(*cam);
}

// Nothing can be hit until objects draw themselves; the result keeps the pixel asked about.
void KelmGLRenderer::pickAt(Camera*, WorldContainer*, SelectionQueryResult& result, int x, int y)
{
    result.pixelX = static_cast<std::uint32_t>(x);
    result.pixelY = static_cast<std::uint32_t>(y);
}

} // namespace Kelm
