#pragma once

#include "gl/GeometryBufferArena.h"
#include "math/VectorT.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kelm
{

// An indexed mesh in client memory (positions, optional byte colours, normals and texture
// coordinates, indices of 8, 16 or 32 bits). On the shader path it uploads itself once, into its
// place in the buffers that the model manager's run shares among geometries with the same
// attributes (buffers of its own when no manager runs), and draws from there; on the fixed-function
// path it draws from its client arrays. It binds no program and sets no matrix: its owner does that
// before drawing. Main thread only.
class IndexedGeometry
{
public:
    IndexedGeometry(bool useTexCoords, bool useNormals, bool useColors);
    virtual ~IndexedGeometry();

    IndexedGeometry(const IndexedGeometry&) = delete;
    IndexedGeometry& operator=(const IndexedGeometry&) = delete;

    virtual void render();
    virtual void renderGL32();
    virtual void renderLegacy();
    // Shader path: as renderGL32 (the caller's selection program carries the colour). Fixed-function
    // path: the positions alone in the flat colour, with lighting and fog left off.
    virtual void renderSelection(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void setPrimitiveMode(GLenum mode) { primitiveMode = mode; }
    // The kind's own lists; a kind without them stops the program.
    virtual std::vector<Vector>& getCompositeVertexList();
    virtual std::vector<std::uint32_t>& getCompositeIndexList();
    // Re-send an array rewritten in place (same count); nothing before the upload or off the shader path.
    virtual void uploadColors();
    virtual void uploadVertices();
    virtual void initGeometry();
    virtual void createVAO();
    virtual void createVertices() = 0;
    virtual void createIndices() = 0;
    virtual void createTexCoords() {}
    virtual void createNormals() {}
    virtual void createColors() {}
    // Re-points the attribute arrays of the bound vertex array object at the current program's
    // locations. They point at the starts of the chunk's regions, as the chunk's own do, so that every
    // geometry drawn from the chunk with its base vertex still reads its own vertices. Nothing happens
    // while the geometry has no buffers (fixed-function path, or before its upload).
    virtual void updateAttributeLocations();

    int getNumVertices() const { return numVertices; }
    int getNumIndices() const { return numIndices; }
    GLenum getIndexType() const { return indexType; }
    GLenum getPrimitiveMode() const { return primitiveMode; }
    // The index at a position, whatever its width; 0 past the end.
    std::uint32_t getIndex(std::size_t position) const;
    // The element buffer's size in bytes: the index count times the width of the index type.
    std::size_t getIndexBytes() const;
    bool isUsingTexCoords() const { return useTexCoords; }
    bool isUsingNormals() const { return useNormals; }
    bool isUsingColors() const { return useColors; }
    // The vertex array object and vertex buffer it draws from, which other geometries may share; 0
    // until uploaded. Its positions start at getPositionByteOffset in the vertex buffer.
    GLuint getVAO() const { return vao; }
    GLuint getVertexVBO() const { return vertexVbo; }
    std::size_t getPositionByteOffset() const { return place.positionOffset; }

    // Client arrays: x, y, z per vertex; red, green, blue, alpha bytes; x, y, z; u, v.
    std::vector<float>& getVertices() { return vertices; }
    const std::vector<float>& getVertices() const { return vertices; }
    std::vector<std::uint8_t>& getColors() { return colors; }
    std::vector<float>& getNormals() { return normals; }
    std::vector<float>& getTexCoords() { return texCoords; }

protected:
    // Stores the indices in the given width, widened when the largest one does not fit it: a mesh
    // never draws through truncated indices.
    void setIndices(const std::vector<std::uint32_t>& values, GLenum preferredType);
    void setVertex(std::size_t i, const Vector& p);
    void setNormal(std::size_t i, const Vector& n);
    // Deletes the GL objects while their context is current; the client arrays stay.
    void releaseGLObjects();

    std::vector<std::uint8_t> colors;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<float> vertices;
    int numVertices = 0;
    std::vector<std::uint8_t> indices;
    int numIndices = 0;
    bool useTexCoords;
    bool useNormals;
    bool useColors;
    GLenum primitiveMode = GL_TRIANGLES;
    GLenum indexType = GL_UNSIGNED_BYTE;
    GLint positionLocation = 0;
    GLint normalLocation = 0;
    GLint colorLocation = 0;
    GLint texCoordLocation = 0;
    // The objects it draws from, 0 until uploaded: its chunk's vertex array object, element buffer and
    // vertex buffer. Colours, normals and texture coordinates lie in regions of that vertex buffer, so
    // the name of each is the vertex buffer while the geometry has that array, and 0 otherwise.
    GLuint vao = 0;
    GLuint ibo = 0;
    GLuint vertexVbo = 0;
    GLuint normalVbo = 0;
    GLuint colorVbo = 0;
    GLuint texCoordVbo = 0;

private:
    GeometryBufferArena::AttributeSet attributeSet() const;
    void uploadAll();
    void takeObjectsOf(const GeometryBufferArena::Place& placed);
    static void replaceBytes(GLuint buffer, std::size_t offset, const void* bytes, std::size_t count);

    // Where in those objects its data lie, and what the arena needs to take them back.
    GeometryBufferArena::Place place;
    std::weak_ptr<GeometryBufferArena> arena;
    // The arena of a geometry made while no model manager runs: its buffers alone.
    std::shared_ptr<GeometryBufferArena> ownArena;
};

// The width in bytes of an index type (4 for anything but bytes and shorts).
std::size_t indexTypeBytes(GLenum type);
// The narrowest of the three index types that holds the given largest index.
GLenum widenIndexTypeFor(GLenum preferred, std::uint32_t largestIndex);

} // namespace Kelm
