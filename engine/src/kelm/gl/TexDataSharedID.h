#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kelm
{

// The texture cache's key: one entry per file and load settings. The pixel format and type of a
// request are not part of it.
struct TexDataSharedID
{
    std::string fileName;
    bool mipmap = true;
    GLenum target = GL_TEXTURE_2D;
    GLint internalFormat = GL_RGBA;
    GLuint resizeWidth = 0;
    GLuint resizeHeight = 0;

    bool operator==(const TexDataSharedID&) const = default;
};

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a64(std::string_view bytes);

struct TexDataSharedIDHash
{
    std::size_t operator()(const TexDataSharedID& id) const noexcept;
};

} // namespace Kelm
