/*
 * Turns a generator's vertices, indices, colours, texture coordinates and vec3 attributes into
 * interleaved ModelMeshRenderData. generate picks a routine from the shading type and the target
 * primitive. computeLayout writes vtxStride and the offsets into members, and the pack routines
 * that follow read them, so it must run first. fillRenderData packs the indices at the narrowest
 * width and replaces the output in one move. Flat shading gives every index position its own
 * vertex and afterwards restores the member arrays; smooth shading averages face normals over
 * vertices at one position. Unsupported requests print a message and end the program.
 */
#include "model/ModelMeshRenderDataGenerator.h"

#include "model/IndexedGeometry.h"
#include "model/ModelMeshRenderData.h"
#include "model/VertexBytes.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numeric>
#include <tuple>

namespace Kelm
{

namespace
{

// The diagnostics of unsupported requests wait for a key (a closed input returns at once) and end the program.
[[noreturn]] void waitForKeyAndExit(const std::string& text)
{
    fmt::print("{:s}", text);
    // The flush makes the message visible before the program waits for a key and exits with status
    // 1.
    std::fflush(stdout);
    (void)std::getchar();
    std::exit(1);
}

void waitForKey()
{
    std::fflush(stdout);
    (void)std::getchar();
}

// No bounds check here; callers limit their loops with (i + 1) * stride <= buffer size.
void writeFloats(std::vector<std::uint8_t>& buffer, std::size_t offset, const float* values, std::size_t count)
{
    std::memcpy(buffer.data() + offset, values, count * sizeof(float));
}

bool isFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A tangent that came out undefined or of no length is replaced by the x axis.
Vector usableTangent(const Vector& t)
{
    const Vector unit = t.getNormalized();
    // A zero vector normalizes to zero or to NaNs, and either case gives (1, 0, 0).
    return isFinite(unit) && unit != Vector(0, 0, 0) ? unit : Vector(1, 0, 0);
}

std::size_t attributeBytes(int typeCode)
{
    // Sizes in bytes, for example atMAT3 is 9 floats, 36 bytes. An unknown type takes no room in
    // the layout after the key wait.
    switch (typeCode)
    {
    case atBOOL: return 1;
    case atBVEC2: return 2;
    case atBVEC3: return 3;
    case atFLOAT:
    case atINT:
    case atBVEC4: return 4;
    case atVEC2:
    case atIVEC2: return 8;
    case atVEC3:
    case atIVEC3: return 12;
    case atVEC4:
    case atIVEC4:
    case atMAT2: return 16;
    case atMAT3: return 36;
    case atMAT4: return 64;
    default:
        fmt::print("No size avaialable for type {:d}\n", typeCode);
        waitForKey();
        return 0;
    }
}

std::size_t texCoordBytes(GLenum dimensionality)
{
    // 4, 8 or 12 bytes for one, two or three floats; any other dimensionality takes no room.
    switch (dimensionality)
    {
    case GL_TEXTURE_1D: return 4;
    case GL_TEXTURE_2D: return 8;
    case GL_TEXTURE_3D: return 12;
    default: fmt::print("Attempting to get offset for unsupported texture dimensionality\n"); return 0;
    }
}

// Equal positions end in one group: ordered by squared length unless those are within 1e-4, then
// by x, y and z.
struct PositionOrder
{
    bool operator()(const Vector& a, const Vector& b) const
    {
        const float la = a.dotProduct(a);
        const float lb = b.dotProduct(b);
        // Exactly equal positions compare equal and share one map key. Near-equal lengths fall
        // through to the components: (0,1,0) comes before (1,0,0) on x.
        if (std::fabs(la - lb) > 1e-4f)
            return la < lb;
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};

} // namespace

ModelMeshRenderDataGenerator::~ModelMeshRenderDataGenerator() = default;

ModelMeshRenderDataGenerator::ModelMeshRenderDataGenerator(const ModelMeshRenderDataGenerator& other)
{
    *this = other;
}

ModelMeshRenderDataGenerator& ModelMeshRenderDataGenerator::operator=(const ModelMeshRenderDataGenerator& other)
{
    if (this == &other)
        return *this;
    vtxStride = other.vtxStride;
    vertsOffset = other.vertsOffset;
    numColorChannels = other.numColorChannels;
    colorsOffset = other.colorsOffset;
    normalsOffset = other.normalsOffset;
    texCoordsOffset = other.texCoordsOffset;
    attributesOffset = other.attributesOffset;
    computeTangents = other.computeTangents;
    vertices = other.vertices;
    indices = other.indices;
    indexOrigins = other.indexOrigins;
    colors = other.colors;
    texCoordSets = other.texCoordSets;
    attributes = other.attributes;
    glPrimType = other.glPrimType;
    attributeValues = other.attributeValues;
    // The copied attributes still point into the other generator's value storage, so they are
    // pointed at this one's copy.
    repointAttributeValues();
    return *this;
}

void ModelMeshRenderDataGenerator::repointAttributeValues()
{
    // Each attribute keeps raw pointers into the vectors of attributeValues. They must be rebuilt
    // whenever that storage is copied or changes, or they would point at freed memory.
    for (auto& attribute : attributes)
    {
        const auto stored = attributeValues.find(attribute.getName());
        if (stored == attributeValues.end())
            continue;
        auto& pointers = attribute.getValues();
        pointers.clear();
        for (auto& value : stored->second)
            pointers.push_back(value.data());
    }
}

void ModelMeshRenderDataGenerator::setVec3Attribute(const std::string& name, const std::vector<Vector>& values)
{
    // operator[] creates the entry for a new name. The values are copied, so the caller's vector
    // need not outlive the generator.
    auto& storage = attributeValues[name];
    storage.clear();
    for (const Vector& v : values)
        storage.push_back({v.x, v.y, v.z});
    const auto existing = std::find_if(attributes.begin(), attributes.end(),
                                       [&](const GLSLAttributeArray& a) { return a.getName() == name; });
    if (existing == attributes.end())
        attributes.emplace_back(name, atVEC3);
    else
        *existing = GLSLAttributeArray(name, atVEC3);
    // Only one attribute keeps the name.
    bool kept = false;
    // The first attribute with the name stays and any later ones are removed; kept records whether
    // one was already seen.
    std::erase_if(attributes, [&](const GLSLAttributeArray& a) {
        if (a.getName() != name)
            return false;
        const bool duplicate = kept;
        kept = true;
        return duplicate;
    });
    repointAttributeValues();
}

void ModelMeshRenderDataGenerator::generate(ModelMeshRenderData& out, MESH_SHADING_TYPE shading, GLenum primType)
{
    switch (shading)
    {
    // Imported skins keep mstAUTO; their data is generated smooth.
    case MESH_SHADING_TYPE::mstAUTO:
    case MESH_SHADING_TYPE::mstSMOOTH: generateSmooth(out, primType); return;
    case MESH_SHADING_TYPE::mstFLAT: generateFlat(out, primType); return;
    case MESH_SHADING_TYPE::mstNONE: generateNoNormals(out, primType); return;
    default:
        fmt::print("Attempting to generate render data that is not of type MESH_SHADING_TYPE::mstSMOOTH, "
                   "MESH_SHADING_TYPE::mstFLAT, or MESH_SHADING_TYPE::mstNONE.\nThis is not acceptable behavior.\n"
                   "Press ENTER to exit...\n");
        std::fflush(stdout);
        // abort ends the program at once, without waiting for a key.
        std::abort();
    }
}

void ModelMeshRenderDataGenerator::generateFlat(ModelMeshRenderData& out, GLenum primType)
{
    // Only triangles are supported; any other type ends the program.
    if (primType != GL_TRIANGLES)
        waitForKeyAndExit("All primitive types other than GL_TRIANGLES currently unimplemented for generateFlat\n");
    generateFlatTriangles(out);
}

void ModelMeshRenderDataGenerator::generateSmooth(ModelMeshRenderData& out, GLenum primType)
{
    if (primType != GL_TRIANGLES)
        waitForKeyAndExit(fmt::format("All primitive types other than GL_TRIANGLES currently unimplemented for "
                                      "'smooth normals'.\nRecieved: {:d}\n",
                                      primType));
    generateSmoothTriangles(out);
}

void ModelMeshRenderDataGenerator::generateNoNormals(ModelMeshRenderData& out, GLenum primType)
{
    // primType is the primitive to draw; glPrimType, checked in the helpers, is the primitive of
    // the source indices.
    switch (primType)
    {
    case GL_POINTS: generateNoNormalsPoints(out); return;
    case GL_LINES: generateNoNormalsLines(out); return;
    case GL_LINE_LOOP: generateNoNormalsLineLoop(out); return;
    case GL_LINE_STRIP: generateNoNormalsLineStrip(out); return;
    case GL_TRIANGLES: generateNoNormalsTrianglesFromTriangles(out); return;
    default: waitForKeyAndExit("Only generation of No Normals for { Points, Triangles } are implemented.\n");
    }
}

void ModelMeshRenderDataGenerator::generateNoNormalsPoints(ModelMeshRenderData& out)
{
    if (glPrimType == GL_POINTS)
        generateNoNormalsPointsFromPoints(out);
    else if (glPrimType == GL_TRIANGLES)
        generateNoNormalsPointsFromTriangles(out);
    else
        waitForKeyAndExit("Only generation of No Normals Points from { Points, Triangles } are implemented.\n");
}

void ModelMeshRenderDataGenerator::generateNoNormalsLineStrip(ModelMeshRenderData& out)
{
    if (glPrimType != GL_LINE_STRIP)
        waitForKeyAndExit("Only generation of No Normals Line Strip from { Line Strip } are implemented.\n");
    generateNoNormalsLineStripFromLineStrip(out);
}

void ModelMeshRenderDataGenerator::generateNoNormalsLines(ModelMeshRenderData& out)
{
    if (glPrimType != GL_LINES)
        waitForKeyAndExit("Only generation of No Normals Lines from { Lines } are implemented.\n");
    generateNoNormalsLinesFromLines(out);
}

void ModelMeshRenderDataGenerator::generateNoNormalsLineLoop(ModelMeshRenderData& out)
{
    if (glPrimType == GL_LINE_LOOP)
        generateNoNormalsLineLoopFromLineLoop(out);
    else if (glPrimType == GL_TRIANGLES)
        generateNoNormalsLineLoopFromTriangles(out);
    else
        waitForKeyAndExit("Only generation of No Normals Points from { LineLoop } are implemented.\n");
}

// packPlain copies the indices as they are.
void ModelMeshRenderDataGenerator::generateNoNormalsTrianglesFromTriangles(ModelMeshRenderData& out) { packPlain(out); }

void ModelMeshRenderDataGenerator::generateNoNormalsPointsFromPoints(ModelMeshRenderData& out) { packPlain(out); }

void ModelMeshRenderDataGenerator::generateNoNormalsLineStripFromLineStrip(ModelMeshRenderData& out) { packPlain(out); }

void ModelMeshRenderDataGenerator::generateNoNormalsLinesFromLines(ModelMeshRenderData& out) { packPlain(out); }

void ModelMeshRenderDataGenerator::generateNoNormalsLineLoopFromLineLoop(ModelMeshRenderData& out) { packPlain(out); }

// The triangle index list drawn as one line loop.
void ModelMeshRenderDataGenerator::generateNoNormalsLineLoopFromTriangles(ModelMeshRenderData& out) { packPlain(out); }

// Every vertex once, in order, whatever the triangles say.
void ModelMeshRenderDataGenerator::generateNoNormalsPointsFromTriangles(ModelMeshRenderData& out)
{
    // The triangle indices are moved aside and replaced by 0 to n - 1, then restored after
    // packing. With 4 vertices the drawn indices are 0, 1, 2, 3.
    std::vector<std::uint32_t> triangleIndices = std::move(indices);
    indices.resize(vertices.size());
    std::iota(indices.begin(), indices.end(), 0U);
    packPlain(out);
    indices = std::move(triangleIndices);
}

void ModelMeshRenderDataGenerator::packPlain(ModelMeshRenderData& out)
{
    // The layout has no normal slot, so normalsOffset stays 0.
    computeLayout(false);
    packWithoutNormals(out);
}

void ModelMeshRenderDataGenerator::packWithoutNormals(ModelMeshRenderData& out)
{
    // The buffer starts zeroed, so any part the packers skip stays 0.
    std::vector<std::uint8_t> buffer(vertices.size() * static_cast<std::size_t>(vtxStride), 0);
    packVertexData(buffer);
    fillRenderData(out, std::move(buffer), vertices.size());
}

void ModelMeshRenderDataGenerator::packVertexData(std::vector<std::uint8_t>& buffer) const
{
    packPositions(buffer);
    packColors(buffer);
    packTexCoords(buffer);
    packAttributes(buffer);
}

void ModelMeshRenderDataGenerator::packWithNormals(ModelMeshRenderData& out, std::vector<std::uint8_t>&& buffer,
                                                   std::size_t vertexCount) const
{
    packVertexData(buffer);
    fillRenderData(out, std::move(buffer), vertexCount);
    // The buffer has been moved into out.VAVtx by now, so the normal lines read positions and
    // normals from there.
    buildNormalLineIndices(out.normalLinesIdxMemType, out.normalLinesIdx, vertexCount);
    buildNormalLines(out.VAVtx, out.normalLinesVtx, vertexCount);
    // Both counts are two per vertex: a start and an end for each normal line.
    out.normalLinesIdxSize = static_cast<GLuint>(2 * vertexCount);
    out.normalLinesVtxSize = static_cast<GLuint>(2 * vertexCount);
}

void ModelMeshRenderDataGenerator::fillRenderData(ModelMeshRenderData& out, std::vector<std::uint8_t>&& buffer,
                                                  std::size_t vertexCount) const
{
    // Building into a fresh object and moving it replaces everything in out. The move assignment
    // also deletes out's old GL objects.
    ModelMeshRenderData filled;
    // The member indices are packed, which for flat shading are the rewritten ones.
    packIndices(filled.idxMemType, filled.VAIdx, indices);
    filled.VAVtx = std::move(buffer);
    filled.idxSize = static_cast<int>(indices.size());
    filled.vtxSize = static_cast<int>(vertexCount);
    filled.vtxStride = vtxStride;
    filled.IsUsingColorsArray = !colors.empty();
    filled.numColorChannels = numColorChannels;
    filled.vertsOffset = vertsOffset;
    filled.colorsOffset = colorsOffset;
    filled.normalsOffset = normalsOffset;
    filled.texCoordsOffset = texCoordsOffset;
    filled.attributesOffset = attributesOffset;
    for (std::size_t i = 0; i < attributes.size(); ++i)
    {
        filled.attributesType.push_back(attributes[i].getType());
        // An attribute's index is its position in the attribute list.
        filled.attributesNameToIndex[attributes[i].getName()] = static_cast<GLuint>(i);
    }
    filled.IsLoaded = true;
    out = std::move(filled);
}

void ModelMeshRenderDataGenerator::computeLayout(bool withNormals)
{
    // Order: position, normal, texture sets, attributes, colour. With normals, one 2D set, no
    // attributes and RGBA, the offsets are 0, 12, 24 and 32, and the stride is 36.
    std::size_t offset = 0;
    vertsOffset = 0;
    offset += 12;
    normalsOffset = 0;
    if (withNormals)
    {
        normalsOffset = static_cast<GLuint>(offset);
        offset += 12;
    }
    texCoordsOffset.clear();
    for (const auto& set : texCoordSets)
    {
        texCoordsOffset.push_back(static_cast<GLuint>(offset));
        offset += texCoordBytes(set.dimensionality);
    }
    attributesOffset.clear();
    for (const auto& attribute : attributes)
    {
        attributesOffset.push_back(static_cast<GLuint>(offset));
        offset += attributeBytes(attribute.getType());
    }
    colorsOffset = 0;
    if (!colors.empty())
    {
        colorsOffset = static_cast<GLuint>(offset);
        if (numColorChannels == GL_RGB)
            offset += 3;
        else if (numColorChannels == GL_RGBA)
            offset += 4;
        else
        {
            // The colour gets an offset but no bytes, so it overlaps whatever follows.
            fmt::print("Error: improper color channel selection\nBad things will happen.\n");
            waitForKey();
        }
    }
    vtxStride = static_cast<int>(offset);
}

void ModelMeshRenderDataGenerator::packPositions(std::vector<std::uint8_t>& buffer) const
{
    const auto stride = static_cast<std::size_t>(vtxStride);
    for (std::size_t i = 0; i < vertices.size() && (i + 1) * stride <= buffer.size(); ++i)
        writeFloatsAt(buffer, i * stride + vertsOffset, vertices[i]);
}

void ModelMeshRenderDataGenerator::packColors(std::vector<std::uint8_t>& buffer) const
{
    const auto stride = static_cast<std::size_t>(vtxStride);
    // An unknown channel count copies 0 bytes.
    const std::size_t bytes = numColorChannels == GL_RGBA ? 4 : numColorChannels == GL_RGB ? 3 : 0;
    for (std::size_t i = 0; i < colors.size() && (i + 1) * stride <= buffer.size(); ++i)
        std::memcpy(buffer.data() + i * stride + colorsOffset, colors[i].data(), bytes);
}

void ModelMeshRenderDataGenerator::packTexCoords(std::vector<std::uint8_t>& buffer) const
{
    const auto stride = static_cast<std::size_t>(vtxStride);
    for (std::size_t s = 0; s < texCoordSets.size(); ++s)
    {
        const auto& set = texCoordSets[s];
        const std::size_t components = set.dimensionality == GL_TEXTURE_1D   ? 1
                                       : set.dimensionality == GL_TEXTURE_2D ? 2
                                       : set.dimensionality == GL_TEXTURE_3D ? 3
                                                                             : 0;
        // Lists longer than the buffer's vertex count are cut at its end.
        for (std::size_t i = 0; i < set.coords.size() && (i + 1) * stride <= buffer.size(); ++i)
            writeFloats(buffer, i * stride + texCoordsOffset[s], set.coords[i].data(), components);
    }
}

// At most one value per packed vertex: a list longer than the buffer is cut.
void ModelMeshRenderDataGenerator::packAttributes(std::vector<std::uint8_t>& buffer) const
{
    const auto stride = static_cast<std::size_t>(vtxStride);
    for (std::size_t a = 0; a < attributes.size(); ++a)
    {
        const auto& values = attributes[a].getValues();
        for (std::size_t j = 0; j < values.size() && (j + 1) * stride <= buffer.size(); ++j)
        {
            // A non-vec3 attribute prints a warning and waits once per value, and those bytes stay
            // zero.
            if (attributes[a].getType() != atVEC3)
            {
                fmt::print("Warning: Everything except atVEC3 is unimplemented!\n");
                waitForKey();
                continue;
            }
            if (values[j] != nullptr)
                writeFloats(buffer, j * stride + attributesOffset[a], values[j], 3);
        }
    }
}

void ModelMeshRenderDataGenerator::packIndices(GLenum& type, std::vector<std::uint8_t>& packed,
                                               const std::vector<std::uint32_t>& values) const
{
    const std::uint64_t count = values.size();
    packed.clear();
    // At 2^32 - 1 or more indices the type becomes the marker and the packed array stays empty.
    if (count >= 4294967295ULL)
    {
        fmt::print("Too many indices in mesh to fit in GL_UNSIGNED_INT, this behavior is unsupported.\n");
        type = ModelMeshRenderData::tooManyIndices;
        return;
    }
    // By count alone: 6 indices pick GL_UNSIGNED_BYTE and 300 pick GL_UNSIGNED_SHORT.
    // widenIndexTypeFor then gets the largest index value as well.
    const GLenum byCount = count < 255 ? GL_UNSIGNED_BYTE : count <= 65534 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const std::uint32_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    type = widenIndexTypeFor(byCount, largest);
    const std::size_t width = indexTypeBytes(type);
    packed.resize(values.size() * width);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(packed.data() + i * width, &values[i], width); // little-endian: the low bytes
}

void ModelMeshRenderDataGenerator::buildNormalLines(const std::vector<std::uint8_t>& buffer,
                                                    std::vector<std::uint8_t>& lines, std::size_t vertexCount) const
{
    const auto stride = static_cast<std::size_t>(vtxStride);
    const std::uint8_t yellow[4] = {255, 255, 0, 255};
    // 32 bytes per vertex; vertices past the end of the buffer keep zeroed lines.
    lines.assign(vertexCount * 32, 0);
    for (std::size_t j = 0; j < vertexCount && (j + 1) * stride <= buffer.size(); ++j)
    {
        const Vector start = floatsAt(buffer, j * stride + vertsOffset);
        // The end is the position plus the stored normal, one unit long for a normalized normal.
        const Vector end = start + floatsAt(buffer, j * stride + normalsOffset);
        writeFloatsAt(lines, 32 * j, start);
        std::memcpy(lines.data() + 32 * j + 12, yellow, 4);
        writeFloatsAt(lines, 32 * j + 16, end);
        std::memcpy(lines.data() + 32 * j + 28, yellow, 4);
    }
}

void ModelMeshRenderDataGenerator::buildNormalLineIndices(GLenum& type, std::vector<std::uint8_t>& packed,
                                                          std::size_t vertexCount) const
{
    // Line j uses indices 2j and 2j + 1, matching its two endpoints.
    std::vector<std::uint32_t> values(2 * vertexCount);
    std::iota(values.begin(), values.end(), 0U);
    packIndices(type, packed, values);
}

Vector ModelMeshRenderDataGenerator::computeTangentFlat(const Vector& e1, const Vector& e2, const Vector& d1,
                                                        const Vector& d2) const
{
    const float denominator = d2.y * d1.x + d1.y * d2.x;
    // Degenerate texture directions give the x axis.
    if (denominator == 0.0f)
        return {1, 0, 0};
    const float k = 1.0f / denominator;
    return usableTangent((e1 * d2.y - e2 * d1.y) * k);
}

Vector ModelMeshRenderDataGenerator::computeTangent(const Vector& p0, const Vector& p1, const Vector& p2,
                                                    const Vector& uv0, const Vector& uv1, const Vector& uv2) const
{
    const float d = (uv2.x - uv0.x) * (uv1.y - uv0.y) - (uv1.x - uv0.x) * (uv2.y - uv0.y);
    // A zero texture-space determinant gives the x axis.
    if (d == 0.0f)
        return {1, 0, 0};
    return usableTangent(((p2 - p0) * (uv1.y - uv0.y) - (p1 - p0) * (uv2.y - uv0.y)) / d);
}

Vector ModelMeshRenderDataGenerator::computeTangentNormalized(const Vector& p0, const Vector& p1, const Vector& p2,
                                                              const Vector& uv0, const Vector& uv1,
                                                              const Vector& uv2) const
{
    const Vector e1 = (p1 - p0).getUnitOrUnchanged();
    const Vector e2 = (p2 - p0).getUnitOrUnchanged();
    const Vector d1 = (uv1 - uv0).getUnitOrUnchanged();
    const Vector d2 = (uv2 - uv0).getUnitOrUnchanged();
    const float d = d2.y * d1.x - d2.x * d1.y;
    // Near-zero determinants below 0.001 are treated as degenerate.
    if (std::fabs(d) < 0.001f)
        return {1, 0, 0};
    return usableTangent((e1 * d2.y - e2 * d1.y) / d);
}

Vector ModelMeshRenderDataGenerator::texCoordOfFirstSet(std::uint32_t vertex) const
{
    // Only the first set counts; a missing set or vertex gives (0, 0, 0).
    if (texCoordSets.empty() || vertex >= texCoordSets.front().coords.size())
        return {0, 0, 0};
    const auto& c = texCoordSets.front().coords[vertex];
    return {c[0], c[1], 0};
}

void ModelMeshRenderDataGenerator::writeNormal(std::vector<std::uint8_t>& buffer, std::size_t vertex,
                                               const Vector& n) const
{
    const std::size_t at = vertex * static_cast<std::size_t>(vtxStride) + normalsOffset;
    // A write that would run past the buffer is skipped.
    if (at + 12 <= buffer.size())
        writeFloatsAt(buffer, at, n);
}

void ModelMeshRenderDataGenerator::generateFlatTriangles(ModelMeshRenderData& out)
{
    fmt::print("Generating Flat Triangles\n");
    // Copies of the members that the vertex split changes, restored at the end so generating flat
    // leaves the generator as it was.
    const auto keptVertices = vertices;
    const auto keptIndices = indices;
    const auto keptColors = colors;
    const auto keptTexCoordSets = texCoordSets;

    // Every index position gets a vertex of its own.
    std::vector<bool> met(vertices.size(), false);
    // For the square's indices 0,1,2,2,1,3, the repeated 2 and 1 become new vertices 4 and 5. The
    // indices are now 0,1,2,4,5,3 over 6 vertices.
    for (auto& index : indices)
    {
        // Out-of-range indices are left alone and get no copy.
        if (index >= met.size())
            continue;
        if (!met[index])
        {
            met[index] = true;
            continue;
        }
        const auto copy = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(vertices[index]);
        if (!colors.empty())
            colors.push_back(colors[index]);
        for (auto& set : texCoordSets)
            if (!set.coords.empty())
                set.coords.push_back(set.coords[index]);
        index = copy;
    }
    const std::size_t vertexCount = vertices.size();
    // The index is clamped to the last vertex, so an out-of-range index reads that vertex.
    const auto position = [&](std::size_t k) { return vertices[std::min<std::size_t>(indices[k], vertexCount - 1)]; };

    if (computeTangents && !texCoordSets.empty() && !texCoordSets.front().coords.empty())
    {
        fmt::print("Generating tangents flat.\n");
        std::vector<Vector> tangents(vertexCount, Vector(0, 0, 0));
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3)
        {
            const Vector uv0 = texCoordOfFirstSet(indices[k]);
            const Vector uv1 = texCoordOfFirstSet(indices[k + 1]);
            const Vector uv2 = texCoordOfFirstSet(indices[k + 2]);
            const Vector e1 = (position(k + 1) - position(k)).getNormalized();
            const Vector e2 = position(k + 2) - position(k);
            Vector d1(uv1.x - uv0.x, uv1.y - uv0.y, 0);
            // d2 runs from uv2 to uv0, the opposite way to d1.
            Vector d2(uv0.x - uv2.x, uv0.y - uv2.y, 0);
            d1.normalize();
            d2.normalize();
            const Vector tangent = computeTangentFlat(e1, e2, d1, d2);
            // After the split each vertex belongs to one triangle, so it receives exactly one
            // tangent.
            for (std::size_t corner = 0; corner < 3; ++corner)
                if (indices[k + corner] < vertexCount)
                    tangents[indices[k + corner]] = tangent;
            fmt::print("{:s}\n", tangent.toStringWithPrecision(3));
        }
        // The attribute is set before computeLayout, so the tangent gets its 12 bytes in the
        // layout.
        setVec3Attribute("tangent", tangents);
    }

