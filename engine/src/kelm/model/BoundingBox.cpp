/*
 * Keeps an axis-aligned box as min and max corners that start inverted, so the first
 * expandToInclude sets both corners to that point. Every change only sets needsRebuild. The next
 * render or renderSelection calls rebuildIfNeeded, which refills the 24 line vertices and byte
 * indices, uploads them to a VAO and two buffers when GL 3.2 or later and a window exist, and
 * rebuilds the solid prism used for picking. Drawing uses the VAO with the bounding-box shader on
 * GL 3.2 or later, and otherwise draws from the client-side arrays. Copies take corners and line
 * data but no GL names.
 */
#include "model/BoundingBox.h"

#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDefaultBoundingBoxLinesGL32.h"
#include "gl/KelmLineBoxDrawing.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryRectangularPrism.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Kelm
{

namespace
{

// The largest finite float, used to make an empty box whose min lies above any point and whose max
// lies below any point.
constexpr float largest = std::numeric_limits<float>::max();

} // namespace

// min > max on every axis, so any first point is below min and above max and sets both corners.
BoundingBox::BoundingBox() : minCorner(largest, largest, largest), maxCorner(-largest, -largest, -largest) {}

BoundingBox::~BoundingBox() { releaseGLObjects(); }

// Delegates first so the GL names are zero before operator= calls releaseGLObjects.
BoundingBox::BoundingBox(const BoundingBox& other) : BoundingBox() { *this = other; }

BoundingBox& BoundingBox::operator=(const BoundingBox& other)
{
    if (this == &other)
        return *this;
    // This box's own GL objects are released and the other's names are not taken. needsRebuild
    // then makes the next draw create fresh ones.
    releaseGLObjects();
    minCorner = other.minCorner;
    maxCorner = other.maxCorner;
    lineVertices = other.lineVertices;
    lineIndices = other.lineIndices;
    needsRebuild = true;
    return *this;
}

void BoundingBox::releaseGLObjects() { releaseVertexArrayAndBuffers(vao, vbo, ibo); }

void BoundingBox::expandToInclude(const Vector& p)
{
    // Each axis is tested on its own, so one point can lower min on one axis and raise max on
    // another.
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        if (p[axis] < minCorner[axis])
            minCorner[axis] = p[axis];
        if (p[axis] > maxCorner[axis])
            maxCorner[axis] = p[axis];
    }
    needsRebuild = true;
}

void BoundingBox::setLengthsAndCenter(const Vector& lengths, const Vector& center)
{
    // Lengths (4, 2, 0) about (0, 0, 5) give min (-2, -1, 5) and max (2, 1, 5). A zero length
    // gives a flat box.
    minCorner = center - lengths / 2.0f;
    maxCorner = center + lengths / 2.0f;
    needsRebuild = true;
}

void BoundingBox::getCorners(std::array<Vector, 8>& corners) const
{
    // Rebuilt from centre and half-lengths. Bit 4 of i picks x, bit 2 picks y and bit 1 picks z,
    // and a set bit takes the min side. For example, i = 5 (binary 101) is (min x, max y, min z).
    const Vector c = (minCorner + maxCorner) / 2.0f;
    const Vector h = (maxCorner - minCorner) / 2.0f;
    for (std::size_t i = 0; i < 8; ++i)
        corners[i] = {(i & 4) != 0 ? c.x - h.x : c.x + h.x, (i & 2) != 0 ? c.y - h.y : c.y + h.y,
                      (i & 1) != 0 ? c.z - h.z : c.z + h.z};
}

