/*
 * Builds the diffuse-colour-only variant of the lit default from its own fragment file; a clone
 * shares the source's twins rather than starting its own.
 */
#include "gl/GLSLShaderDefaultGL32SingleColor.h"

namespace Kelm
{

GLSLShaderDefaultGL32SingleColor* GLSLShaderDefaultGL32SingleColor::New()
{
    GLSLShaderDataShared* shared = loadProgram("shaders/defaultGL32SingleColor.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultGL32SingleColor(shared);
}

GLSLShaderDefaultGL32SingleColor::~GLSLShaderDefaultGL32SingleColor() = default;

GLSLShaderDefaultGL32SingleColor* GLSLShaderDefaultGL32SingleColor::clone() const { return cloneSharingTwins(*this); }

} // namespace Kelm
