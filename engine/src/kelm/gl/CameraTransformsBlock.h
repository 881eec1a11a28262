#pragma once

#include "math/Mat4T.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

// The "CameraTransforms" uniform block (binding 0) that every shader program reads: the current camera's
// view at byte 0, its projection at 64, the shadow matrix at 128 and the shadow mode (an int) at 192.
class CameraTransformsBlock
{
public:
    static constexpr std::size_t viewOffset = 0;
    static constexpr std::size_t projectionOffset = 64;
    static constexpr std::size_t shadowMatrixOffset = 128;
    static constexpr std::size_t shadowModeOffset = 192;
    // The members' extent; a program may report a larger block (std140 rounds it up), and the buffer
    // takes the larger size so that a draw never reads beyond it.
    static constexpr std::size_t layoutSize = 196;

    // 0 ordinary camera, 1 drawing the depth pass from the light, 2 ordinary drawing after a shadow pass.
    enum ShadowMode : std::int32_t
    {
        ordinary = 0,
        depthPass = 1,
        afterShadowPass = 2
    };

    explicit CameraTransformsBlock(std::size_t byteSize);
    ~CameraTransformsBlock();
    CameraTransformsBlock(const CameraTransformsBlock&) = delete;
    CameraTransformsBlock& operator=(const CameraTransformsBlock&) = delete;

    void setView(const Mat4& view);
    void setProjection(const Mat4& projection);
    void setShadowMatrix(const Mat4& shadow);
    void setShadowMode(ShadowMode mode);
    // Sends the whole block in one call and leaves the buffer on its binding point.
    void upload() const;

    const std::string& getName() const { return name; }
    GLuint getBindingIndex() const { return bindingIndex; }
    GLuint getBuffer() const { return buffer; }
    const std::vector<std::uint8_t>& getData() const { return data; }

private:
    void write(std::size_t offset, const void* bytes, std::size_t count);

    std::string name = "CameraTransforms";
    GLuint bindingIndex = 0;
    GLuint buffer = 0;
    std::vector<std::uint8_t> data;
};

} // namespace Kelm
