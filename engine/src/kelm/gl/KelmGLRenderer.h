#pragma once

#include "gl/KelmGLRendererBase.h"

namespace Kelm
{

// The engine's renderer: one camera, one world container, one frame per call.
class KelmGLRenderer : public KelmGLRendererBase
{
public:
    static KelmGLRenderer* New();
    ~KelmGLRenderer() override;

    void render(Camera* cam, WorldContainer* wList) override;
    void renderMono(Camera* cam, WorldContainer* wList) override;
    void renderScene(Camera* cam, WorldContainer* wList, bool clear) override;
    void pickAt(Camera* cam, WorldContainer* wList, SelectionQueryResult& result, int x, int y) override;

protected:
    KelmGLRenderer() = default;
};

} // namespace Kelm
