/*
 * Builds the line program for indexed geometry and sets its single matrix in one of two ways:
 * directly, or formed from a camera and a model matrix. Both binds end in the same matrix upload.
 */
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"

#include "camera/Camera.h"

namespace Kelm
{

GLSLShaderDefaultIndexedGeometryLinesGL32* GLSLShaderDefaultIndexedGeometryLinesGL32::New()
{
    GLSLShaderDataShared* shared =
        loadDefaultProgram("shaders/IndexedGeometryGL_LINES.vert", "shaders/IndexedGeometryGL_LINES.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultIndexedGeometryLinesGL32(shared);
}

GLSLShaderDefaultIndexedGeometryLinesGL32::GLSLShaderDefaultIndexedGeometryLinesGL32(GLSLShaderDataShared* shared)
    : GLSLShader(shared)
{
    // setMVPMatrix reaches this matrix as uniform 0, so it must stay the first uniform added.
    addPositionColorInputs("MVPMatrix");
}

GLSLShaderDefaultIndexedGeometryLinesGL32::~GLSLShaderDefaultIndexedGeometryLinesGL32() = default;

GLSLShaderDefaultIndexedGeometryLinesGL32* GLSLShaderDefaultIndexedGeometryLinesGL32::clone() const
{
    return cloneOf(*this);
}

void GLSLShaderDefaultIndexedGeometryLinesGL32::bind(const Mat4& mvp) { bindWithMVP(mvp); }

void GLSLShaderDefaultIndexedGeometryLinesGL32::setMVPMatrix(const Mat4& mvp) { getUniform(0).setValue(mvp.data()); }
void GLSLShaderDefaultIndexedGeometryLinesGL32::bind(const Mat4& modelMatrix, const Mat4&, const Camera& cam,
                                                     const ModelMeshSkin&)
{
    // Projection times view times model, so the model transform is applied to each vertex first;
    // the normal matrix and the skin are ignored.
    bindWithMVP((cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * modelMatrix);
}

} // namespace Kelm
