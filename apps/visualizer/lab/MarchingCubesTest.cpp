#include "lab/ImplicitFunctionRaw.h"
#include "lab/ImplicitFunctionTestSupport.h"
#include "lab/MarchingCubes.h"
#include "lab/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

using Kelm::MarchingCubes;
using Kelm::MarchingCubesCell;
using Kelm::Vector;

namespace
{

using Triangle = std::array<int, 3>;

std::vector<Triangle> rowOf(int caseIndex)
{
    std::vector<Triangle> triangles;
    const auto& row = MarchingCubesCell::triangleTable()[caseIndex];
    for (int i = 0; row[i] != -1; i += 3)
        triangles.push_back({row[i], row[i + 1], row[i + 2]});
    return triangles;
}

// The same oriented triangle whatever corner it starts at.
Triangle canonical(Triangle t)
{
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::multiset<Triangle> orientedSet(const std::vector<Triangle>& triangles)
{
    std::multiset<Triangle> set;
    for (const Triangle& t : triangles)
        set.insert(canonical(t));
    return set;
}

void generate(const std::function<float(const Vector&)>& f, Vector minimum, Vector maximum, float cell, Mesh& mesh)
{
    LambdaImplicitFunction function(f);
    MarchingCubes cubes;
    cubes.generate(minimum, maximum, cell, &mesh, &function);
}

int triangleCountOf(const std::function<float(const Vector&)>& f, Vector minimum, Vector maximum, float cell)
{
    Mesh mesh;
    generate(f, minimum, maximum, cell, mesh);
    EXPECT_EQ(mesh.GetNumTriangles() == 0, mesh.GetNumVertices() == 0);
    return mesh.GetNumTriangles();
}

Vector positionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

} // namespace

TEST(MarchingCubesTableTest, EdgeTableFollowsTheCornerSides)
{
    for (int c = 0; c < 256; ++c)
    {
        std::uint32_t expected = 0;
        for (int e = 0; e < 12; ++e)
        {
            const auto [a, b] = MarchingCubesCell::kEdgeCorners[e];
            if (((c >> a) & 1) != ((c >> b) & 1))
                expected |= 1u << e;
        }
        EXPECT_EQ(MarchingCubesCell::edgeTable()[c], expected) << "case " << c;
    }
}

TEST(MarchingCubesTableTest, RowsUseExactlyTheCrossingEdgesInAtMostFiveTriangles)
{
    for (int c = 0; c < 256; ++c)
    {
        const std::vector<Triangle> row = rowOf(c);
        EXPECT_LE(row.size(), 5u) << "case " << c;
        std::uint32_t used = 0;
        for (const Triangle& t : row)
            for (int e : t)
                used |= 1u << e;
        EXPECT_EQ(used, MarchingCubesCell::edgeTable()[c]) << "case " << c;
        EXPECT_EQ(MarchingCubesCell::triangleTable()[c][3 * row.size()], -1);
    }
}

TEST(MarchingCubesTableTest, TellingRowsGiveTheWellKnownTriangles)
{
    const std::map<int, std::vector<Triangle>> telling{
        {1, {{0, 8, 3}}},
        {2, {{0, 1, 9}}},
        {3, {{1, 8, 3}, {9, 8, 1}}},
        {4, {{1, 2, 10}}},
        {6, {{9, 2, 10}, {0, 2, 9}}},
        {7, {{2, 8, 3}, {2, 10, 8}, {10, 9, 8}}},
        {8, {{3, 11, 2}}},
        {254, {{0, 3, 8}}},
    };
    for (const auto& [c, triangles] : telling)
        EXPECT_EQ(orientedSet(rowOf(c)), orientedSet(triangles)) << "case " << c;
    EXPECT_TRUE(rowOf(0).empty());
    EXPECT_TRUE(rowOf(255).empty());
}

TEST(MarchingCubesTest, NoSignChangeOrNoWholeCellGivesAnEmptyMesh)
{
    const auto inside = [](const Vector&) { return -1.0f; };
    const auto outside = [](const Vector&) { return 1.0f; };
    const auto plane = [](const Vector& p) { return p.z - 0.5f; };
    EXPECT_EQ(triangleCountOf(inside, {0, 0, 0}, {10, 10, 10}, 1), 0);
    EXPECT_EQ(triangleCountOf(outside, {0, 0, 0}, {10, 10, 10}, 1), 0);
    // Thinner than one cell along z: one grid point there, so no cells at all.
    EXPECT_EQ(triangleCountOf(plane, {0, 0, 0}, {10, 10, 0.9f}, 1), 0);
    // An inverted box has no points.
    EXPECT_EQ(triangleCountOf(plane, {0, 0, 1}, {10, 10, 0}, 1), 0);
    // The same plane in a box that holds it does give a surface.
    EXPECT_EQ(triangleCountOf(plane, {0, 0, 0}, {10, 10, 1}, 1), 10 * 10 * 2);
}

TEST(MarchingCubesTest, CellSizeThatDoesNotDivideTheBoxStopsBelowTheMaximum)
{
    LambdaImplicitFunction function([](const Vector& p) { return p.x - 2.5f; });
    MarchingCubes cubes;
    Mesh mesh;
    cubes.generate({0, 0, 0}, {3.5f, 1, 1}, 1, &mesh, &function);
    EXPECT_EQ(cubes.nx, 4); // int(3.5 / 1) + 1: points at 0, 1, 2, 3
    EXPECT_EQ(cubes.ny, 2);
    // The plane x = 2.5 crosses the one column of cells between x = 2 and 3: one quad, 2 triangles.
    EXPECT_EQ(mesh.GetNumTriangles(), 2);
    for (int i = 0; i < mesh.GetNumVertices(); ++i)
        EXPECT_FLOAT_EQ(mesh.GetVertices()[i].x, 2.5f);
}

// Rows of more than 64 points: a plane across y between two neighbouring points crosses just that
// layer of cells, wherever it lies, also where the two points fall either side of the 64th or
// 128th, and with the inside on either side (the row's last point inside, or its first).
TEST(MarchingCubesTest, PlaneAcrossLongRowsCrossesOneLayerOfCells)
{
    for (const float y : {0.5f, 62.5f, 63.5f, 64.5f, 127.5f, 128.5f, 129.5f})
        for (const float inside : {-1.0f, 1.0f})
        {
            Mesh mesh;
            // 3 x 131 x 3 points: 2 x 2 cells in the layer, two triangles each.
            generate([=](const Vector& p) { return inside * (y - p.y); }, {0, 0, 0}, {2, 130, 2}, 1, mesh);
            EXPECT_EQ(mesh.GetNumTriangles(), 2 * 2 * 2) << "plane y = " << y << ", inside " << inside;
            for (int i = 0; i < mesh.GetNumVertices(); ++i)
                EXPECT_FLOAT_EQ(mesh.GetVertices()[i].y, y);
        }
}

// A plane halfway up one layer of 150 x 150 cells: every cell is crossed the same way, so its four
// vertices are the corners of its square at z = 0.5 (t is exactly one half), in the order the
// cells are walked (x outer, y inner), and its two triangles use those four only. The lists fill
// more than the first blocks of storage. Welding leaves one vertex per grid column.
TEST(MarchingCubesTest, LargeSurfaceKeepsTheCellsInWalkingOrder)
{
    constexpr int n = 150;
    Mesh mesh;
    generate([](const Vector& p) { return p.z - 0.5f; }, {0, 0, 0}, {n, n, 1}, 1, mesh);
    ASSERT_EQ(mesh.GetNumVertices(), 4 * n * n);
    ASSERT_EQ(mesh.GetNumTriangles(), 2 * n * n);
    const MeshVertex* vertices = mesh.GetVertices();
    const std::uint32_t* indices = mesh.GetIndices();
    using Corner = std::pair<float, float>;
    int misplaced = 0, strayIndices = 0;
    for (int cell = 0; cell < n * n; ++cell)
    {
        const auto i = static_cast<float>(cell / n), j = static_cast<float>(cell % n);
        std::array<Corner, 4> corners{};
        for (int v = 0; v < 4; ++v)
        {
            const MeshVertex& vertex = vertices[4 * cell + v];
            misplaced += vertex.z != 0.5f;
            corners[v] = {vertex.x, vertex.y};
        }
        std::sort(corners.begin(), corners.end());
        misplaced += corners != std::array<Corner, 4>{{{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}}};
        for (int k = 6 * cell; k < 6 * cell + 6; ++k)
            strayIndices += indices[k] < std::uint32_t(4 * cell) || indices[k] >= std::uint32_t(4 * cell + 4);
    }
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(strayIndices, 0);

    mesh.WeldVertices(0.005f);
    EXPECT_EQ(mesh.GetNumVertices(), (n + 1) * (n + 1));
    EXPECT_EQ(mesh.GetNumTriangles(), 2 * n * n);
    std::set<Corner> columns;
    for (int v = 0; v < mesh.GetNumVertices(); ++v)
        columns.insert({mesh.GetVertices()[v].x, mesh.GetVertices()[v].y});
    EXPECT_EQ(columns.size(), std::size_t((n + 1) * (n + 1)));
}

TEST(MarchingCubesTest, ZeroOnAGridPlaneCountsAsOutside)
{
    // Zero on the plane z = 2: those corners are outside, so the surface lies on their points.
    Mesh mesh;
    generate([](const Vector& p) { return p.z - 2.0f; }, {0, 0, 0}, {3, 3, 4}, 1, mesh);
    ASSERT_GT(mesh.GetNumVertices(), 0);
    for (int i = 0; i < mesh.GetNumVertices(); ++i)
        EXPECT_FLOAT_EQ(mesh.GetVertices()[i].z, 2.0f);
}

TEST(MarchingCubesTest, WeldedSphereIsClosedOrientedOutwardAndOnTheRadius)
{
    const Vector centre(10.3f, 9.7f, 10.1f);
    const float radius = 6.2f;
    const float cell = 0.5f;
    Mesh mesh;
    generate([&](const Vector& p) { return (p - centre).magnitude() - radius; }, {0, 0, 0}, {20, 20, 20}, cell, mesh);
    const int unweldedVertices = mesh.GetNumVertices();
    const int triangles = mesh.GetNumTriangles();
    ASSERT_GT(triangles, 1000);
    mesh.ComputeNormalsAndColors(false);
    mesh.WeldVertices(0.005f);
    EXPECT_LT(mesh.GetNumVertices(), unweldedVertices);
    EXPECT_EQ(mesh.GetNumTriangles(), triangles);

    // Closed and consistently wound: every directed edge appears once, and its reverse once.
    // Triangles that welding collapsed (an edge point at a corner) take no part.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    const std::uint32_t* idx = mesh.GetIndices();
    int faces = 0;
    for (int t = 0; t < triangles; ++t)
    {
        const std::uint32_t a = idx[3 * t], b = idx[3 * t + 1], c = idx[3 * t + 2];
        if (a == b || b == c || a == c)
            continue;
        ++faces;
        for (const auto& edge : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            ++directed[edge];
    }
    for (const auto& [edge, count] : directed)
    {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
    // A sphere: V - E + F = 2.
    const int edges = static_cast<int>(directed.size()) / 2;
    EXPECT_EQ(mesh.GetNumVertices() - edges + faces, 2);

    // A vertex is the root of the distance interpolated linearly along a cell edge, so its true
    // distance misses the radius by at most h^2/8 times the distance's curvature, 1/(r - h).
    // The normals (from the triangle winding) point away from the centre.
    const float interpolationBound = cell * cell / (8 * (radius - cell));
    mesh.ComputeNormals(false);
    for (int i = 0; i < mesh.GetNumVertices(); ++i)
    {
        const MeshVertex& v = mesh.GetVertices()[i];
        const Vector offset = positionOf(v) - centre;
        EXPECT_NEAR(offset.magnitude(), radius, interpolationBound);
        EXPECT_GT(Vector(v.nx, v.ny, v.nz).dotProduct(offset), 0);
    }
}

TEST(ImplicitFunctionRawTest, SamplesInsideTheGridAndInsideOutside)
{
    // 3 x 3 x 3 points from 0 to 2 m; value of component 1 = 100 i + 10 j + k.
    Kelm::FieldGrid grid(3, std::vector<std::vector<Kelm::FieldSample>>(3, std::vector<Kelm::FieldSample>(3)));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                grid[i][j][k] = {0, 100.0 * i + 10.0 * j + k, 0, 0};
    Kelm::ImplicitFunctionRaw f(grid, 1, {0, 2, 1}, {0, 2, 1}, {0, 2, 1});
    EXPECT_FLOAT_EQ(f.evaluate({1, 1, 1}), 111);
    EXPECT_FLOAT_EQ(f.evaluate({1.5f, 1, 1.25f}), 161.25f); // trilinear: 150 + 10 + 1.25
    const float mostNegative = std::numeric_limits<float>::lowest();
    EXPECT_EQ(f.evaluate({0, 1, 1}), mostNegative);
    EXPECT_EQ(f.evaluate({1, 2, 1}), mostNegative);
    EXPECT_EQ(f.evaluate({1, 1, 5}), mostNegative);

    Kelm::ImplicitFunctionRaw badComponent(grid, 4, {0, 2, 1}, {0, 2, 1}, {0, 2, 1});
    EXPECT_EQ(badComponent.evaluate({1, 1, 1}), 0);
}

TEST(ImplicitFunctionTest, DefaultGradientIsZeroAndWarnsOnceEveryThousandCalls)
{
    LambdaImplicitFunction f([](const Vector&) { return 0.0f; });
    testing::internal::CaptureStdout();
    Vector gradient(1, 1, 1);
    for (int i = 0; i < 1000; ++i)
        f.evaluateGradient(1, 2, 3, gradient);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gradient, Vector(0, 0, 0));
    const std::string warning = "Warning: evaluateGradient() has NOT been overloaded for this particular ImplicitFunction\n";
    EXPECT_EQ(out, warning);
}

namespace
{

// FNV-1a over the bit patterns of the positions and the indices, in mesh order.
std::uint64_t fingerprint(Mesh& mesh)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](std::uint32_t word) {
        for (int b = 0; b < 4; ++b)
            hash = (hash ^ ((word >> (8 * b)) & 0xFF)) * 1099511628211ull;
    };
    for (int i = 0; i < mesh.GetNumVertices(); ++i)
        for (const float f : {mesh.GetVertices()[i].x, mesh.GetVertices()[i].y, mesh.GetVertices()[i].z})
            mix(std::bit_cast<std::uint32_t>(f));
    for (int i = 0; i < mesh.GetNumIndices(); ++i)
        mix(mesh.GetIndices()[i]);
    return hash;
}

} // namespace

