#include "lab/GridEdgeWeld.h"
#include "lab/ImplicitFunctionTestSupport.h"
#include "lab/MarchingCubes.h"
#include "lab/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <vector>

using Kelm::Vector;

namespace
{

// Extracts the function's surface in [0, 4]^3 with cells of 0.25 and gives the grid it used.
MeshSampleGrid extract(const std::function<float(const Vector&)>& f, Mesh& mesh)
{
    LambdaImplicitFunction function(f);
    Kelm::MarchingCubes cubes;
    cubes.generate({0, 0, 0}, {4, 4, 4}, 0.25f, &mesh, &function);
    return {cubes.minimum, cubes.cellSize, cubes.nx, cubes.ny, cubes.nz};
}

bool samePositionsAndIndices(Mesh& a, Mesh& b)
{
    if (a.GetNumVertices() != b.GetNumVertices() || a.GetNumIndices() != b.GetNumIndices())
        return false;
    for (int i = 0; i < a.GetNumVertices(); ++i)
    {
        const MeshVertex &u = a.GetVertices()[i], &v = b.GetVertices()[i];
        // Bit for bit: the same vertex must have survived.
        if (std::memcmp(&u.x, &v.x, sizeof(float)) != 0 || std::memcmp(&u.y, &v.y, sizeof(float)) != 0 ||
            std::memcmp(&u.z, &v.z, sizeof(float)) != 0)
            return false;
    }
    return std::equal(a.GetIndices(), a.GetIndices() + a.GetNumIndices(), b.GetIndices());
}

} // namespace

// Welding an extracted mesh by its grid edges must give exactly what the search around every
// vertex gives (a copy of the mesh that knows no grid is welded by search alone), and must take
// the shortcut only where the positions bear it out.
TEST(GridEdgeWeldTest, GivesExactlyWhatTheSearchGivesAndLeavesDoubtfulMeshesToIt)
{
    const Vector centre(1.93f, 2.07f, 1.71f);
    const auto ellipsoid = [&](const Vector& p) {
        const Vector d = p - centre;
        return std::sqrt(d.x * d.x + 1.3f * d.y * d.y + 0.8f * d.z * d.z) - 1.37f;
    };
    // Centred on a grid point with a radius of two cells: six grid points lie exactly on it and
    // are vertices themselves, on no one edge.
    const auto sphereThroughGridPoints = [](const Vector& p) { return (p - Vector(2, 2, 2)).magnitude() - 0.5f; };
    struct Case
    {
        const char* name;
        std::function<float(const Vector&)> f;
        float epsilon;
        Vector offset; // moves the mesh off its grid before welding
        bool shortcut;
    };
    const Case cases[] = {
        {"edge points apart from grid points", ellipsoid, 0.005f, {}, true},
        {"vertices on grid points", sphereThroughGridPoints, 0.005f, {}, true},
        // A fifth of a cell: many points of different edges near a grid point merge.
        {"epsilon wide enough to merge across edges", ellipsoid, 0.05f, {}, true},
        // Parallel grid lines closer than twice epsilon.
        {"epsilon over half the cell", ellipsoid, 0.13f, {}, false},
        {"mesh moved off its grid", ellipsoid, 0.005f, {0.01f, 0, 0}, false},
        {"negative epsilon", ellipsoid, -0.005f, {}, false},
    };
    for (const Case& c : cases)
    {
        Mesh mesh;
        const MeshSampleGrid grid = extract(c.f, mesh);
        ASSERT_GT(mesh.GetNumTriangles(), 100) << c.name;
        mesh.Translate(c.offset);
        Mesh searched;
        mesh.CopyTo(&searched);

        mesh.ComputeBoundingBox();
        LargeArray<std::uint32_t> remap;
        LargeArray<int> kept;
        EXPECT_EQ(GridEdgeWeld::weld(mesh.GetVertices(), mesh.GetNumVertices(), grid, c.epsilon,
                                     mesh.GetCenter(), mesh.GetHalfExtents(), remap, kept),
                  c.shortcut)
            << c.name;

        const int unwelded = mesh.GetNumVertices();
        mesh.WeldVertices(c.epsilon);
        searched.WeldVertices(c.epsilon);
        EXPECT_TRUE(samePositionsAndIndices(mesh, searched)) << c.name;
        if (c.epsilon > 0)
        {
            EXPECT_LT(mesh.GetNumVertices(), unwelded / 2) << c.name << ": each edge point is in up to four cells";
        }
    }
}

