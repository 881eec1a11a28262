/*
 * Parses a format text into attributes with byte offsets, collects vertices and rebased indices on
 * the CPU, and draws them with the current shader program. pushBack and clear touch only the CPU
 * copies and mark them changed. render creates the vertex array on first use and uploads both
 * buffers when changed. It then binds each attribute by name to the program's location and draws.
 * GL names are made lazily in render, so constructing and filling a buffer makes no GL call, and
 * the destructor deletes them only while the window still exists.
 */
#include "gui/TextVertexBuffer.h"

#include "core/KelmUtils.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerShader.h"

#include <stdexcept>

namespace Kelm
{

namespace
{

TextVertexBuffer::Attribute parseAttribute(const std::string& text, std::size_t offset)
{
    // The count is one character, so a two-digit count such as 12f fails the size check of colon +
    // 3; "VertexTexCoord:2f" at offset 12 gives {"VertexTexCoord", 2, 12}.
    const auto colon = text.find(':');
    // name, ':', one digit 1..4, 'f'
    if (colon == std::string::npos || colon == 0 || text.size() != colon + 3 || text[colon + 1] < '1' ||
        text[colon + 1] > '4' || text[colon + 2] != 'f')
        throw std::invalid_argument("vertex attribute '" + text + "' is not name:<1..4>f");
    return {text.substr(0, colon), text[colon + 1] - '0', offset};
}

} // namespace

TextVertexBuffer::TextVertexBuffer(const std::string& format)
{
    for (const std::string& piece : split(format, ","))
    {
        // Each offset is the byte size of all earlier attributes: 3f then 2f gives offsets 0 and
        // 12 and a vertexSize of 5.
        attributes.push_back(parseAttribute(piece, vertexSize * sizeof(float)));
        vertexSize += static_cast<std::size_t>(attributes.back().count);
    }
    if (attributes.empty())
        throw std::invalid_argument("vertex format '" + format + "' has no attribute");
}

TextVertexBuffer::~TextVertexBuffer()
{
    // Once the context is gone its names mean nothing, and no GL call may follow.
    const bool holdsGLObjects = vertexArray != 0 || vertexBuffer != 0 || indexBuffer != 0;
    if (!holdsGLObjects || !ManagerWindowing::windowExists())
        return;
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer != 0)
        glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer != 0)
        glDeleteBuffers(1, &indexBuffer);
}

void TextVertexBuffer::pushBack(std::span<const float> newVertices, std::span<const std::uint32_t> newIndices)
{
    // Checked before any insert, so a refused call leaves both vectors as they were.
    if (newVertices.size() % vertexSize != 0)
        throw std::invalid_argument("vertex data is not a whole number of vertices");
    // Indices are rebased by the vertices already held: after one quad of 4 vertices, the next
    // quad's index 0 becomes 4.
    const auto first = static_cast<std::uint32_t>(getVertexCount());
    vertices.insert(vertices.end(), newVertices.begin(), newVertices.end());
    for (const std::uint32_t index : newIndices)
        indices.push_back(first + index);
    changed = true;
}

void TextVertexBuffer::clear()
{
    vertices.clear();
    indices.clear();
    changed = true;
}

void TextVertexBuffer::upload()
{
    if (vertexBuffer == 0)
        glGenBuffers(1, &vertexBuffer);
    if (indexBuffer == 0)
        glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_DYNAMIC_DRAW);
    changed = false;
}

void TextVertexBuffer::bindAttributes(GLuint program) const
{
    const auto stride = static_cast<GLsizei>(vertexSize * sizeof(float));
    for (const Attribute& attribute : attributes)
    {
        // An attribute the program does not use has location -1 and is skipped rather than
        // failing.
        const GLint location = glGetAttribLocation(program, attribute.name.c_str());
        if (location < 0)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), attribute.count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

void TextVertexBuffer::render(GLenum mode)
{
    // The program the caller bound: after an unbind the context may still hold the last one.
    const GLuint program = ManagerShader::getCurrentProgram();
    // Without a bound program or any index, nothing is drawn and no GL object is made.
    if (program == 0 || indices.empty())
        return;
    // A core context draws nothing without a vertex array object.
    if (vertexArray == 0)
        glGenVertexArrays(1, &vertexArray);
    // Bound before upload, so the element buffer binding made in upload is recorded in this vertex
    // array.
    glBindVertexArray(vertexArray);
    if (changed)
        upload();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    bindAttributes(program);
    glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace Kelm
