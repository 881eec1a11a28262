/*
 * Builds the per-vertex-colour variant of the lit default from its own fragment file, and clones
 * it so that copies draw through the source's shared twins.
 */
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"

namespace Kelm
{

GLSLShaderDefaultGL32PerVertexColor* GLSLShaderDefaultGL32PerVertexColor::New()
{
    GLSLShaderDataShared* shared = loadProgram("shaders/defaultGL32PerVertexColor.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultGL32PerVertexColor(shared);
}

GLSLShaderDefaultGL32PerVertexColor::~GLSLShaderDefaultGL32PerVertexColor() = default;

GLSLShaderDefaultGL32PerVertexColor* GLSLShaderDefaultGL32PerVertexColor::clone() const
{
    return cloneSharingTwins(*this);
}

} // namespace Kelm
