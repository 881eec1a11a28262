#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kelm
{

class Camera;
class IndexedGeometryRectangularPrism;

// An axis-aligned box, empty when constructed, that draws its twelve edges (x edges red, y green,
// z blue) and a solid box for picking. Changes only mark it; the next draw rebuilds its geometry.
// Growing, setting, reading and copying touch no GL state; drawing and destruction of a box with GL
// objects run on the main thread.
class BoundingBox
{
public:
    // Position (three floats) and colour (three bytes, one unused): 16 bytes.
    struct LineVertex
    {
        float x, y, z;
        std::uint8_t r, g, b, unused;
    };

    BoundingBox();
    ~BoundingBox();
    // A copy never shares GL names: it builds its own at its next draw.
    BoundingBox(const BoundingBox& other);
    BoundingBox& operator=(const BoundingBox& other);

    void expandToInclude(const Vector& p);
    void setLengthsAndCenter(const Vector& lengths, const Vector& center);
    void markDirty() { needsRebuild = true; }
    Vector getLengths() const { return maxCorner - minCorner; }
    // Eight corners: max/min combinations ordered x, then y, then z, max before min.
    void getCorners(std::array<Vector, 8>& corners) const;
    const Vector& getMin() const { return minCorner; }
    const Vector& getMax() const { return maxCorner; }

    // The edges with projection x view x model.
    void render(const Camera& cam, const Mat4& modelMatrix);
    // The edges with the given matrix (shader path); the fixed-function path uses the GL matrices.
    void renderWithMatrix(const Mat4& mvp);
    // The solid box of the current lengths, centred at the caller's origin, in the flat colour.
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    bool isRebuildNeeded() const { return needsRebuild; }
    const std::vector<LineVertex>& getLineVertices() const { return lineVertices; }
    GLuint getVAO() const { return vao; }

private:
    void rebuildIfNeeded();
    void releaseGLObjects();

    bool needsRebuild = true;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::vector<LineVertex> lineVertices;
    std::vector<std::uint8_t> lineIndices;
    Vector minCorner;
    Vector maxCorner;
    std::unique_ptr<IndexedGeometryRectangularPrism> selectionGeometry;
};

} // namespace Kelm