    computeLayout(true);
    std::vector<std::uint8_t> buffer(vertexCount * static_cast<std::size_t>(vtxStride), 0);
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3)
    {
        // For the square both triangles give (0,0,1), and every corner receives it.
        Vector n = (position(k + 1) - position(k)).crossProduct(position(k + 2) - position(k));
        n.normalize();
        for (std::size_t corner = 0; corner < 3; ++corner)
            writeNormal(buffer, indices[k + corner], n);
    }
    // Only now are positions, colours and texture coordinates packed, from the split arrays.
    packWithNormals(out, std::move(buffer), vertexCount);

    // This restores the unsplit arrays. The tangent attribute stays set on the generator.
    vertices = keptVertices;
    indices = keptIndices;
    colors = keptColors;
    texCoordSets = keptTexCoordSets;
}

void ModelMeshRenderDataGenerator::generateSmoothTriangles(ModelMeshRenderData& out)
{
    // An empty tangent attribute makes computeLayout reserve its 12 bytes before any tangents are
    // known.
    if (computeTangents)
        setVec3Attribute("tangent", {});
    computeLayout(true);
    const std::size_t vertexCount = vertices.size();
    std::vector<std::uint8_t> buffer(vertexCount * static_cast<std::size_t>(vtxStride), 0);

    // Per vertex: the sum and number of the face normals (and tangents) of its corners.
    std::vector<Vector> normalSums(vertexCount, Vector(0, 0, 0));
    std::vector<Vector> tangentSums(vertexCount, Vector(0, 0, 0));
    std::vector<int> records(vertexCount, 0);
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3)
    {
        const std::uint32_t i0 = indices[k];
        const std::uint32_t i1 = indices[k + 1];
        const std::uint32_t i2 = indices[k + 2];
        // A triangle with any out-of-range index is skipped entirely.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector e1 = (vertices[i1] - vertices[i0]).getUnitOrUnchanged();
        const Vector e2 = (vertices[i2] - vertices[i0]).getUnitOrUnchanged();
        // Unit edges make every triangle add a normal of the same weight, whatever its area.
        const Vector faceNormal = e1.crossProduct(e2).getUnitOrUnchanged();
        const Vector faceTangent =
            computeTangents ? computeTangent(vertices[i0], vertices[i1], vertices[i2], texCoordOfFirstSet(i0),
                                             texCoordOfFirstSet(i1), texCoordOfFirstSet(i2))
                            : Vector(0, 0, 0);
        for (const std::uint32_t v : {i0, i1, i2})
        {
            normalSums[v] += faceNormal;
            tangentSums[v] += faceTangent;
            ++records[v];
        }
    }

    // Vertices at one position share the average of all their records.
    std::map<Vector, std::vector<std::uint32_t>, PositionOrder> groups;
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        if (records[v] > 0)
            groups[vertices[v]].push_back(v);
    std::vector<Vector> tangents;
    for (const auto& [where, members] : groups)
    {
        Vector normal(0, 0, 0);
        Vector tangent(0, 0, 0);
        int count = 0;
        for (const std::uint32_t v : members)
        {
            normal += normalSums[v];
            tangent += tangentSums[v];
            count += records[v];
        }
        // Every member has records, so count is positive. Square vertex 1 is in both triangles:
        // its sum (0,0,2) over 2 records gives (0,0,1).
        normal = (normal / static_cast<float>(count)).getUnitOrUnchanged();
        tangent = (tangent / static_cast<float>(count)).getUnitOrUnchanged();
        for (const std::uint32_t v : members)
        {
            writeNormal(buffer, v, normal);
            if (computeTangents)
            {
                // The list grows only to the highest grouped vertex; unused vertices get zero or
                // no value.
                if (tangents.size() <= v)
                    tangents.resize(v + 1, Vector(0, 0, 0));
                tangents[v] = tangent;
            }
        }
    }
    if (computeTangents)
    {
        fmt::print("Generating tangents smooth\n");
        // The real values replace the empty list, and the offset reserved earlier is kept.
        setVec3Attribute("tangent", tangents);
    }

    packWithNormals(out, std::move(buffer), vertexCount);
}

} // namespace Kelm
