#pragma once

#include "lab/LargeArrayAllocator.h"
#include "lab/MeshSampleGrid.h"
#include "lab/MeshVertex.h"
#include "math/VectorT.h"

#include <cstdint>
#include <functional>
#include <vector>

// An indexed triangle mesh in client memory: every triple of the index array is one triangle.
// Reshaping operations build the new contents aside and end with one Allocate of the new size,
// or hand them over whole.
class BaseMesh
{
public:
    using EdgeFunction = std::function<void(int lowerIndex, int higherIndex, MeshVertex* vertex)>;

    BaseMesh() = default;
    BaseMesh(const BaseMesh&) = delete;
    BaseMesh& operator=(const BaseMesh&) = delete;

    virtual void Allocate(int vertexCount, int triangleCount) = 0;
    // Takes the arrays as its contents, every three indices a triangle: a mesh built aside is
    // neither zeroed first nor copied.
    virtual void Adopt(LargeArray<MeshVertex> vertices, LargeArray<std::uint32_t> indices) = 0;
    virtual void Free() = 0;
    virtual int GetNumIndices() const = 0;
    virtual int GetNumVertices() const = 0;
    virtual int GetNumTriangles() const = 0;
    virtual MeshVertex* GetVertices() = 0;
    virtual std::uint32_t* GetIndices() = 0;
    virtual void CopyTo(BaseMesh* other) = 0;

    virtual void Append(BaseMesh& other);
    virtual void Append(BaseMesh* other);
    virtual void SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    virtual void SetColor(MeshColor color);
    virtual void SetRandomColors();
    virtual void SetColorsFromNormals(float redFactor, float greenFactor, float blueFactor);
    virtual void SetColorsFromNormals();
    virtual void SetGreyFromNormals(bool useMaximum);
    virtual void ComputeNormals(bool flip);
    virtual void ComputeNormalsAndColors(bool flip);
    virtual void NormalizeNormals();
    virtual void Translate(Kelm::Vector offset);
    virtual void SubdivideMidpoint();
    virtual void SubdivideWithFunction(const EdgeFunction& edgeFunction);
    virtual void Subdivide(int times);
    virtual void Subdivide();
    virtual void ComputeBoundingBox();
    virtual Kelm::Vector GetCenter() const { return center; }
    virtual Kelm::Vector GetHalfExtents() const { return halfExtents; }
    virtual float GetRadius();
    virtual void CenterAtOrigin();
    virtual void WeldVertices(float epsilon);
    // The grid whose edges a mesh extracted from samples has its vertices on, so that welding
    // can merge the copies of an edge point by their edge. Reshaping and welding drop it.
    void SetSampleGrid(const MeshSampleGrid& grid) { sampleGrid = grid; }
    virtual void UnshareVertices();

protected:
    // Owners destroy a mesh as its concrete type.
    ~BaseMesh() = default;

private:
    void normalizeNormals(bool flip);
    // Welding by a search around each vertex, for any mesh.
    void searchNearVertices(float epsilon, LargeArray<std::uint32_t>& remap, LargeArray<int>& kept);
    void subdivide(const EdgeFunction* edgeFunction);

    Kelm::Vector center;
    Kelm::Vector halfExtents;
    MeshSampleGrid sampleGrid;
};
