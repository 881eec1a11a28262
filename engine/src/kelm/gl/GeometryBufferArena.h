#pragma once

#include "gl/BufferRangeAllocator.h"

#include <GL/glew.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kelm
{

// Buffer chunks shared by the indexed geometries that carry one set of vertex attributes. A chunk is
// one vertex array object over one vertex buffer, holding a region per attribute (positions, then
// colours, normals and texture coordinates when the set has them), and one element buffer. A
// geometry draws from its place with a base vertex. Geometries drawn one after another from the same
// chunk leave the driver's vertex-array state as it was, where a vertex array object of their own
// made it validate every draw again. Main thread, with the context that made the chunks current.
class GeometryBufferArena
{
public:
    struct AttributeSet
    {
        bool colors = false;
        bool normals = false;
        bool texCoords = false;
        auto operator<=>(const AttributeSet&) const = default;
    };

    // Where a chunk's colour, normal and texture-coordinate regions begin in its vertex buffer
    // (positions begin at 0); 0 for an absent attribute. A chunk's vertex array object points there.
    struct Regions
    {
        std::size_t color = 0;
        std::size_t normal = 0;
        std::size_t texCoord = 0;
    };

    // Attribute locations to point; -1 leaves an array untouched.
    struct AttributeLocations
    {
        GLint position = -1;
        GLint color = -1;
        GLint normal = -1;
        GLint texCoord = -1;
    };

    // One geometry's share of a chunk: the objects it binds, its base vertex, where in the two buffers
    // its data go (byte offsets; those of absent attributes are 0) and the chunk's regions.
    struct Place
    {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint elementBuffer = 0;
        GLint baseVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t positionOffset = 0;
        std::size_t colorOffset = 0;
        std::size_t normalOffset = 0;
        std::size_t texCoordOffset = 0;
        std::size_t indexOffset = 0;
        std::size_t indexBytes = 0;
        std::size_t chunk = 0;
        Regions regions;
    };

    // Chunks hold chunkVertices vertices and chunkIndexBytes bytes of indices, or one geometry that
    // needs more.
    GeometryBufferArena(AttributeSet attributes, std::size_t chunkVertices, std::size_t chunkIndexBytes);
    // Deletes the chunks' objects, unless their context is gone.
    ~GeometryBufferArena();
    GeometryBufferArena(const GeometryBufferArena&) = delete;
    GeometryBufferArena& operator=(const GeometryBufferArena&) = delete;

    // A place in the first chunk with room, or in a new chunk. Indices start on a 4-byte boundary.
    Place place(std::size_t vertexCount, std::size_t indexBytes);
    // Gives a place back. A chunk left empty is deleted unless it is the arena's last one. Nothing
    // happens once the arena's context is gone.
    void release(const Place& place);

    // Points the arrays of the bound vertex array object at the starts of a chunk's regions, enabling
    // each: a draw with a place's base vertex then reads that place's vertices, and every other place
    // of the chunk still reads its own.
    static void pointAttributes(GLuint vertexBuffer, const Regions& regions, const AttributeLocations& locations);

    // Whether the context that the arena's objects belong to is the current window's.
    bool isOfCurrentContext() const;
    std::size_t getChunkCount() const;

private:
    struct Chunk
    {
        Chunk(std::size_t vertices, std::size_t indexBytes);
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint elementBuffer = 0;
        Regions regions;
        BufferRangeAllocator vertexRuns;
        BufferRangeAllocator indexRuns;
        int places = 0;
    };

    std::unique_ptr<Chunk> makeChunk(std::size_t vertices, std::size_t indexBytes) const;
    static void deleteChunkObjects(Chunk& chunk);
    Place placeIn(std::size_t chunkIndex, std::size_t firstVertex, std::size_t vertexCount, std::size_t indexOffset,
                  std::size_t indexBytes) const;

    AttributeSet attributes;
    std::uint64_t contextSerial;
    std::size_t chunkVertices;
    std::size_t chunkIndexBytes;
    std::vector<std::unique_ptr<Chunk>> chunks; // a deleted chunk leaves a null, so places keep their index
};

} // namespace Kelm