// Speed work on the extraction and the welding must not move a single vertex or reorder
// anything: the mesh of an off-grid ellipsoid in a box that the cell size does not divide is
// pinned, before and after welding, to what the straightforward walk produced.
TEST(MarchingCubesTest, OutputIsPinnedVertexForVertex)
{
    const Vector centre(1.93f, 2.07f, 1.71f);
    Mesh mesh;
    generate(
        [&](const Vector& p) {
            const Vector d = p - centre;
            return std::sqrt(d.x * d.x + 1.3f * d.y * d.y + 0.8f * d.z * d.z) - 1.37f;
        },
        {-0.3f, -0.2f, -0.1f}, {4.1f, 4.05f, 3.9f}, 0.25f, mesh);
    EXPECT_EQ(mesh.GetNumVertices(), 2224);
    EXPECT_EQ(mesh.GetNumTriangles(), 1108);
    EXPECT_EQ(fingerprint(mesh), 16020000082965519483u);
    mesh.WeldVertices(0.005f);
    EXPECT_EQ(mesh.GetNumVertices(), 551);
    EXPECT_EQ(mesh.GetNumTriangles(), 1108);
    EXPECT_EQ(fingerprint(mesh), 4431440519356619669u);
}

TEST(MarchingCubesTest, AStopRequestEndsTheGenerationBetweenSlabsWithAnEmptyMesh)
{
    // A sphere of radius 8 in a box of 20 one-unit cells a side: 20 slabs, each preceded by the question.
    const Vector centre(10, 10, 10);
    LambdaImplicitFunction sphere([&](const Vector& p) { return (p - centre).magnitude() - 8.0f; });
    for (const int stopAt : {1, 3, 20})
    {
        MarchingCubes cubes;
        int asked = 0;
        cubes.stopRequested = [&] { return ++asked == stopAt; };
        Mesh mesh;
        cubes.generate({0, 0, 0}, {20, 20, 20}, 1, &mesh, &sphere);
        EXPECT_TRUE(cubes.stopped) << stopAt;
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(mesh.GetNumVertices(), 0) << stopAt;
        EXPECT_EQ(mesh.GetNumTriangles(), 0) << stopAt;
    }
    MarchingCubes unstopped;
    unstopped.stopRequested = [] { return false; };
    Mesh mesh;
    unstopped.generate({0, 0, 0}, {20, 20, 20}, 1, &mesh, &sphere);
    EXPECT_FALSE(unstopped.stopped);
    EXPECT_EQ(mesh.GetNumTriangles(), triangleCountOf([&](const Vector& p) { return (p - centre).magnitude() - 8.0f; },
                                                      {0, 0, 0}, {20, 20, 20}, 1));
    EXPECT_GT(mesh.GetNumTriangles(), 0);
}
