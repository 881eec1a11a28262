#pragma once

#include "gl/GLSLAttributeArray.h"
#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{

class ModelMeshRenderData;

// The CPU arrays of one mesh and the routines that turn them into render data for a shading type
// and a primitive type: flat, smooth or no normals, optional tangents, one interleaved vertex array
// and indices packed by their count. Filled on the thread that builds the mesh, used afterwards on the
// main thread only.
class ModelMeshRenderDataGenerator
{
public:
    // One value of four floats (u, v, w, and a fourth) per vertex, of one dimensionality.
    struct TexCoordSet
    {
        std::vector<std::array<float, 4>> coords;
        GLenum dimensionality = GL_TEXTURE_2D;
    };

    ModelMeshRenderDataGenerator() = default;
    virtual ~ModelMeshRenderDataGenerator();
    // The attribute values are owned here: a copy keeps its own.
    ModelMeshRenderDataGenerator(const ModelMeshRenderDataGenerator& other);
    ModelMeshRenderDataGenerator& operator=(const ModelMeshRenderDataGenerator& other);

    // The one entry point: mstSMOOTH (and mstAUTO) smooth, mstFLAT flat, mstNONE without normals;
    // anything else aborts.
    virtual void generate(ModelMeshRenderData& out, MESH_SHADING_TYPE shading, GLenum primType);
    virtual void generateFlat(ModelMeshRenderData& out, GLenum primType);
    virtual void generateFlatTriangles(ModelMeshRenderData& out);
    virtual void generateSmooth(ModelMeshRenderData& out, GLenum primType);
    virtual void generateSmoothTriangles(ModelMeshRenderData& out);
    virtual void generateNoNormals(ModelMeshRenderData& out, GLenum primType);
    virtual void generateNoNormalsTrianglesFromTriangles(ModelMeshRenderData& out);
    virtual void generateNoNormalsPoints(ModelMeshRenderData& out);
    virtual void generateNoNormalsPointsFromPoints(ModelMeshRenderData& out);
    virtual void generateNoNormalsPointsFromTriangles(ModelMeshRenderData& out);
    virtual void generateNoNormalsLineStrip(ModelMeshRenderData& out);
    virtual void generateNoNormalsLineStripFromLineStrip(ModelMeshRenderData& out);
    virtual void generateNoNormalsLines(ModelMeshRenderData& out);
    virtual void generateNoNormalsLinesFromLines(ModelMeshRenderData& out);
    virtual void generateNoNormalsLineLoop(ModelMeshRenderData& out);
    virtual void generateNoNormalsLineLoopFromLineLoop(ModelMeshRenderData& out);
    virtual void generateNoNormalsLineLoopFromTriangles(ModelMeshRenderData& out);
    virtual void packWithoutNormals(ModelMeshRenderData& out);
    // Offsets and stride: position, normal (when asked), texture sets, attributes, colour.
    virtual void computeLayout(bool withNormals);
    virtual void packPositions(std::vector<std::uint8_t>& buffer) const;
    virtual void packColors(std::vector<std::uint8_t>& buffer) const;
    virtual void packTexCoords(std::vector<std::uint8_t>& buffer) const;
    virtual void packAttributes(std::vector<std::uint8_t>& buffer) const;
    // Packs the given indices in the narrowest type their count allows, widened when the largest
    // index does not fit; tooManyIndices and nothing for a count past GL_UNSIGNED_INT.
    virtual void packIndices(GLenum& type, std::vector<std::uint8_t>& packed,
                             const std::vector<std::uint32_t>& values) const;
    virtual void buildNormalLines(const std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& lines,
                                  std::size_t vertexCount) const;
    virtual void buildNormalLineIndices(GLenum& type, std::vector<std::uint8_t>& packed,
                                        std::size_t vertexCount) const;
    // The three tangent rules; degenerate texture coordinates give (1, 0, 0).
    virtual Vector computeTangentFlat(const Vector& e1, const Vector& e2, const Vector& d1, const Vector& d2) const;
    virtual Vector computeTangent(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& uv0,
                                  const Vector& uv1, const Vector& uv2) const;
    virtual Vector computeTangentNormalized(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& uv0,
                                            const Vector& uv1, const Vector& uv2) const;

    // Replaces any attribute of the name by an atVEC3 one with these values, stored here.
    void setVec3Attribute(const std::string& name, const std::vector<Vector>& values);

    // The layout of the last computeLayout.
    int vtxStride = 0;
    GLuint vertsOffset = 0;
    GLenum numColorChannels = GL_RGB;
    GLuint colorsOffset = 0;
    GLuint normalsOffset = 0;
    std::vector<GLuint> texCoordsOffset;
    std::vector<GLuint> attributesOffset;
    bool computeTangents = false;

    // The mesh: positions, the index list of glPrimType, one colour and one entry of every non-empty
    // texture set per vertex, at most one value per vertex of every attribute.
    std::vector<Vector> vertices;
    std::vector<std::uint32_t> indices;
    // The file indices each vertex came from (OBJ reader); not read here.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> indexOrigins;
    std::vector<std::array<std::uint8_t, 4>> colors;
    std::vector<TexCoordSet> texCoordSets;
    std::vector<GLSLAttributeArray> attributes;
    GLenum glPrimType = GL_TRIANGLES;

private:
    // Lays out without normals and packs: the body of every plain generation.
    void packPlain(ModelMeshRenderData& out);
    // Attribute codes, name map, arrays and layout into the render data; no normal lines.
    void fillRenderData(ModelMeshRenderData& out, std::vector<std::uint8_t>&& buffer, std::size_t vertexCount) const;
    // Positions, colours, texture coordinates and attributes into their slots of the buffer.
    void packVertexData(std::vector<std::uint8_t>& buffer) const;
    // Packs a buffer whose normals are written, hands it to the render data and adds its normal lines.
    void packWithNormals(ModelMeshRenderData& out, std::vector<std::uint8_t>&& buffer, std::size_t vertexCount) const;
    void writeNormal(std::vector<std::uint8_t>& buffer, std::size_t vertex, const Vector& n) const;
    Vector texCoordOfFirstSet(std::uint32_t vertex) const;
    void repointAttributeValues();

    std::map<std::string, std::vector<std::array<float, 3>>> attributeValues;
};

} // namespace Kelm
