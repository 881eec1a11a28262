/*
 * Holds a mesh's vertex data in client arrays and its indices as packed bytes whose width is
 * chosen from the largest index. On GL 3.2 or later with a window, createVAO places the data in a
 * GeometryBufferArena from ManagerModelMultiplicity, or in an arena of its own when none comes
 * back, and uploads every array by offset into the arena's buffers. initGeometry runs the create
 * steps, some only by flag, and then createVAO. Drawing uses the arena's vertex array with an
 * index offset and base vertex on GL 3.2 or later, and client-side arrays otherwise. Releasing
 * gives the place back to a live arena and zeroes all names.
 */
#include "model/IndexedGeometry.h"

#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/ManagerModelMultiplicity.h"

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

// Prints the caller's file and line, then aborts. Being noreturn lets the base composite-list
// getters compile without a return statement.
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

// GL takes byte offsets into a bound buffer as pointer values.
const void* byteOffset(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

} // namespace

std::size_t indexTypeBytes(GLenum type)
{
    // Any type other than byte or short counts as 4 bytes.
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
}

// Widens only upward. A byte preference with largest 300 becomes short, and with 70000 it passes
// through short to int. An int preference stays int even for small indices.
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
    // The counts are zeroed after the GL objects are released.
    releaseGLObjects();
    numVertices = 0;
    numIndices = 0;
}

// An arena that is gone took its buffers with it; one that lives takes the place back, unless its
// context is gone too.
void IndexedGeometry::releaseGLObjects()
{
    // The arena is held weakly, so lock fails once it is gone. A nonzero vao means a place was
    // taken.
    if (const auto shared = arena.lock(); shared != nullptr && vao != 0)
        shared->release(place);
    arena.reset();
    // If this geometry was the only holder of its own arena, dropping it here destroys that arena.
    ownArena.reset();
    place = {};
    // A default place carries zero names, so every buffer and the vao become 0.
    takeObjectsOf(place);
    positionLocation = normalLocation = colorLocation = texCoordLocation = 0;
}

std::vector<Vector>& IndexedGeometry::getCompositeVertexList() { abortOnBaseCompositeList("getCompositeVertexList"); }

std::vector<std::uint32_t>& IndexedGeometry::getCompositeIndexList()
{
    abortOnBaseCompositeList("getCompositeIndexList");
}

void IndexedGeometry::setIndices(const std::vector<std::uint32_t>& values, GLenum preferredType)
{
    // Empty input gives 0, so the preferred type is kept.
    const std::uint32_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    indexType = widenIndexTypeFor(preferredType, largest);
    const std::size_t width = indexTypeBytes(indexType);
    // Bytes hold count times width. For example, 3 indices as shorts take 6 bytes.
    indices.assign(values.size() * width, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (width == 1)
            indices[i] = static_cast<std::uint8_t>(values[i]);
        else if (width == 2)
        {
            const auto v = static_cast<std::uint16_t>(values[i]);
            // memcpy writes two bytes in native order without an aligned store.
            std::memcpy(&indices[2 * i], &v, 2);
        }
        else
            std::memcpy(&indices[4 * i], &values[i], 4);
    }
    // Counts indices, not bytes.
    numIndices = static_cast<int>(values.size());
}

std::uint32_t IndexedGeometry::getIndex(std::size_t position) const
{
    const std::size_t width = indexTypeBytes(indexType);
    // A position past the end gives 0 instead of reading beyond. With width 2 and 6 bytes,
    // position 3 needs 8 bytes and so gives 0.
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
    // Matches indices.size() once setIndices has run, because both use the same count and width.
    return static_cast<std::size_t>(numIndices) * indexTypeBytes(indexType);
}

