/*
 * Manages one mesh's render data through copying, moving, releasing, mapping and colour edits.
 * Assignment first drops this object's own GL names; copyLayoutFrom then takes the layout. A copy
 * takes the arrays, and a move also takes the two buffer names and zeroes them in the source,
 * while vertex array objects always stay behind. GL names are deleted only while a window exists.
 * Colour writes use mappedVtx, which mapVBODataToClientMemory sets and
 * unmapVBODataFromClientMemory clears, and they fall back to the client vertex array when nothing
 * is mapped.
 */
#include "model/ModelMeshRenderData.h"

#include "core/ManagerWindowing.h"
#include "gl/kelmColor4ub.h"
#include "model/IndexedGeometry.h"
#include "model/VertexBytes.h"

#include <fmt/format.h>

#include <cstring>
#include <utility>

namespace Kelm
{

namespace
{

// Each normal-line endpoint takes 16 bytes: three floats and four colour bytes. The generator
// writes 32 bytes per line to match.
constexpr std::size_t normalLineEndpointBytes = 16;

bool isIndexType(GLenum type)
{
    // The tooManyIndices marker is not an index type, so getIndex returns 0 for it.
    return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

} // namespace

ModelMeshRenderData::~ModelMeshRenderData() { release(); }

// Members start from their defaults, so the assignment's deleteGLObjects finds zero names and
// deletes nothing.
ModelMeshRenderData::ModelMeshRenderData(const ModelMeshRenderData& other) { *this = other; }

ModelMeshRenderData& ModelMeshRenderData::operator=(const ModelMeshRenderData& other)
{
    if (this == &other)
        return *this;
    // Deleting first keeps this object's old GL names from being lost. A copy then keeps them at
    // 0, so its data is uploaded again.
    deleteGLObjects();
    copyLayoutFrom(other);
    VAIdx = other.VAIdx;
    VAVtx = other.VAVtx;
    normalLinesIdx = other.normalLinesIdx;
    normalLinesVtx = other.normalLinesVtx;
    return *this;
}

ModelMeshRenderData::ModelMeshRenderData(ModelMeshRenderData&& other) noexcept { *this = std::move(other); }

ModelMeshRenderData& ModelMeshRenderData::operator=(ModelMeshRenderData&& other) noexcept
{
    if (this == &other)
        return *this;
    deleteGLObjects();
    copyLayoutFrom(other);
    VAIdx = std::move(other.VAIdx);
    VAVtx = std::move(other.VAVtx);
    normalLinesIdx = std::move(other.normalLinesIdx);
    normalLinesVtx = std::move(other.normalLinesVtx);
    // Zeroing the source's buffer names keeps its destructor from deleting buffers this object now
    // owns. The source's VAO is not taken, and this object's VAO is 0 after deleteGLObjects.
    VBOIdx = std::exchange(other.VBOIdx, 0);
    VBOVtx = std::exchange(other.VBOVtx, 0);
    return *this;
}

// Copies everything except the client arrays, the GL names and mappedVtx, including the stored
// normal-line directions.
void ModelMeshRenderData::copyLayoutFrom(const ModelMeshRenderData& other)
{
    idxSize = other.idxSize;
    vtxSize = other.vtxSize;
    idxMemType = other.idxMemType;
    normalLinesIdxSize = other.normalLinesIdxSize;
    normalLinesVtxSize = other.normalLinesVtxSize;
    normalLinesIdxMemType = other.normalLinesIdxMemType;
    IsLoaded = other.IsLoaded;
    vtxStride = other.vtxStride;
    IsUsingColorsArray = other.IsUsingColorsArray;
    numColorChannels = other.numColorChannels;
    vertsOffset = other.vertsOffset;
    colorsOffset = other.colorsOffset;
    normalsOffset = other.normalsOffset;
    texCoordsOffset = other.texCoordsOffset;
    attributesOffset = other.attributesOffset;
    attributesType = other.attributesType;
    attributesNameToIndex = other.attributesNameToIndex;
    normalLineDirections = other.normalLineDirections;
}

// Names from a context that is gone mean nothing: nothing is deleted without one.
void ModelMeshRenderData::deleteGLObjects()
{
    // Without a window there is no context, so the names are only forgotten.
    if (ManagerWindowing::windowExists())
    {
        for (GLuint* buffer : {&VBOIdx, &VBOVtx})
            if (*buffer != 0)
                glDeleteBuffers(1, buffer);
        for (GLuint* vertexArray : {&VAO, &normalLinesVAO})
            if (*vertexArray != 0)
                glDeleteVertexArrays(1, vertexArray);
    }
    // The names are zeroed in either case, so a later release or assignment never deletes them
    // twice. A pointer into a mapping is dropped with them.
    VBOIdx = VBOVtx = VAO = normalLinesVAO = 0;
    mappedVtx = nullptr;
}

void ModelMeshRenderData::release()
{
    freeClientArrays();
    normalLinesIdx.clear();
    // shrink_to_fit asks the vector to return its capacity, not just its length.
    normalLinesIdx.shrink_to_fit();
    normalLinesVtx.clear();
    normalLinesVtx.shrink_to_fit();
    deleteGLObjects();
}

void ModelMeshRenderData::freeClientArrays()
{
    VAIdx.clear();
    VAIdx.shrink_to_fit();
    VAVtx.clear();
    VAVtx.shrink_to_fit();
}

std::uint32_t ModelMeshRenderData::getIndex(std::size_t position) const
{
    if (!isIndexType(idxMemType))
        return 0;
    const std::size_t width = indexTypeBytes(idxMemType);
    // With GL_UNSIGNED_SHORT and 6 indices VAIdx holds 12 bytes. Position 5 needs 12 bytes and is
    // read; position 6 needs 14 and gives 0, which a caller cannot tell apart from a real index 0.
    if ((position + 1) * width > VAIdx.size())
        return 0;
    std::uint32_t value = 0;
    // On a little-endian host the 1, 2 or 4 copied bytes fill the low bytes of the zeroed value.
    std::memcpy(&value, VAIdx.data() + position * width, width);
    return value;
}

bool ModelMeshRenderData::mapVBODataToClientMemory(GLenum access)
{
    if (VBOVtx == 0)
    {
        fmt::print("ERROR: VBOVtx handle is 0. Server-side VBO does not exist.\n   cannot map non-existant VBO to "
                   "client-side memory...\n");
        return false;
    }
    // The vertex buffer stays bound to GL_ARRAY_BUFFER while mapped; the unmap rebinds it and then
    // clears the binding.
    glBindBuffer(GL_ARRAY_BUFFER, VBOVtx);
    // glMapBuffer returns null on failure, and the null check below relies on that.
    mappedVtx = static_cast<unsigned char*>(glMapBuffer(GL_ARRAY_BUFFER, access));
    if (mappedVtx == nullptr)
    {
        fmt::print("ERROR: glMapBuffer failed to map a valid server-side VBO\n   to client-side memory. This could "
                   "result from low virtual\n   memory.\n");
        return false;
    }
    return true;
}

void ModelMeshRenderData::unmapVBODataFromClientMemory()
{
    // The vertex buffer is bound again because another buffer may have been bound since mapping.
    glBindBuffer(GL_ARRAY_BUFFER, VBOVtx);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mappedVtx = nullptr;
}

bool ModelMeshRenderData::setColorArrayAtIndexInVertexList(std::uint32_t i, const kelmColor4ub& color)
{
    // Uploaded data can only be written through a mapping, because its client arrays may already
    // be freed.
    if (VBOIdx != 0 && mappedVtx == nullptr)
    {
        fmt::print("bool ModelMeshRenderData::setColorArrayAtIndexInVertexList(...)\n   mapVBODataToClientMemory() "
                   "must be invoked prior to calling this method...\n");
        return false;
    }
    // Valid indices are 0 to vtxSize - 1; with 4 vertices, index 4 is refused.
    if (i >= static_cast<std::uint32_t>(vtxSize))
    {
        fmt::print("ModelMeshRenderData::setColorArrayAtIndexInVertexList()... Index out of range,\nnot setting color "
                   "array...\n");
        return false;
    }
    // Without colours in the vertices the bytes would land on the position.
    if (!IsUsingColorsArray)
        return false;
    // A mapped vertex buffer takes the write. Otherwise it goes to the client array, which is null
    // when freed or never filled.
    unsigned char* target = VBOVtx != 0 && mappedVtx != nullptr ? mappedVtx : VAVtx.data();
    if (target == nullptr)
        return false;
    // With a stride of 28 and colorsOffset 24, vertex 2 is written at byte 2 * 28 + 24 = 80.
    unsigned char* at = target + static_cast<std::size_t>(i) * static_cast<std::size_t>(vtxStride) + colorsOffset;
    const unsigned char bytes[4] = {color.r, color.g, color.b, color.a};
    // RGB writes three bytes and drops alpha. Any other channel count writes nothing but still
    // returns true.
    if (numColorChannels == GL_RGB)
        std::memcpy(at, bytes, 3);
    else if (numColorChannels == GL_RGBA)
        std::memcpy(at, bytes, 4);
    return true;
}

void ModelMeshRenderData::rescaleNormalLines(float length)
{
    if (normalLinesVtx.empty())
        return;
    // Each line takes two 16-byte endpoints; a 320-byte array holds 10 lines.
    const std::size_t lines = normalLinesVtx.size() / (2 * normalLineEndpointBytes);
    // Directions are taken only when their count no longer matches the lines, as on the first
    // call. Later calls reuse them, so a line rescaled to 0 keeps its direction.
    if (normalLineDirections.size() != lines)
    {
        normalLineDirections.resize(lines);
        for (std::size_t j = 0; j < lines; ++j)
        {
            const std::size_t start = j * 2 * normalLineEndpointBytes;
            normalLineDirections[j] = (floatsAt(normalLinesVtx, start + normalLineEndpointBytes) -
                                       floatsAt(normalLinesVtx, start))
                                          .getNormalized();
        }
    }
    for (std::size_t j = 0; j < lines; ++j)
    {
        const std::size_t start = j * 2 * normalLineEndpointBytes;
        // The start stays fixed and the end moves: start (0,0,0), direction (0,0,1) and length 0.5
        // give the end (0,0,0.5).
        writeFloatsAt(normalLinesVtx, start + normalLineEndpointBytes,
                      floatsAt(normalLinesVtx, start) + normalLineDirections[j] * length);
    }
}

std::string ModelMeshRenderData::toString() const
{
    // Empty arrays print as a null pointer, not as the vector's possibly stale storage address.
    const void* indexArray = VAIdx.empty() ? nullptr : VAIdx.data();
    const void* vertexArray = VAVtx.empty() ? nullptr : VAVtx.data();
    std::string text = fmt::format("ModelMeshRenderData:\n   VAIdx: {}\n   VAVtx: {}\n   VBOIdx: {:d}\n   VBOVtx: {:d}\n"
                                   "   idxSize: {:d}\n   vtxSize: {:d}\n   idxMemType: {:d}\n   IsLoaded: {:d}\n"
                                   "   vtxStride: {:d}\n   IsUsingColorsArray: {:d}\n   numColorChannels: {:d}\n"
                                   "   vertsOffset: {:d}\n   colorsOffset: {:d}\n   normalsOffset: {:d}\n",
                                   fmt::ptr(indexArray), fmt::ptr(vertexArray), VBOIdx, VBOVtx, idxSize, vtxSize,
                                   idxMemType, IsLoaded ? 1 : 0, vtxStride, IsUsingColorsArray ? 1 : 0,
                                   numColorChannels, vertsOffset, colorsOffset, normalsOffset);
    for (std::size_t i = 0; i < texCoordsOffset.size(); ++i)
        text += fmt::format("   texCoordsOffset[{:d}]: {:d}\n", i, texCoordsOffset[i]);
    for (std::size_t i = 0; i < attributesOffset.size(); ++i)
        text += fmt::format("   attributesOffset[{:d}]: {:d}\n", i, attributesOffset[i]);
    for (std::size_t i = 0; i < attributesType.size(); ++i)
        text += fmt::format("   attributesType[{:d}]: {:d}\n", i, attributesType[i]);
    text += "   attributesNameToIndex:\n";
    for (const auto& [name, index] : attributesNameToIndex)
        text += fmt::format("      '{:s}' <-> '{:d}'\n", name, index);
    return text;
}

} // namespace Kelm
