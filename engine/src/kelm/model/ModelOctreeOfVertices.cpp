/*
 * Finds the nearest triangle that a segment meets in the box tree, and draws the boxes.
 * gatherLeaves walks down the tree, skips every subtree whose box the segment misses, and collects
 * the leaves it touches in a multimap keyed by the distance at which the segment enters them.
 * intersectLineSegment then searches those leaves nearest first, tests each triangle's plane and
 * then whether the point lies inside the triangle, and stops at the first leaf that is entered no
 * nearer than the best hit so far. render builds each node's box edges on its first call, and
 * makes GL buffers only on GL 3.2 or later with a window; otherwise drawBox draws from client
 * arrays. The destructor releases any GL objects.
 */
#include "model/ModelOctreeOfVertices.h"

#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/KelmLineBoxDrawing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "math/KelmGeometryPlane.h"
#include "math/ModelHitInfo.h"

#include <GL/glew.h>

#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>

namespace Kelm
{

// Four colour bytes plus three floats with no padding. The stride and the offsets given to GL rely
// on this size.
static_assert(sizeof(ModelOctreeOfVertices::BoxVertex) == 16);

ModelOctreeOfVertices::ModelOctreeOfVertices(const Vector& boxCenter, const Vector& boxLengths)
    : center(boxCenter), lengths(boxLengths)
{
}

ModelOctreeOfVertices::~ModelOctreeOfVertices() { releaseGLObjects(); }

void ModelOctreeOfVertices::addChild(std::unique_ptr<ModelOctreeOfVertices> child)
{
    children.push_back(std::move(child));
}

void ModelOctreeOfVertices::addTriangle(const KelmGeometryTriangleIndexed& triangle) { triangles.push_back(triangle); }

// Works relative to the box centre, so the box test can treat the box as centred at the origin.
// Moving both points by the same amount leaves the entry distance from p0 unchanged.
void ModelOctreeOfVertices::gatherLeaves(const Vector& p0, const Vector& p1, LeavesByEntry& leaves) const
{
    const Vector start = p0 - center;
    const Vector end = p1 - center;
    Vector entry;
    Vector exit;
    bool entered = false;
    bool exited = false;
    // A missed box drops the whole subtree. Inner nodes add nothing themselves; only leaves are
    // collected.
    if (intersectLineAABB(start, end, lengths, entry, exit, entered, exited) == irNONE)
        return;
    if (isLeaf())
    {
        leaves.emplace((start - entry).magnitude(), this);
        return;
    }
    for (const auto& child : children)
        child->gatherLeaves(p0, p1, leaves);
}

KelmIntersectionResult ModelOctreeOfVertices::intersectLineSegment(const Vector& p0, const Vector& p1, Vector& hit,
                                                                   bool segmentOnly, ModelHitInfo* hitInfo,
                                                                   Vector* counters) const
{
    // Counters x is set fresh here to the number of leaves touched. y and z then add up over the
    // triangles tested below.
    LeavesByEntry leaves;
    gatherLeaves(p0, p1, leaves);
    if (counters != nullptr)
        *counters = Vector(static_cast<float>(leaves.size()), 0, 0);

    // Starting at the float maximum lets the first crossing inside a triangle be accepted.
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const auto& [entryDistance, leaf] : leaves)
    {
        // A hit lies inside its leaf's box, so a leaf entered no nearer than the best hit holds
        // nothing nearer; one entered before it may, where boxes overlap.
        if (found && !(entryDistance < best))
            break;
        for (const KelmGeometryTriangleIndexed& triangle : leaf->triangles)
        {
            const Vector& a = triangle.corner(0);
            const Vector& b = triangle.corner(1);
            const Vector& c = triangle.corner(2);
            // The normal is not normalised, and the plane is n·x = n·a. For a wall with edges (0,
            // 3, 0) and (0, 0, 3) this gives n = (9, 0, 0) and the plane 9x = 9·x_wall.
            const Vector normal = (b - a).crossProduct(c - a);
            const KelmGeometryPlane plane(normal.x, normal.y, normal.z, normal.dotProduct(a));
            Vector point;
            // Without segmentOnly a plane beyond p1 still counts, as when a wall stands at x = 3
            // and the segment stops at x = 2.
            const bool crosses = intersectLineSegmentWithPlane(p0, p1, plane, point, segmentOnly) == irHIT;
            if (counters != nullptr)
            {
                counters->y += 1;
                counters->z += crosses ? 1.0f : 0.0f;
            }
            if (!crosses)
                continue;
            const float distance = (point - p0).magnitude();
            // The distance is checked before the cheaper-to-skip point-in-triangle test. A tie
            // keeps the triangle found earlier.
            if (!(distance < best) || !isPointInTriangle(point, a, b, c))
                continue;
            found = true;
            best = distance;
            hit = point;
            if (hitInfo != nullptr)
            {
                *hitInfo = ModelHitInfo({a, b, c}, normal, {triangle(0), triangle(1), triangle(2)});
                hitInfo->hit = true;
                hitInfo->hitPoint = point;
            }
        }
    }
    return found ? irHIT : irMISS;
}

