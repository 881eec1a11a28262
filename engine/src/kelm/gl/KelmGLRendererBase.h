#pragma once

namespace Kelm
{

class Camera;
class WorldContainer;
struct SelectionQueryResult;

// The frame passes every renderer provides.
class KelmGLRendererBase
{
public:
    virtual ~KelmGLRendererBase();

    KelmGLRendererBase(const KelmGLRendererBase&) = delete;
    KelmGLRendererBase& operator=(const KelmGLRendererBase&) = delete;

    // Draws one frame with the camera and presents it.
    virtual void render(Camera* cam, WorldContainer* wList) = 0;
    virtual void renderMono(Camera* cam, WorldContainer* wList) = 0;
    virtual void renderScene(Camera* cam, WorldContainer* wList, bool clear) = 0;
    // Fills the result with what lies under pixel (x, y); the object stays null when nothing does.
    virtual void pickAt(Camera* cam, WorldContainer* wList, SelectionQueryResult& result, int x, int y) = 0;
    virtual void onWindowResized(int width, int height);
    virtual void init();

protected:
    KelmGLRendererBase() = default;
};

} // namespace Kelm