void IndexedGeometry::setVertex(std::size_t i, const Vector& p)
{
    // No bounds check: vertices must already hold at least 3 * (i + 1) floats.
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
    // createVAO comes last because uploadAll sends the arrays these steps fill.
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

GeometryBufferArena::AttributeSet IndexedGeometry::attributeSet() const
{
    // The flags choose which arena layout fits this geometry.
    return {.colors = useColors, .normals = useNormals, .texCoords = useTexCoords};
}

void IndexedGeometry::createVAO()
{
    // Without GL 3.2 or later or a window, no GL objects are made and all names stay as they were.
    if (!ManagerOpenGLState::isGL32OrGreater() || !ManagerWindowing::windowExists())
        return;
    // Calling again gives back the earlier place before taking a new one.
    if (vao != 0)
        releaseGLObjects();
    // A negative count is clamped to 0.
    const auto vertexCount = static_cast<std::size_t>(std::max(numVertices, 0));
    arena = ManagerModelMultiplicity::geometryArena(attributeSet());
    std::shared_ptr<GeometryBufferArena> shared = arena.lock();
    // No shared arena came back, so one is made sized exactly for this geometry and owned here.
    if (shared == nullptr)
    {
        ownArena = std::make_shared<GeometryBufferArena>(attributeSet(), vertexCount, getIndexBytes());
        arena = shared = ownArena;
    }
    place = shared->place(vertexCount, getIndexBytes());
    takeObjectsOf(place);
    // Fixed locations used until updateAttributeLocations asks the current program: 0 position, 1
    // normal, 2 texture coordinate, 3 colour.
    positionLocation = 0;
    normalLocation = 1;
    colorLocation = 3;
    texCoordLocation = 2;
    uploadAll();
}

void IndexedGeometry::takeObjectsOf(const GeometryBufferArena::Place& placed)
{
    vao = placed.vao;
    ibo = placed.elementBuffer;
    vertexVbo = placed.vertexBuffer;
    // Every attribute lives in the one vertex buffer at its own offset. A disabled attribute gets
    // name 0, which replaceBytes skips.
    normalVbo = useNormals ? placed.vertexBuffer : 0;
    colorVbo = useColors ? placed.vertexBuffer : 0;
    texCoordVbo = useTexCoords ? placed.vertexBuffer : 0;
}

void IndexedGeometry::uploadAll()
{
    const auto vertexCount = static_cast<std::size_t>(numVertices);
    // Bytes per vertex: 12 for three position floats, 4 for RGBA bytes, 12 for a normal and 8 for
    // two texture floats. Index bytes come from the place.
    replaceBytes(vertexVbo, place.positionOffset, vertices.data(), vertexCount * 12);
    replaceBytes(colorVbo, place.colorOffset, colors.data(), vertexCount * 4);
    replaceBytes(normalVbo, place.normalOffset, normals.data(), vertexCount * 12);
    replaceBytes(texCoordVbo, place.texCoordOffset, texCoords.data(), vertexCount * 8);
    replaceBytes(ibo, place.indexOffset, indices.data(), place.indexBytes);
}

// Through the array-buffer binding, for the element buffer too: the element-buffer binding belongs to
// whichever vertex array object is bound, and another geometry's may be.
void IndexedGeometry::replaceBytes(GLuint buffer, std::size_t offset, const void* bytes, std::size_t count)
{
    // A zero name means the attribute is off or no GL objects exist. A zero count has nothing to
    // write.
    if (buffer == 0 || count == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(count), bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void IndexedGeometry::updateAttributeLocations()
{
    // Without buffers the arrays would point into client memory at address 0, and the fixed-function
    // path has no program to ask.
    if (vertexVbo == 0)
        return;
    // glGetAttribLocation gives -1 for a name the program lacks. Attributes turned off by their
    // flag are passed as -1 too.
    const GLuint program = ManagerShader::getCurrentProgram();
    positionLocation = glGetAttribLocation(program, "VertexPosition");
    normalLocation = glGetAttribLocation(program, "VertexNormal");
    texCoordLocation = glGetAttribLocation(program, "VertexTexCoord");
    colorLocation = glGetAttribLocation(program, "VertexColor");
    GeometryBufferArena::pointAttributes(vertexVbo, place.regions,
                                         {.position = positionLocation,
                                          .color = useColors ? colorLocation : -1,
                                          .normal = useNormals ? normalLocation : -1,
                                          .texCoord = useTexCoords ? texCoordLocation : -1});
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
    // The range is 0 to numVertices - 1 before base vertex. place.baseVertex is added to every
    // index, so indices stay local to this geometry inside the shared buffer. An empty geometry
    // gives a range of 0 to 0.
    glDrawRangeElementsBaseVertex(primitiveMode, 0, static_cast<GLuint>(std::max(numVertices - 1, 0)), numIndices,
                                  indexType, byteOffset(place.indexOffset), place.baseVertex);
    // Unbound so a later element-buffer binding does not land in this vertex array.
    glBindVertexArray(0);
}

void IndexedGeometry::renderLegacy()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    // Tightly packed client arrays, so the stride is 0.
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
    // The indices are read from client memory with the packed type chosen by setIndices.
    glDrawElements(primitiveMode, numIndices, indexType, indices.data());
    // Each array enabled above is disabled again so the next draw starts with only what it
    // enables.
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
        // On this path r, g and b are not used; the colour comes from whatever program the caller
        // has bound.
        renderGL32();
        return;
    }
    // Lighting and fog are turned off so the constant colour lands unchanged in the pixels.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4ub(r, g, b, 255);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glDrawElements(primitiveMode, numIndices, indexType, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
}

void IndexedGeometry::uploadColors()
{
    // Lines that turned their colours off keep no colour array.
    if (useColors)
        replaceBytes(colorVbo, place.colorOffset, colors.data(), static_cast<std::size_t>(numVertices) * 4);
}

void IndexedGeometry::uploadVertices()
{
    // Rewrites positions only, in place, at this geometry's offset in the vertex buffer.
    replaceBytes(vertexVbo, place.positionOffset, vertices.data(), static_cast<std::size_t>(numVertices) * 12);
}

} // namespace Kelm