// lo and hi are the centre minus and plus half the lengths. The first eight vertices are the blue
// z edges, the next eight the green y edges, and the last eight the red x edges, each pair one
// line. A unit box at the origin has its corners at ±0.5.
std::array<ModelOctreeOfVertices::BoxVertex, 24> ModelOctreeOfVertices::boxEdges(const Vector& boxCenter,
                                                                                 const Vector& boxLengths)
{
    const Vector lo = boxCenter - boxLengths / 2.0f;
    const Vector hi = boxCenter + boxLengths / 2.0f;
    const auto v = [](std::uint8_t r, std::uint8_t g, std::uint8_t b, float x, float y, float z) {
        return BoxVertex{r, g, b, 127, x, y, z};
    };
    return {
        v(0, 0, 255, hi.x, hi.y, lo.z),   v(0, 0, 255, hi.x, hi.y, hi.z),   v(0, 0, 255, hi.x, lo.y, lo.z),
        v(0, 0, 255, hi.x, lo.y, hi.z),   v(0, 0, 255, lo.x, hi.y, lo.z),   v(0, 0, 255, lo.x, hi.y, hi.z),
        v(0, 0, 255, lo.x, lo.y, lo.z),   v(0, 0, 255, lo.x, lo.y, hi.z),   v(0, 255, 0, hi.x, hi.y, hi.z),
        v(0, 255, 0, hi.x, lo.y, hi.z),   v(0, 255, 0, hi.x, hi.y, lo.z),   v(0, 255, 0, hi.x, lo.y, lo.z),
        v(0, 255, 0, lo.x, hi.y, hi.z),   v(0, 255, 0, lo.x, lo.y, hi.z),   v(0, 255, 0, lo.x, hi.y, lo.z),
        v(0, 255, 0, lo.x, lo.y, lo.z),   v(255, 0, 0, hi.x, hi.y, hi.z),   v(255, 0, 0, lo.x, hi.y, hi.z),
        v(255, 0, 0, hi.x, lo.y, hi.z),   v(255, 0, 0, lo.x, lo.y, hi.z),   v(255, 0, 0, hi.x, hi.y, lo.z),
        v(255, 0, 0, lo.x, hi.y, lo.z),   v(255, 0, 0, hi.x, lo.y, lo.z),   v(255, 0, 0, lo.x, lo.y, lo.z),
    };
}

// Releases any earlier GL objects so a rebuild does not keep the old ones. The CPU arrays are
// always filled, with indices 0..23 in order. Without GL 3.2 or a window, vao stays 0.
void ModelOctreeOfVertices::buildBoxGeometry()
{
    releaseGLObjects();
    const auto edges = boxEdges(center, lengths);
    boxVertices.assign(edges.begin(), edges.end());
    boxIndices.resize(24);
    std::iota(boxIndices.begin(), boxIndices.end(), std::uint8_t{0});
    if (!ManagerOpenGLState::isGL32OrGreater() || !ManagerWindowing::windowExists())
        return;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxVertices.size() * sizeof(BoxVertex)), boxVertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxIndices.size()), boxIndices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Attribute 0 carries the position. Attribute 3 carries the colour as normalised bytes, so an
    // alpha of 127 reaches the shader as about 0.5.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BoxVertex), reinterpret_cast<const void*>(offsetof(BoxVertex, x)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BoxVertex), reinterpret_cast<const void*>(offsetof(BoxVertex, r)));
    glBindVertexArray(0);
}

void ModelOctreeOfVertices::releaseGLObjects() { releaseVertexArrayAndBuffers(vao, vbo, ibo); }

// The box is built on the first draw. Children get the same model matrix because every box is in
// model coordinates.
void ModelOctreeOfVertices::render(const Camera& cam, const Mat4& modelMatrix)
{
    if (boxVertices.empty())
        buildBoxGeometry();
    printOpenGLErrors(1, nullptr, glErrorLocation());
    drawBox((cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * modelMatrix);
    for (const auto& child : children)
        child->render(cam, modelMatrix);
}

void ModelOctreeOfVertices::drawBox(const Mat4& mvp) const
{
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        auto* shader = ManagerShader::getDefaultIndexedGeometryLinesShader();
        // Nothing is drawn when there is no shader or the buffers were never made.
        if (shader == nullptr || vao == 0)
            return;
        shader->bind(mvp);
        glBindVertexArray(vao);
        // Draws 24 byte indices as 12 line segments.
        glDrawRangeElements(GL_LINES, 0, 24, 24, GL_UNSIGNED_BYTE, nullptr);
        glBindVertexArray(0);
        shader->unbind();
        return;
    }
    // The fixed-function matrices already hold the camera and the model.
    drawLinePairsFromClientArrays(&boxVertices[0].x, &boxVertices[0].r, 4, sizeof(BoxVertex), boxIndices);
}

} // namespace Kelm
