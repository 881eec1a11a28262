/*
 * Owns one GL texture name together with its file, size and format details. Whenever the name is
 * set, it is tagged with the windowing manager's context serial, so the destructor deletes it only
 * in the context that created it. When a data has no name of its own, getGLTex hands out the name
 * of a borrowed substitute instead.
 */
#include "gl/TexDataShared.h"

#include "core/ManagerWindowing.h"

#include <fmt/core.h>

namespace Kelm
{

TexDataShared::TexDataShared(const std::string& name) : fileName(name) {}

TexDataShared::TexDataShared(const std::string& name, int w, int h, bool mipmapped, GLint internalFmt, GLenum fmt,
                             GLenum pixelType)
    : fileName(name), width(w), height(h), isMipmapped(mipmapped), internalFormat(internalFmt), format(fmt),
      type(pixelType)
{
}

// A wrapped name counts as already loaded.
TexDataShared::TexDataShared(GLuint name) : isLoaded(true) { setGLTex(name); }

TexDataShared::~TexDataShared()
{
    // After its context is gone the name means nothing, and in a later context it may name another
    // texture.
    if (glTex != 0 && ManagerWindowing::windowExists() && contextSerial == ManagerWindowing::getContextSerial())
        glDeleteTextures(1, &glTex);
    glTex = 0;
}

void TexDataShared::setGLTex(GLuint name)
{
    glTex = name;
    // Because the tag is the serial current at this moment, a name set before a context reset is
    // left alone by the destructor afterwards.
    contextSerial = ManagerWindowing::getContextSerial();
}

GLuint TexDataShared::getGLTex() const
{
    // A substitute can itself borrow, so the lookup follows the chain until it reaches a non-zero
    // name or its end.
    if (glTex != 0 || substitute == nullptr)
        return glTex;
    return substitute->getGLTex();
}

std::string TexDataShared::toString() const
{
    return fmt::format("TexDataShared Info...\n"
                       "   FileName :'{:s}'...\n"
                       "   GLuint   :'{:d}'\n"
                       "   Width    : {:d}\n"
                       "   Height   : {:d}\n"
                       "   Is Mipmapped?: {:d}\n"
                       "   Done Loading?: {:d}\n"
                       "   Dimensionality: {:d}\n"
                       "   OpenGL internalFormat: {:d}\n"
                       "   OpenGL raw format: {:d}\n"
                       "   OpenGL raw type: {:d}\n",
                       fileName, getGLTex(), width, height, isMipmapped ? 1 : 0, isLoaded ? 1 : 0, dimensionality,
                       internalFormat, format, type);
}

} // namespace Kelm