void BoundingBox::rebuildIfNeeded()
{
    if (!needsRebuild)
        return;
    // Cleared before the work, so a rebuild runs once per change.
    needsRebuild = false;
    Vector hi;
    Vector lo;
    // Rebuilt from centre plus or minus the absolute half-length, so hi >= lo even where min >
    // max. For example, min x = 2 and max x = 0 give c = 1, h = 1, hi = 2, lo = 0.
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        const float c = (maxCorner[axis] + minCorner[axis]) / 2.0f;
        const float h = std::fabs(maxCorner[axis] - minCorner[axis]) / 2.0f;
        hi[axis] = c + h;
        lo[axis] = c - h;
    }
    // Both ends of an edge get the same colour, and the unused byte is 0.
    const auto edge = [](const Vector& a, const Vector& b, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
        return std::array<LineVertex, 2>{LineVertex{a.x, a.y, a.z, r, g, bl, 0}, LineVertex{b.x, b.y, b.z, r, g, bl, 0}};
    };
    // The first four edges change only z (blue), the next four only y (green) and the last four
    // only x (red). The drawing test checks this order by vertex index.
    const std::array<std::array<LineVertex, 2>, 12> edges = {
        edge({hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, 0, 0, 255), edge({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, 0, 0, 255),
        edge({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, 0, 0, 255), edge({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, 0, 0, 255),
        edge({hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, 0, 255, 0), edge({hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, 0, 255, 0),
        edge({lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, 0, 255, 0), edge({lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, 0, 255, 0),
        edge({hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, 255, 0, 0), edge({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, 255, 0, 0),
        edge({hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, 255, 0, 0), edge({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, 255, 0, 0),
    };
    lineVertices.clear();
    for (const auto& e : edges)
        lineVertices.insert(lineVertices.end(), e.begin(), e.end());
    // Indices 0 to 23 use each vertex once, and all of them fit in a byte.
    lineIndices.resize(24);
    std::iota(lineIndices.begin(), lineIndices.end(), std::uint8_t{0});

    // Without GL 3.2 or later and a window, only the client arrays are filled and the
    // fixed-function path draws from them.
    if (ManagerOpenGLState::isGL32OrGreater() && ManagerWindowing::windowExists())
    {
        if (vao == 0)
            glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        // The first load allocates with glBufferData, and later loads overwrite in place with
        // glBufferSubData. This works only because each rebuild writes the same 24 vertices and 24
        // indices.
        const auto load = [](GLenum target, GLuint& buffer, const void* bytes, GLsizeiptr count) {
            const bool existed = buffer != 0;
            if (!existed)
                glGenBuffers(1, &buffer);
            glBindBuffer(target, buffer);
            if (existed)
                glBufferSubData(target, 0, count, bytes);
            else
                glBufferData(target, count, bytes, GL_STATIC_DRAW);
        };
        load(GL_ARRAY_BUFFER, vbo, lineVertices.data(), static_cast<GLsizeiptr>(lineVertices.size() * sizeof(LineVertex)));
        // One byte per index, so the byte count equals the index count.
        load(GL_ELEMENT_ARRAY_BUFFER, ibo, lineIndices.data(), static_cast<GLsizeiptr>(lineIndices.size()));
        glEnableVertexAttribArray(0);
        // Attribute 0 is three floats at offset 0. Attribute 3 is three colour bytes normalised to
        // 0..1. Both use the 16-byte vertex as stride.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                              reinterpret_cast<const void*>(offsetof(LineVertex, r)));
        // Left bound, a later element-buffer binding of another user would land in this array.
        glBindVertexArray(0);
    }
    // Built from lengths only, so the picking prism is centred at the origin of whatever model
    // matrix the caller has set, not at the box's centre. reset deletes the previous prism.
    selectionGeometry.reset(IndexedGeometryRectangularPrism::New(maxCorner - minCorner, false, false));
}

void BoundingBox::render(const Camera& cam, const Mat4& modelMatrix)
{
    // Multiplied as projection times view times model, so the model matrix is applied to vertices
    // first.
    renderWithMatrix((cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * modelMatrix);
}

void BoundingBox::renderWithMatrix(const Mat4& mvp)
{
    // Rebuilt before drawing so the first draw of a new or changed box already has data and GL
    // objects.
    rebuildIfNeeded();
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        auto* shader = ManagerShader::getDefaultBoundingBoxLinesShader();
        // Without the shader nothing is drawn.
        if (shader == nullptr)
            return;
        shader->bind(mvp);
        glBindVertexArray(vao);
        // 24 byte indices make 12 separate lines.
        glDrawElements(GL_LINES, 24, GL_UNSIGNED_BYTE, nullptr);
        glBindVertexArray(0);
        shader->unbind();
        return;
    }
    // Passes the position and colour addresses of the first interleaved vertex, with three
    // components each and the vertex size as stride.
    drawLinePairsFromClientArrays(&lineVertices[0].x, &lineVertices[0].r, 3, sizeof(LineVertex), lineIndices);
}

void BoundingBox::renderSelection(const Camera&, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    rebuildIfNeeded();
    // selectionGeometry exists only after a rebuild, so this order is needed for a box that was
    // never drawn.
    selectionGeometry->renderSelection(r, g, b);
}

} // namespace Kelm
