/*
 * Builds the marching-cubes lookup tables at compile time, then uses them to turn one cube's eight
 * corner values into triangles. For each of the 256 inside/outside cases, every face joins its
 * crossing edges with oriented segments. The segments chain into loops of edges, and each loop is
 * fanned into triangles. A second pass numbers each row's edges as cell-local vertices in the
 * order they are first met, so polygonize only interpolates one point per crossing edge and copies
 * indices.
 */
#include "lab/MarchingCubesCell.h"

#include <algorithm>

namespace Kelm
{

namespace
{

using Int3 = std::array<int, 3>;
using Edges = std::array<std::array<int, 2>, 12>;
using TriangleTable = std::array<std::array<std::int8_t, 16>, 256>;

constexpr Edges kEdges = MarchingCubesCell::kEdgeCorners;
// Unit-cube offsets of corners 0-7. Corners 4-7 sit one unit above corners 0-3, as the header's
// layout requires.
constexpr std::array<Int3, 8> kCornerPositions{
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};

// Consecutive corners, with the last wrapping to the first, are the face's four edges.
struct Face
{
    std::array<int, 4> corners; // in order around the face
    Int3 outwardNormal;
};
constexpr std::array<Face, 6> kFaces{{{{0, 1, 2, 3}, {0, 0, -1}},
                                      {{4, 5, 6, 7}, {0, 0, 1}},
                                      {{0, 1, 5, 4}, {0, -1, 0}},
                                      {{3, 2, 6, 7}, {0, 1, 0}},
                                      {{0, 3, 7, 4}, {-1, 0, 0}},
                                      {{1, 2, 6, 5}, {1, 0, 0}}}};

// Finds the edge joining corners a and b in either order. Every consecutive pair in kFaces is
// adjacent, so the -1 result is never reached from there.
constexpr int edgeBetween(int a, int b)
{
    for (int e = 0; e < 12; ++e)
        if ((kEdges[e][0] == a && kEdges[e][1] == b) || (kEdges[e][0] == b && kEdges[e][1] == a))
            return e;
    return -1;
}

// Positions doubled so that edge midpoints stay integral.
constexpr Int3 doubledCorner(int corner)
{
    const Int3 p = kCornerPositions[corner];
    return {2 * p[0], 2 * p[1], 2 * p[2]};
}

// The sum of the two end corners is twice the midpoint. For example, edge 0 (corners 0 and 1)
// gives (1, 0, 0).
constexpr Int3 doubledMidpoint(int edge)
{
    const Int3 a = kCornerPositions[kEdges[edge][0]];
    const Int3 b = kCornerPositions[kEdges[edge][1]];
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

constexpr Int3 minus(Int3 a, Int3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Computes (u x v) . n, which is positive when v turns counter-clockwise from u as seen from the
// side that n points to.
constexpr int dotOfCross(Int3 u, Int3 v, Int3 n)
{
    return (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] + (u[0] * v[1] - u[1] * v[0]) * n[2];
}

constexpr bool isInside(int caseIndex, int corner) { return ((caseIndex >> corner) & 1) != 0; }

// For example, case 1 (only corner 0 inside) sets edges 0, 3 and 8, the three edges meeting at
// corner 0.
constexpr std::array<std::uint32_t, 256> makeEdgeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        for (int e = 0; e < 12; ++e)
            if (isInside(c, kEdges[e][0]) != isInside(c, kEdges[e][1]))
                table[c] |= 1u << e;
    return table;
}

// Each face's crossing edges are joined by segments that depend on that face's corners alone,
// so two cells sharing a face agree and the surface has no cracks. A face with two inside
// corners on a diagonal cuts each inside corner off. Every segment runs with the inside on its
// left seen from outside the cube, which makes each loop turn its front away from the inside.
constexpr std::array<int, 12> segmentSuccessors(int c)
{
    // next[e] is the edge that follows e in its loop; -1 means edge e has no successor.
    std::array<int, 12> next{};
    next.fill(-1);
    for (const Face& face : kFaces)
    {
        std::array<int, 4> faceEdges{};
        int crossings = 0;
        for (int k = 0; k < 4; ++k)
        {
            faceEdges[k] = edgeBetween(face.corners[k], face.corners[(k + 1) % 4]);
            crossings += isInside(c, face.corners[k]) != isInside(c, face.corners[(k + 1) % 4]) ? 1 : 0;
        }
        std::array<std::array<int, 2>, 2> segments{};
        int segmentCount = 0;
        // Both crossing edges go into the single segment's two ends, after which segmentCount is
        // reset to mean one segment.
        if (crossings == 2)
        {
            for (int k = 0; k < 4; ++k)
                if (isInside(c, face.corners[k]) != isInside(c, face.corners[(k + 1) % 4]))
                    segments[0][segmentCount++] = faceEdges[k];
            segmentCount = 1;
        }
        else if (crossings == 4)
        {
            for (int k = 0; k < 4; ++k)
                if (isInside(c, face.corners[k]))
                    segments[segmentCount++] = {faceEdges[(k + 3) % 4], faceEdges[k]};
        }
        for (int s = 0; s < segmentCount; ++s)
        {
            int from = segments[s][0];
            int to = segments[s][1];
            // The sign of (to - from) x (inside corner - from) along the outward normal shows
            // which side of the segment the inside lies on; swapping the ends puts the inside on
            // the left.
            const int insideCorner = isInside(c, kEdges[from][0]) ? kEdges[from][0] : kEdges[from][1];
            const Int3 a = doubledMidpoint(from);
            if (dotOfCross(minus(doubledMidpoint(to), a), minus(doubledCorner(insideCorner), a), face.outwardNormal) < 0)
                std::swap(from, to);
            next[from] = to;
        }
    }
    return next;
}

// Loops of crossing edges, each fanned from its first edge parallel to z (or its lowest edge).
constexpr TriangleTable makeTriangleTable()
{
    TriangleTable table{};
    for (int c = 0; c < 256; ++c)
    {
        table[c].fill(-1);
        const std::array<int, 12> next = segmentSuccessors(c);
        std::array<bool, 12> used{};
        int written = 0;
        for (int start = 0; start < 12; ++start)
        {
            if (next[start] < 0 || used[start])
                continue;
            std::array<int, 12> loop{};
            int length = 0;
            for (int e = start; !used[e]; e = next[e])
            {
                used[e] = true;
                loop[length++] = e;
            }
            // Edges 8-11 each join a lower corner to the corner above it, so they are the ones
            // parallel to z. The pivot prefers them, then the lowest index.
            int pivot = 0;
            for (int i = 0; i < length; ++i)
            {
                const bool vertical = loop[i] >= 8;
                const bool pivotVertical = loop[pivot] >= 8;
                if ((vertical && !pivotVertical) || (vertical == pivotVertical && loop[i] < loop[pivot]))
                    pivot = i;
            }
            // A loop of n edges fans into n - 2 triangles that share the pivot; the four-edge loop
            // of case 3 gives two.
            for (int k = 1; k + 1 < length; ++k)
            {
                table[c][written++] = static_cast<std::int8_t>(loop[pivot]);
                table[c][written++] = static_cast<std::int8_t>(loop[(pivot + k) % length]);
                table[c][written++] = static_cast<std::int8_t>(loop[(pivot + k + 1) % length]);
            }
        }
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kEdgeTable = makeEdgeTable();
constexpr TriangleTable kTriangleTable = makeTriangleTable();

// A row of the triangle table as polygonising walks it: the edges in the order they are first
// met, which is the order of the cell's vertices, and the triangles by those vertices' numbers.
struct CaseVertices
{
    std::int8_t vertexCount = 0;
    std::int8_t triangleCount = 0;
    std::array<std::int8_t, MarchingCubesCell::kMaxVertices> edges{};
    std::array<std::int8_t, 3 * MarchingCubesCell::kMaxTriangles> triangles{};
};

// Case 7, for example, uses edges 2, 3, 8, 9 and 10 across three triangles, so it gets five local
// vertices.
constexpr std::array<CaseVertices, 256> makeCaseVertices()
{
    std::array<CaseVertices, 256> cases{};
    for (int c = 0; c < 256; ++c)
    {
        std::array<int, 12> localIndex{};
        localIndex.fill(-1);
        CaseVertices& out = cases[c];
        int i = 0;
        for (; kTriangleTable[c][i] != -1; ++i)
        {
            const int edge = kTriangleTable[c][i];
            // An edge shared by several triangles keeps one local index, so its point is
            // interpolated only once.
            if (localIndex[edge] < 0)
            {
                localIndex[edge] = out.vertexCount;
                out.edges[out.vertexCount++] = static_cast<std::int8_t>(edge);
            }
            out.triangles[i] = static_cast<std::int8_t>(localIndex[edge]);
        }
        out.triangleCount = static_cast<std::int8_t>(i / 3);
    }
    return cases;
}

constexpr std::array<CaseVertices, 256> kCaseVertices = makeCaseVertices();

} // namespace

const std::array<std::uint32_t, 256>& MarchingCubesCell::edgeTable() { return kEdgeTable; }

const std::array<std::array<std::int8_t, 16>, 256>& MarchingCubesCell::triangleTable() { return kTriangleTable; }

int MarchingCubesCell::polygonize(std::int32_t (*triangles)[3], int& vertexCount, Vector* vertices) const
{
    // A value below zero sets its corner's bit; NaN compares false and so counts as outside.
    int caseIndex = 0;
    for (int i = 0; i < 8; ++i)
        if (values[i] < 0)
            caseIndex |= 1 << i;
    const CaseVertices& row = kCaseVertices[caseIndex];
    vertexCount = row.vertexCount;
    for (int v = 0; v < row.vertexCount; ++v)
    {
        const int a = kEdgeCorners[row.edges[v]][0];
        const int b = kEdgeCorners[row.edges[v]][1];
        // t is where the line through the two values reaches zero. Values -1 at a and 3 at b give
        // t = 0.25, and a zero at b gives t = 1, placing the vertex on that corner.
        const float t = -values[a] / (values[b] - values[a]);
        vertices[v] = corners[a] + (corners[b] - corners[a]) * t;
    }
    for (int t = 0; t < row.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            triangles[t][k] = row.triangles[3 * t + k];
    return row.triangleCount;
}

} // namespace Kelm
