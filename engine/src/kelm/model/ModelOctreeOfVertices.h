#pragma once

#include "math/KelmGeometryIntersection.h"
#include "math/KelmGeometryTriangleIndexed.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kelm
{

class Camera;
struct ModelHitInfo;

// A tree of axis-aligned boxes over a model's triangles, in model coordinates, that finds the nearest
// triangle a segment meets without testing every triangle, and draws its boxes for debugging. A node
// with children is an inner node; one without holds triangles (a leaf). Every leaf's box must
// contain its triangles; boxes may overlap. Main thread only.
class ModelOctreeOfVertices
{
public:
    // Colour bytes first, then the position: 16 bytes.
    struct BoxVertex
    {
        std::uint8_t r, g, b, a;
        float x, y, z;
        bool operator==(const BoxVertex&) const = default;
    };

    ModelOctreeOfVertices(const Vector& center, const Vector& lengths);
    virtual ~ModelOctreeOfVertices();

    ModelOctreeOfVertices(const ModelOctreeOfVertices&) = delete;
    ModelOctreeOfVertices& operator=(const ModelOctreeOfVertices&) = delete;

    bool isLeaf() const { return children.empty(); }
    void addChild(std::unique_ptr<ModelOctreeOfVertices> child);
    // The triangle must name its vertex list.
    void addTriangle(const KelmGeometryTriangleIndexed& triangle);
    const std::vector<std::unique_ptr<ModelOctreeOfVertices>>& getChildren() const { return children; }
    const std::vector<KelmGeometryTriangleIndexed>& getTriangles() const { return triangles; }
    const Vector& getCenter() const { return center; }
    const Vector& getLengths() const { return lengths; }

    // The nearest triangle that the segment p0-p1 meets (without segmentOnly, the part of its line
    // inside the leaves the segment touches): irHIT with the point in hit and, when asked, the
    // triangle in hitInfo (face normal not normalised); else irMISS with both left as they were.
    // Counters, when asked: x the leaves the segment touches, y the triangles tested, z the
    // triangles whose plane the segment crosses.
    KelmIntersectionResult intersectLineSegment(const Vector& p0, const Vector& p1, Vector& hit, bool segmentOnly,
                                                ModelHitInfo* hitInfo = nullptr, Vector* counters = nullptr) const;

    // This node's box and every box below it, with projection x view x model.
    void render(const Camera& cam, const Mat4& modelMatrix);

    // The twelve edges of a box as line pairs: z edges blue, y edges green, x edges red, alpha 127.
    static std::array<BoxVertex, 24> boxEdges(const Vector& center, const Vector& lengths);
    // Empty until the node is first drawn.
    const std::vector<BoxVertex>& getBoxVertices() const { return boxVertices; }
    std::uint32_t getBoxVAO() const { return vao; }

private:
    // Leaves by the distance from p0 at which the segment enters them; equal distances all stay.
    using LeavesByEntry = std::multimap<float, const ModelOctreeOfVertices*>;

    void gatherLeaves(const Vector& p0, const Vector& p1, LeavesByEntry& leaves) const;
    void buildBoxGeometry();
    void drawBox(const Mat4& mvp) const;
    void releaseGLObjects();

    std::vector<std::unique_ptr<ModelOctreeOfVertices>> children;
    std::vector<KelmGeometryTriangleIndexed> triangles;
    Vector center;
    Vector lengths;
    std::vector<std::uint8_t> boxIndices;
    std::vector<BoxVertex> boxVertices;
    std::uint32_t vao = 0;
    std::uint32_t vbo = 0;
    std::uint32_t ibo = 0;
};

} // namespace Kelm
