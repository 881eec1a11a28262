#pragma once

#include "gl/kelmColor4ub.h"
#include "math/VectorT.h"
#include "model/MGL.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

class ModelMeshRenderDataGenerator;

using GridPoints = std::vector<std::vector<VectorT<double>>>;
using GridColors = std::vector<std::vector<kelmColor4ub>>;

// The narrowest index type for a count of indices: bytes up to 255, shorts up to 65535, else ints.
// Every grid of two or more rows and columns has at least as many indices as points, so the type
// also holds the largest index.
GLenum gridIndexTypeForCount(std::uint64_t count);
// Two triangles per cell of a grid whose point v is row x columns + column, the cells listed column
// by column; none when the grid has a single row or column.
std::vector<std::uint32_t> gridTriangleIndices(std::size_t columns, std::size_t rows);
// Line pairs of a regular grid whose point v is column x rows + row: the lines along X, then those
// along Y.
std::vector<std::uint32_t> gridLineIndices(std::size_t columns, std::size_t rows);
// Two floats per point for pointCount points, row by row: u from 0 at the first point to 1 at the
// end of the first row, v from 1 at the first point to 0 at the start of the last row. A first row
// or column of no extent gives 0 for its coordinate; entries past the points stay 0.
std::vector<float> gridTexCoords(const GridPoints& points, std::size_t pointCount);
// Empty when the points make a grid; else why they do not (no rows, an empty row, rows of different
// lengths).
std::string gridShapeError(const GridPoints& points);

// A triangle mesh over a two-dimensional array of points (rows of equal length, an optional colour
// per point, one scale for all), built into shared model data of its own in steps the owner calls in
// order: createVertices, createIndices, createTexCoords, createNormals, createColors, createMesh.
// It then draws and picks like a loaded model. Point arrays that are no grid are refused with an
// error line and leave an empty grid.
class MGLGrid : public MGL
{
public:
    explicit MGLGrid(WO* parent);
    MGLGrid(WO* parent, const GridPoints& points, const VectorT<double>& scale, const GridColors& colors);
    // The caller then runs the six steps.
    static MGLGrid* New(WO* parent, const GridPoints& points, const VectorT<double>& scale, const GridColors& colors);
    // Deletes the shared data it built, with the shared mesh data of each mesh.
    ~MGLGrid() override;

    // With blending off.
    void render(const Camera& cam) override;
    // Through the shared data, like a loaded model.
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    std::size_t getNumTriangles() const override;

    virtual void createIndices();
    virtual void createVertices();
    virtual void createTexCoords();
    virtual void createNormals() {}
    // Without point colours every point takes the default colour, opaque white when none is given.
    virtual void createColors(const kelmColor4ub* defaultColor);
    // Sends the arrays to the GPU as one mesh, or as its octant pieces split down to the depth, and
    // frees them.
    virtual void createMesh(int splitDepth);
    virtual void onCreate() {}

    std::size_t getNumColumns() const { return numColumns; }
    std::size_t getNumRows() const { return numRows; }
    GLenum getIndexType() const { return indexType; }
    std::uint32_t getNumIndices() const { return numIndices; }
    // The built index array widened to 32 bits; empty once the mesh has been made.
    std::vector<std::uint32_t> getIndexArray() const;
    const std::vector<float>& getVertexArray() const { return vertices; }
    const std::vector<float>& getTexCoordArray() const { return texCoords; }
    const std::vector<std::uint8_t>& getColorArray() const { return colors; }

protected:
    // Stores the indices in the narrowest type their count allows.
    void setIndexArray(const std::vector<std::uint32_t>& values);
    void releaseClientArrays();
    // Sends the generator as the grid's one mesh with the skin and frees every client array.
    void buildMesh(ModelMeshRenderDataGenerator* generator, ModelMeshSkin&& skin);
    // The generator's positions, colours, texture coordinates (u, v, 0) and indices.
    ModelMeshRenderDataGenerator* fillGenerator() const;

    std::vector<float> vertices;
    std::vector<std::uint8_t> colors;
    std::vector<float> texCoords;
    std::size_t numColumns = 0;
    std::size_t numRows = 0;
    GridPoints points;
    GridColors pointColors;
    VectorT<double> pointScale;

private:
    std::vector<std::uint8_t> indexBytes;
};

} // namespace Kelm
