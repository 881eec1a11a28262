#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Kelm
{

// One OpenGL texture object and what is known about it; always held through a std::shared_ptr,
// and the GL texture goes with the last holder.
class TexDataShared
{
public:
    explicit TexDataShared(const std::string& fileName);
    TexDataShared(const std::string& fileName, int width, int height, bool isMipmapped, GLint internalFormat,
                  GLenum format, GLenum type);
    // Wraps an existing GL texture of the current context, which this data then owns.
    explicit TexDataShared(GLuint glTex);
    ~TexDataShared();

    TexDataShared(const TexDataShared&) = delete;
    TexDataShared& operator=(const TexDataShared&) = delete;

    void setFileName(const std::string& name) { fileName = name; }
    // A name of the current context; the old name is not deleted.
    void setGLTex(GLuint name);
    void setWidthHeight(int w, int h)
    {
        width = w;
        height = h;
    }

    // The name to bind: its own texture, else the texture it borrows after a failed load.
    GLuint getGLTex() const;
    // Draw with another data's texture (not owned) while this one has none of its own.
    void borrowTextureOf(std::shared_ptr<TexDataShared> other) { substitute = std::move(other); }

    std::string toString() const;

    bool isLoaded = false;
    std::string fileName;
    GLuint glTex = 0;
    int width = 0;
    int height = 0;
    bool isMipmapped = true;
    GLenum dimensionality = GL_TEXTURE_2D;
    // False once the loader resized the image.
    bool isNativeSize = true;
    GLint internalFormat = GL_RGBA;
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;

private:
    std::shared_ptr<TexDataShared> substitute;
    // The context the name belongs to: in another one the same number may name another texture.
    std::uint64_t contextSerial = 0;
};

} // namespace Kelm
