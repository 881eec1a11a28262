/*
 * Hands out vertex and index ranges for many geometries from a few shared GL buffers. Each chunk
 * owns a vertex array, one vertex buffer with a packed region per attribute, and one element
 * buffer. place tries the live chunks in order and makes a new one when none fits. release frees a
 * geometry's ranges and deletes a chunk once its last geometry leaves, unless it is the only chunk
 * left. Release and the destructor skip GL work once the building context is gone.
 */
#include "gl/GeometryBufferArena.h"

#include "core/ManagerWindowing.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Kelm
{

namespace
{

// Bytes per vertex: three floats for a position, four bytes for a colour, three floats for a
// normal and two floats for a texture coordinate.
constexpr std::size_t PositionBytes = 12;
constexpr std::size_t ColorBytes = 4;
constexpr std::size_t NormalBytes = 12;
constexpr std::size_t TexCoordBytes = 8;
constexpr std::size_t IndexAlignment = 4;

// GL takes a buffer offset through the pointer argument while a buffer is bound to
// GL_ARRAY_BUFFER.
const void* byteOffset(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

void pointAttribute(GLint location, GLint components, GLenum type, GLboolean normalised, std::size_t offset)
{
    // A location of -1 stands for an attribute the chunk does not store, which stays disabled.
    if (location == -1)
        return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // Stride 0 means each attribute's values lie back to back in its own region.
    glVertexAttribPointer(static_cast<GLuint>(location), components, type, normalised, 0, byteOffset(offset));
}

} // namespace

GeometryBufferArena::Chunk::Chunk(std::size_t vertices, std::size_t indexBytes)
    : vertexRuns(vertices), indexRuns(indexBytes)
{
}

// Chunk sizes are clamped to at least one vertex and four index bytes, so a chunk never has zero
// size.
GeometryBufferArena::GeometryBufferArena(AttributeSet attributeSet, std::size_t vertices, std::size_t indexBytes)
    : attributes(attributeSet), contextSerial(ManagerWindowing::getContextSerial()),
      chunkVertices(std::max<std::size_t>(vertices, 1)), chunkIndexBytes(std::max(indexBytes, IndexAlignment))
{
}

GeometryBufferArena::~GeometryBufferArena()
{
    // When the window is gone or the context has been remade, the stored names are not this
    // context's objects, so the buffers are left alone.
    if (!isOfCurrentContext())
        return;
    for (const auto& chunk : chunks)
        if (chunk != nullptr)
            deleteChunkObjects(*chunk);
}

std::unique_ptr<GeometryBufferArena::Chunk> GeometryBufferArena::makeChunk(std::size_t vertices,
                                                                          std::size_t indexBytes) const
{
    auto chunk = std::make_unique<Chunk>(vertices, indexBytes);
    // Positions take the start of the buffer and each present attribute takes the next region.
    // E.g. 1000 vertices with colours and normals: positions 0 to 12000, colours from 12000,
    // normals from 16000, 28000 bytes in all, and the texture-coordinate offset stays 0.
    std::size_t end = vertices * PositionBytes;
    const auto region = [&](bool present, std::size_t bytesPerVertex) {
        const std::size_t start = present ? end : 0;
        end += present ? vertices * bytesPerVertex : 0;
        return start;
    };
    chunk->regions.color = region(attributes.colors, ColorBytes);
    chunk->regions.normal = region(attributes.normals, NormalBytes);
    chunk->regions.texCoord = region(attributes.texCoords, TexCoordBytes);

    // Dynamic: every geometry placed later writes its part, which drivers flag on a static buffer.
    glGenVertexArrays(1, &chunk->vao);
    glBindVertexArray(chunk->vao);
    glGenBuffers(1, &chunk->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, chunk->vertexBuffer);
    // Allocated without data; each geometry writes its own range later.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(end), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &chunk->elementBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk->elementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_DYNAMIC_DRAW);
    // The locations every program of the shader path declares.
    pointAttributes(chunk->vertexBuffer, chunk->regions,
                    {.position = 0,
                     .color = attributes.colors ? 3 : -1,
                     .normal = attributes.normals ? 1 : -1,
                     .texCoord = attributes.texCoords ? 2 : -1});
    // Unbinding the vertex array keeps later buffer binds from changing this chunk's recorded
    // state.
    glBindVertexArray(0);
    return chunk;
}

void GeometryBufferArena::pointAttributes(GLuint vertexBuffer, const Regions& regions,
                                          const AttributeLocations& locations)
{
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    pointAttribute(locations.position, 3, GL_FLOAT, GL_FALSE, 0);
    // Colours are four unsigned bytes, normalised to floats in 0..1.
    pointAttribute(locations.color, 4, GL_UNSIGNED_BYTE, GL_TRUE, regions.color);
    pointAttribute(locations.normal, 3, GL_FLOAT, GL_FALSE, regions.normal);
    pointAttribute(locations.texCoord, 2, GL_FLOAT, GL_FALSE, regions.texCoord);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GeometryBufferArena::deleteChunkObjects(Chunk& chunk)
{
    glDeleteBuffers(1, &chunk.vertexBuffer);
    glDeleteBuffers(1, &chunk.elementBuffer);
    glDeleteVertexArrays(1, &chunk.vao);
    chunk.vao = chunk.vertexBuffer = chunk.elementBuffer = 0;
}

GeometryBufferArena::Place GeometryBufferArena::placeIn(std::size_t chunkIndex, std::size_t firstVertex,
                                                        std::size_t vertexCount, std::size_t indexOffset,
                                                        std::size_t indexBytes) const
{
    const Chunk& chunk = *chunks[chunkIndex];
    Place place;
    place.vao = chunk.vao;
    place.vertexBuffer = chunk.vertexBuffer;
    place.elementBuffer = chunk.elementBuffer;
    place.baseVertex = static_cast<GLint>(firstVertex);
    place.vertexCount = vertexCount;
    // Each offset is the region start plus the first vertex times the attribute size, e.g. first
    // vertex 10 gives a position offset of 120 and a colour offset of the colour region plus 40.
    place.positionOffset = firstVertex * PositionBytes;
    place.colorOffset = attributes.colors ? chunk.regions.color + firstVertex * ColorBytes : 0;
    place.normalOffset = attributes.normals ? chunk.regions.normal + firstVertex * NormalBytes : 0;
    place.texCoordOffset = attributes.texCoords ? chunk.regions.texCoord + firstVertex * TexCoordBytes : 0;
    place.indexOffset = indexOffset;
    place.indexBytes = indexBytes;
    place.chunk = chunkIndex;
    place.regions = chunk.regions;
    return place;
}

GeometryBufferArena::Place GeometryBufferArena::place(std::size_t vertexCount, std::size_t indexBytes)
{
    // A base vertex is a GLint.
    if (vertexCount > static_cast<std::size_t>(std::numeric_limits<GLint>::max()))
        throw std::length_error("a geometry has more vertices than one buffer can address");
    const auto tryChunk = [&](std::size_t index) -> std::optional<Place> {
        Chunk& chunk = *chunks[index];
        const auto firstVertex = chunk.vertexRuns.allocate(vertexCount);
        if (!firstVertex)
            return std::nullopt;
        const auto indexOffset = chunk.indexRuns.allocate(indexBytes, IndexAlignment);
        // A failed index range gives the vertex range back, so a chunk that cannot take both
        // ranges is left as it was.
        if (!indexOffset)
        {
            chunk.vertexRuns.release(*firstVertex, vertexCount);
            return std::nullopt;
        }
        chunk.places += 1;
        return placeIn(index, *firstVertex, vertexCount, *indexOffset, indexBytes);
    };
    // Chunks are tried in index order and the first with room for both ranges wins; slots of
    // deleted chunks are skipped.
    for (std::size_t index = 0; index < chunks.size(); ++index)
        if (chunks[index] != nullptr)
            if (auto found = tryChunk(index))
                return *found;
    // The new chunk is at least the default size and at least as large as this request.
    auto made = makeChunk(std::max(vertexCount, chunkVertices), std::max(indexBytes, chunkIndexBytes));
    // An emptied slot is reused rather than erased, so the chunk indices held by live places stay
    // valid.
    const auto freeSlot = std::find(chunks.begin(), chunks.end(), nullptr);
    const auto index = static_cast<std::size_t>(freeSlot - chunks.begin());
    if (freeSlot == chunks.end())
        chunks.push_back(std::move(made));
    else
        *freeSlot = std::move(made);
    return *tryChunk(index);
}

bool GeometryBufferArena::isOfCurrentContext() const
{
    return ManagerWindowing::windowExists() && contextSerial == ManagerWindowing::getContextSerial();
}

void GeometryBufferArena::release(const Place& place)
{
    // Places from a dead context, an out-of-range chunk or an already deleted chunk are ignored.
    if (!isOfCurrentContext() || place.chunk >= chunks.size() || chunks[place.chunk] == nullptr)
        return;
    Chunk& chunk = *chunks[place.chunk];
    chunk.vertexRuns.release(static_cast<std::size_t>(place.baseVertex), place.vertexCount);
    chunk.indexRuns.release(place.indexOffset, place.indexBytes);
    chunk.places -= 1;
    // getChunkCount still counts this chunk, so a count of 1 means it is the last live one; it is
    // kept with its buffers for the next place.
    if (chunk.places > 0 || getChunkCount() == 1)
        return;
    deleteChunkObjects(chunk);
    chunks[place.chunk].reset();
}

std::size_t GeometryBufferArena::getChunkCount() const
{
    return static_cast<std::size_t>(
        std::count_if(chunks.begin(), chunks.end(), [](const auto& chunk) { return chunk != nullptr; }));
}

} // namespace Kelm
