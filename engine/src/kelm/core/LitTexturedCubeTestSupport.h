#pragma once

// A world object for drawing tests and the renderer benchmark: a cube of edge 2 drawn through a skin
// with its texture, the lit default program on the shader path and the material with the texture on
// the fixed-function path.

#include "gl/ManagerOpenGLState.h"
#include "gl/Tex.h"
#include "gl/kelmColor4f.h"
#include "math/Mat4T.h"
#include "model/IndexedGeometryRectangularPrism.h"
#include "model/ModelMeshSkin.h"
#include "scene/WO.h"

#include <GL/glew.h>

#include <memory>

namespace Kelm::test
{

class LitTexturedCube : public WO
{
public:
    LitTexturedCube(const Vector& at, const Tex& tex)
        : geometry(IndexedGeometryRectangularPrism::New({2, 2, 2}, true, true)), skin(tex),
          model({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1})
    {
        useFrustumCulling = false;
        skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
        // Diffuse only, so that the two paths' ambient defaults stay out of the picture.
        skin.setUseColorAsMaterial(false);
        skin.setAmbient(kelmColor4f(0.0f, 0, 0, 1));
        skin.setDiffuse(kelmColor4f(1.0f, 1, 1, 1));
        skin.setSpecular(kelmColor4f(0.0f, 0, 0, 1));
    }
    void render(const Camera& cam) override
    {
        const bool fixedFunction = !ManagerOpenGLState::isGL32OrGreater();
        if (fixedFunction)
        {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(model.data());
        }
        // Not turned: the normals go to eye space by the view alone.
        const ModelMeshSkin::RenderParams params{model, cam.getCameraViewMatrix(), cam};
        skin.bind(&params);
        geometry->render();
        skin.unbind();
        if (fixedFunction)
            glPopMatrix();
    }

private:
    std::unique_ptr<IndexedGeometryRectangularPrism> geometry;
    ModelMeshSkin skin;
    Mat4 model;
};

} // namespace Kelm::test
