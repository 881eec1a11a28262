#include "model/IndexedGeometry.h"

#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <source_location>

namespace Kelm
{

namespace
{

[[noreturn]] void abortOnBaseCompositeList(const char* which,
                                           const std::source_location& caller = std::source_location::current())
{
    fmt::print("ERROR: {:s}:{:d}: {:s}(...) is being called on base IndexedGeometry class...\nThis implies that the "
               "actual subclassed IndexedGeometry has *not* overridden\nthis method specialized to its IG... This "
               "behavior is undefined, so I'll std::abort() here...\nEnsure that the IndexedGeometry being overrides "
               "{:s}()...\n\n",
               caller.file_name(), caller.line(), which, which);
    std::fflush(stdout);
    std::abort();
}

const void* offset0() { return nullptr; }

void deleteBuffer(GLuint& name)
{
    if (name != 0)
        glDeleteBuffers(1, &name);
    name = 0;
}

} // namespace

std::size_t indexTypeBytes(GLenum type)
{
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
}

GLenum widenIndexTypeFor(GLenum preferred, std::uint32_t largestIndex)
{
    if (preferred == GL_UNSIGNED_BYTE && largestIndex > 0xFF)
        preferred = GL_UNSIGNED_SHORT;
    if (preferred == GL_UNSIGNED_SHORT && largestIndex > 0xFFFF)
        preferred = GL_UNSIGNED_INT;
    return preferred;
}

IndexedGeometry::IndexedGeometry(bool texCoordsOn, bool normalsOn, bool colorsOn)
    : useTexCoords(texCoordsOn), useNormals(normalsOn), useColors(colorsOn)
{
}

IndexedGeometry::~IndexedGeometry()
{
    releaseGLObjects();
    numVertices = 0;
    numIndices = 0;
}

// Names from a context that is gone mean nothing: nothing is deleted without one.
void IndexedGeometry::releaseGLObjects()
{
    if (ManagerWindowing::windowExists())
    {
        deleteBuffer(colorVbo);
        deleteBuffer(normalVbo);
        deleteBuffer(texCoordVbo);
        deleteBuffer(vertexVbo);
        deleteBuffer(ibo);
        if (vao != 0)
            glDeleteVertexArrays(1, &vao);
    }
    colorVbo = normalVbo = texCoordVbo = vertexVbo = ibo = vao = 0;
    positionLocation = normalLocation = colorLocation = texCoordLocation = 0;
}

std::vector<Vector>& IndexedGeometry::getCompositeVertexList() { abortOnBaseCompositeList("getCompositeVertexList"); }

std::vector<std::uint32_t>& IndexedGeometry::getCompositeIndexList()
{
    abortOnBaseCompositeList("getCompositeIndexList");
}

void IndexedGeometry::setIndices(const std::vector<std::uint32_t>& values, GLenum preferredType)
{
    const std::uint32_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    indexType = widenIndexTypeFor(preferredType, largest);
    const std::size_t width = indexTypeBytes(indexType);
    indices.assign(values.size() * width, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (width == 1)
            indices[i] = static_cast<std::uint8_t>(values[i]);
        else if (width == 2)
        {
            const auto v = static_cast<std::uint16_t>(values[i]);
            std::memcpy(&indices[2 * i], &v, 2);
        }
        else
            std::memcpy(&indices[4 * i], &values[i], 4);
    }
    numIndices = static_cast<int>(values.size());
}

std::uint32_t IndexedGeometry::getIndex(std::size_t position) const
{
    const std::size_t width = indexTypeBytes(indexType);
    if ((position + 1) * width > indices.size())
        return 0;
    if (width == 1)
        return indices[position];
    if (width == 2)
    {
        std::uint16_t v = 0;
        std::memcpy(&v, indices.data() + 2 * position, 2);
        return v;
    }
    std::uint32_t v = 0;
    std::memcpy(&v, indices.data() + 4 * position, 4);
    return v;
}

std::size_t IndexedGeometry::getIndexBytes() const
{
    return static_cast<std::size_t>(numIndices) * indexTypeBytes(indexType);
}

void IndexedGeometry::setVertex(std::size_t i, const Vector& p)
{
    vertices[3 * i] = p.x;
    vertices[3 * i + 1] = p.y;
    vertices[3 * i + 2] = p.z;
}

void IndexedGeometry::setNormal(std::size_t i, const Vector& n)
{
    normals[3 * i] = n.x;
    normals[3 * i + 1] = n.y;
    normals[3 * i + 2] = n.z;
}

void IndexedGeometry::initGeometry()
{
    createVertices();
    createIndices();
    if (useColors)
        createColors();
    if (useNormals)
        createNormals();
    if (useTexCoords)
        createTexCoords();
    createVAO();
}

void IndexedGeometry::createVAO()
{
    if (!ManagerOpenGLState::isGL32OrGreater() || !ManagerWindowing::windowExists())
        return;
    const auto arrayBuffer = [](GLuint& name, const void* bytes, std::size_t count) {
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count), bytes, GL_STATIC_DRAW);
    };
    const auto vertexCount = static_cast<std::size_t>(numVertices);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    arrayBuffer(vertexVbo, vertices.data(), vertexCount * 12);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(getIndexBytes()), indices.data(), GL_STATIC_DRAW);
    if (useColors)
        arrayBuffer(colorVbo, colors.data(), vertexCount * 4);
    if (useNormals)
        arrayBuffer(normalVbo, normals.data(), vertexCount * 12);
    if (useTexCoords)
        arrayBuffer(texCoordVbo, texCoords.data(), vertexCount * 8);
    positionLocation = 0;
    normalLocation = 1;
    colorLocation = 3;
    texCoordLocation = 2;
    pointAttributes();
    glBindVertexArray(0);
}

