/*
 * Keeps a CPU copy of the camera block and mirrors it into a GL uniform buffer. The setters write
 * into the copy at fixed offsets, and upload sends the whole copy at once, so nothing reaches the
 * GPU before upload.
 */
#include "gl/CameraTransformsBlock.h"

#include "core/ManagerWindowing.h"
#include "gl/ManagerShader.h"

#include <algorithm>
#include <cstring>

namespace Kelm
{

// The copy is at least layoutSize bytes, so every setter's write stays in range even when the
// program reports a smaller block. It starts zeroed, so the mode field reads ordinary.
CameraTransformsBlock::CameraTransformsBlock(std::size_t byteSize) : data(std::max(byteSize, layoutSize), 0)
{
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Binding at creation lets programs see the buffer before the first upload.
    glBindBufferBase(GL_UNIFORM_BUFFER, bindingIndex, buffer);
}

CameraTransformsBlock::~CameraTransformsBlock()
{
    // After the context is gone its names mean nothing, and no GL call may follow.
    if (buffer != 0 && ManagerWindowing::windowExists())
        glDeleteBuffers(1, &buffer);
}

void CameraTransformsBlock::write(std::size_t offset, const void* bytes, std::size_t count)
{
    std::memcpy(data.data() + offset, bytes, count);
}

void CameraTransformsBlock::setView(const Mat4& view) { write(viewOffset, view.data(), 64); }
void CameraTransformsBlock::setProjection(const Mat4& projection) { write(projectionOffset, projection.data(), 64); }
void CameraTransformsBlock::setShadowMatrix(const Mat4& shadow) { write(shadowMatrixOffset, shadow.data(), 64); }

void CameraTransformsBlock::setShadowMode(ShadowMode mode)
{
    // The mode is stored as a 4-byte int. Separately, the shader manager is told the shadow map is
    // in use only for afterShadowPass.
    const std::int32_t value = mode;
    write(shadowModeOffset, &value, sizeof value);
    ManagerShader::setShadowMapInUse(mode == afterShadowPass);
}

void CameraTransformsBlock::upload() const
{
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    // Rebinding the base on each upload puts this buffer back on its binding point.
    glBindBufferBase(GL_UNIFORM_BUFFER, bindingIndex, buffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(data.size()), data.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

} // namespace Kelm