// The extraction walks the grid slab by slab; a mesh whose vertices come back to a level left
// behind cannot be welded by edge and goes to the search.
TEST(GridEdgeWeldTest, VerticesOutOfSlabOrderAreLeftToTheSearch)
{
    Mesh mesh;
    const MeshSampleGrid grid =
        extract([](const Vector& p) { return (p - Vector(2.1f, 1.9f, 2.05f)).magnitude() - 1.3f; }, mesh);
    const int count = mesh.GetNumVertices();
    ASSERT_GT(count, 100);
    std::vector<MeshVertex> reversed(mesh.GetVertices(), mesh.GetVertices() + count);
    std::reverse(reversed.begin(), reversed.end());
    mesh.ComputeBoundingBox();
    LargeArray<std::uint32_t> remap;
    LargeArray<int> kept;
    EXPECT_TRUE(GridEdgeWeld::weld(mesh.GetVertices(), count, grid, 0.005f, mesh.GetCenter(),
                                   mesh.GetHalfExtents(), remap, kept));
    EXPECT_FALSE(GridEdgeWeld::weld(reversed.data(), count, grid, 0.005f, mesh.GetCenter(),
                                    mesh.GetHalfExtents(), remap, kept));
}

// Cells compute a shared edge point from either end of the edge, so its copies can differ in the
// last bits, and one may fall within reach of a grid point while the first does not. Such a copy
// still goes to the first unless a vertex kept near that grid point is also within epsilon. Grid
// points lie 1 apart, far enough from the origin (x near 1024) that a float step is a fortieth of
// epsilon; every vertex sits on an edge of the grid point g = (1024, 1, 1).
TEST(GridEdgeWeldTest, CopyRoundedNearAGridPointStillJoinsItsFirst)
{
    const float epsilon = 0.005f;
    const double reach = 1.001 * epsilon; // the shortcut's margin
    const float gx = 1024;
    float first = gx + epsilon;
    while (first - gx <= reach)
        first = std::nextafter(first, 2048.0f);
    const float oneBelow = std::nextafter(first, 0.0f);
    const float twoBelow = std::nextafter(oneBelow, 0.0f);
    ASSERT_TRUE(oneBelow - gx > epsilon && oneBelow - gx < reach);
    ASSERT_LT(twoBelow - gx, epsilon);
    struct Case
    {
        const char* name;
        float copy;
        float kept; // y of a vertex on the edge from g along y, kept for itself
        bool shortcut;
    };
    const Case cases[] = {
        {"copy within reach of g but beyond epsilon", oneBelow, 1.5f, true},
        // The point kept 0.004 from g is about 0.0063 from the copy.
        {"copy within epsilon of g, a kept point beyond epsilon", twoBelow, 1.004f, true},
        // At 0.001 from g it is within epsilon of the copy too (the first copy is nearer), which
        // the search settles.
        {"copy within epsilon of a kept point", twoBelow, 1.001f, false},
    };
    for (const Case& c : cases)
    {
        const Vector positions[] = {{first, 1, 1}, {gx, c.kept, 1}, {gx, 1, 1.5f}, {c.copy, 1, 1}};
        Mesh mesh;
        mesh.Allocate(4, 2);
        for (int i = 0; i < 4; ++i)
        {
            mesh.GetVertices()[i].x = positions[i].x;
            mesh.GetVertices()[i].y = positions[i].y;
            mesh.GetVertices()[i].z = positions[i].z;
        }
        const std::uint32_t indices[] = {0, 1, 2, 3, 2, 1};
        std::copy(std::begin(indices), std::end(indices), mesh.GetIndices());
        Mesh searched;
        mesh.CopyTo(&searched);
        const MeshSampleGrid grid{{gx - 1, 0, 0}, 1, 3, 3, 3};
        mesh.SetSampleGrid(grid);

        mesh.ComputeBoundingBox();
        LargeArray<std::uint32_t> remap;
        LargeArray<int> kept;
        EXPECT_EQ(GridEdgeWeld::weld(mesh.GetVertices(), 4, grid, epsilon, mesh.GetCenter(), mesh.GetHalfExtents(),
                                     remap, kept),
                  c.shortcut)
            << c.name;
        mesh.WeldVertices(epsilon);
        searched.WeldVertices(epsilon);
        EXPECT_TRUE(samePositionsAndIndices(mesh, searched)) << c.name;
        EXPECT_EQ(mesh.GetNumVertices(), 3) << c.name << ": the copy joins its first";
        EXPECT_EQ(mesh.GetIndices()[3], 0u) << c.name;
    }
}
