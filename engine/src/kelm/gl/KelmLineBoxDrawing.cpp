/*
 * Draws line segments from client-side arrays on the fixed-function path, and deletes a vertex
 * array with its vertex and index buffers; the two functions share no state.
 */
#include "gl/KelmLineBoxDrawing.h"

#include "core/ManagerWindowing.h"

namespace Kelm
{

void drawLinePairsFromClientArrays(const float* positions, const std::uint8_t* colours, GLint colourChannels,
                                   GLsizei stride, const std::vector<std::uint8_t>& indices)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, positions);
    glColorPointer(colourChannels, GL_UNSIGNED_BYTE, stride, colours);
    // Byte indices can reach at most 256 vertices, and each consecutive pair of indices makes one
    // segment.
    glDrawElements(GL_LINES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_BYTE, indices.data());
    // Only the client array states are undone here; texturing, fog and lighting stay disabled on
    // return.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void releaseVertexArrayAndBuffers(GLuint& vao, GLuint& vbo, GLuint& ibo)
{
    if (ManagerWindowing::windowExists())
    {
        if (vao != 0)
            glDeleteVertexArrays(1, &vao);
        for (GLuint* buffer : {&vbo, &ibo})
            if (*buffer != 0)
                glDeleteBuffers(1, buffer);
    }
    vao = vbo = ibo = 0;
}

} // namespace Kelm
