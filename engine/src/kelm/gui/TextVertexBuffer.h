#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Kelm
{

// Interleaved float vertices and 32-bit indices for text quads, described by a format text such as
// "VertexPosition:3f,VertexTexCoord:2f,VertexColor:4f": each attribute a name, a count and the type
// letter f. Drawing feeds each attribute to the current program's attribute of that name.
class TextVertexBuffer
{
public:
    struct Attribute
    {
        std::string name;
        int count = 0;
        std::size_t offset = 0; // bytes from the vertex start
    };

    // A format that is not a comma-separated list of name:<1..4>f throws std::invalid_argument.
    explicit TextVertexBuffer(const std::string& format);
    ~TextVertexBuffer();

    TextVertexBuffer(const TextVertexBuffer&) = delete;
    TextVertexBuffer& operator=(const TextVertexBuffer&) = delete;

    const std::vector<Attribute>& getAttributes() const { return attributes; }
    // Floats per vertex.
    std::size_t getVertexSize() const { return vertexSize; }

    // Appends whole vertices and indices counted from the first of them. Floats that do not make a
    // whole vertex throw std::invalid_argument.
    void pushBack(std::span<const float> newVertices, std::span<const std::uint32_t> newIndices);
    void clear();

    std::size_t getVertexCount() const { return vertices.size() / vertexSize; }
    const std::vector<float>& getVertices() const { return vertices; }
    const std::vector<std::uint32_t>& getIndices() const { return indices; }

    // Draws every index with the current program, uploading what changed since the last draw.
    void render(GLenum mode);

private:
    void upload();
    void bindAttributes(GLuint program) const;

    std::vector<Attribute> attributes;
    std::size_t vertexSize = 0;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    bool changed = true;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

} // namespace Kelm
