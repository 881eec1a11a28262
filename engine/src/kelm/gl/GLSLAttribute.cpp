/*
 * Builds an attribute whose location GL looks up by name in the owner's program at construction;
 * clone copies that stored location and asks GL nothing.
 */
#include "gl/GLSLAttribute.h"

#include "gl/GLSLShader.h"

namespace Kelm
{

GLSLAttribute::GLSLAttribute(std::string attributeName, int typeCode, GLSLShader* ownerShader)
    : name(std::move(attributeName)), owner(ownerShader), type(typeCode)
{
    // GL gives -1 when the name is not an active attribute of the linked program.
    location = glGetAttribLocation(owner->getShaderHandle(), name.c_str());
}

GLSLAttribute::~GLSLAttribute() = default;

GLSLAttribute* GLSLAttribute::clone() const { return new GLSLAttribute(*this); }

} // namespace Kelm
