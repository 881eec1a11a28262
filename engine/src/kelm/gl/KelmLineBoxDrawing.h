#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace Kelm
{

// Line pairs from client arrays on the fixed-function path, in the current GL matrices, with
// texturing, fog and lighting switched off: three float positions and colourChannels colour bytes per
// vertex, both at the given stride.
void drawLinePairsFromClientArrays(const float* positions, const std::uint8_t* colours, GLint colourChannels,
                                   GLsizei stride, const std::vector<std::uint8_t>& indices);

// Deletes a vertex array and its two buffers and zeroes the names. Names from a context that is gone
// mean nothing: nothing is deleted without one.
void releaseVertexArrayAndBuffers(GLuint& vao, GLuint& vbo, GLuint& ibo);

} // namespace Kelm
