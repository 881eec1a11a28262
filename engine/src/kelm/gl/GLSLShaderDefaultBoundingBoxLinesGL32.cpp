/*
 * Loads the default bounding-box line program and adds position, colour and the MVPMat uniform on
 * it; bind makes the program current and sets that matrix.
 */
#include "gl/GLSLShaderDefaultBoundingBoxLinesGL32.h"

namespace Kelm
{

GLSLShaderDefaultBoundingBoxLinesGL32* GLSLShaderDefaultBoundingBoxLinesGL32::New()
{
    GLSLShaderDataShared* shared =
        loadDefaultProgram("shaders/defaultBoundingBoxLinesGL32.vert", "shaders/defaultBoundingBoxLinesGL32.frag");
    // A program that fails to load gives no shader object.
    return shared == nullptr ? nullptr : new GLSLShaderDefaultBoundingBoxLinesGL32(shared);
}

GLSLShaderDefaultBoundingBoxLinesGL32::GLSLShaderDefaultBoundingBoxLinesGL32(GLSLShaderDataShared* shared)
    : GLSLShader(shared)
{
    // The constructor adds nothing before this, so MVPMat is uniform 0 as bindWithMVP needs.
    addPositionColorInputs("MVPMat");
}

GLSLShaderDefaultBoundingBoxLinesGL32::~GLSLShaderDefaultBoundingBoxLinesGL32() = default;

// cloneOf builds the copy through the Unfilled constructor, so the copy asks GL for no locations
// and takes clones of the source's uniform and attributes instead.
GLSLShaderDefaultBoundingBoxLinesGL32* GLSLShaderDefaultBoundingBoxLinesGL32::clone() const { return cloneOf(*this); }

void GLSLShaderDefaultBoundingBoxLinesGL32::bind(const Mat4& mvp) { bindWithMVP(mvp); }

} // namespace Kelm
