#pragma once

#include "math/VectorT.h"

#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kelm
{

struct kelmColor4ub;

// The drawable form of one mesh for one pair of shading and primitive type: interleaved vertices and
// packed indices in client memory, their buffer objects, the vertex array object, the vertex layout
// and the normal lines. Filled by the render-data generator, uploaded, drawn and released by the
// shared mesh data. GL work on the main thread only.
class ModelMeshRenderData
{
public:
    // The index type of an index list too long to pack.
    static constexpr GLenum tooManyIndices = 0x505;

    ModelMeshRenderData() = default;
    // Releases arrays and GL objects (these only while their context is current).
    virtual ~ModelMeshRenderData();
    // Copies hold their own arrays and no GL objects: they are uploaded anew.
    ModelMeshRenderData(const ModelMeshRenderData& other);
    ModelMeshRenderData& operator=(const ModelMeshRenderData& other);
    // Moves take the arrays and the buffer objects, but never the vertex array objects.
    ModelMeshRenderData(ModelMeshRenderData&& other) noexcept;
    ModelMeshRenderData& operator=(ModelMeshRenderData&& other) noexcept;

    // Frees the client arrays and normal lines and deletes the buffer objects and vertex array object.
    void release();
    // Frees the client vertex and index arrays; the buffer objects stay.
    void freeClientArrays();
    bool mapVBODataToClientMemory(GLenum access);
    void unmapVBODataFromClientMemory();
    // Writes the colour of vertex i into the mapped buffer, or into the client array without buffers.
    // False without a mapping of uploaded data, for an index past the vertices, or without a colour array.
    bool setColorArrayAtIndexInVertexList(std::uint32_t i, const kelmColor4ub& color);
    // Every normal line keeps its start and direction and gets the new length.
    void rescaleNormalLines(float length);
    std::string toString() const;

    // The index at a position of the client index array, whatever its width; 0 past the end.
    std::uint32_t getIndex(std::size_t position) const;

    unsigned char* mappedVtx = nullptr;
    GLuint VAO = 0;
    std::vector<std::uint8_t> VAIdx;
    std::vector<std::uint8_t> VAVtx;
    GLuint VBOIdx = 0;
    GLuint VBOVtx = 0;
    int idxSize = 0;
    int vtxSize = 0;
    GLenum idxMemType = GL_UNSIGNED_BYTE;
    GLuint normalLinesVAO = 0;
    std::vector<std::uint8_t> normalLinesIdx;
    // Two endpoints per vertex: three floats and four colour bytes each.
    std::vector<std::uint8_t> normalLinesVtx;
    GLuint normalLinesIdxSize = 0;
    GLuint normalLinesVtxSize = 0;
    GLenum normalLinesIdxMemType = GL_UNSIGNED_BYTE;
    bool IsLoaded = false;
    int vtxStride = 0;
    bool IsUsingColorsArray = false;
    GLenum numColorChannels = GL_RGB;
    GLuint vertsOffset = 0;
    GLuint colorsOffset = 0;
    GLuint normalsOffset = 0;
    std::vector<GLuint> texCoordsOffset;
    std::vector<GLuint> attributesOffset;
    std::vector<int> attributesType;
    std::map<std::string, GLuint> attributesNameToIndex;

private:
    void copyLayoutFrom(const ModelMeshRenderData& other);
    void deleteGLObjects();

    // The unit direction of every normal line, taken before the first rescale: a line collapsed to
    // length 0 can grow back.
    std::vector<Vector> normalLineDirections;
};

} // namespace Kelm