void IndexedGeometry::pointAttributes()
{
    const auto point = [](GLint location, GLuint buffer, GLint components, GLenum type, GLboolean normalised) {
        if (location == -1)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), components, type, normalised, 0, offset0());
    };
    point(positionLocation, vertexVbo, 3, GL_FLOAT, GL_FALSE);
    if (useColors)
        point(colorLocation, colorVbo, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    if (useNormals)
        point(normalLocation, normalVbo, 3, GL_FLOAT, GL_FALSE);
    if (useTexCoords)
        point(texCoordLocation, texCoordVbo, 2, GL_FLOAT, GL_FALSE);
}

void IndexedGeometry::updateAttributeLocations()
{
    const GLuint program = ManagerShader::getCurrentProgram();
    positionLocation = glGetAttribLocation(program, "VertexPosition");
    normalLocation = glGetAttribLocation(program, "VertexNormal");
    texCoordLocation = glGetAttribLocation(program, "VertexTexCoord");
    colorLocation = glGetAttribLocation(program, "VertexColor");
    pointAttributes();
}

void IndexedGeometry::render()
{
    if (ManagerOpenGLState::isGL32OrGreater())
        renderGL32();
    else
        renderLegacy();
}

void IndexedGeometry::renderGL32()
{
    glBindVertexArray(vao);
    glDrawRangeElements(primitiveMode, 0, static_cast<GLuint>(std::max(numVertices - 1, 0)), numIndices, indexType,
                        offset0());
    glBindVertexArray(0);
}

void IndexedGeometry::renderLegacy()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    if (useColors)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
    }
    if (useNormals)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    }
    if (useTexCoords)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    }
    glDrawElements(primitiveMode, numIndices, indexType, indices.data());
    if (useTexCoords)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (useNormals)
        glDisableClientState(GL_NORMAL_ARRAY);
    if (useColors)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void IndexedGeometry::renderSelection(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        renderGL32();
        return;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4ub(r, g, b, 255);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glDrawElements(primitiveMode, numIndices, indexType, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
}

void IndexedGeometry::replaceBufferBytes(GLuint vertexArray, GLuint buffer, const void* bytes, std::size_t count)
{
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count), bytes);
    glBindVertexArray(0);
}

void IndexedGeometry::uploadColors()
{
    if (colorVbo != 0)
        replaceBufferBytes(vao, colorVbo, colors.data(), static_cast<std::size_t>(numVertices) * 4);
}

void IndexedGeometry::uploadVertices()
{
    if (vertexVbo != 0)
        replaceBufferBytes(vao, vertexVbo, vertices.data(), static_cast<std::size_t>(numVertices) * 12);
}

} // namespace Kelm
