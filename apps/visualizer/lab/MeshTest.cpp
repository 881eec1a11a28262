/*
 * Tests Mesh's geometry operations: normals, colours, midpoint subdivision, unsharing, appending,
 * adopting arrays, welding and centring. It also has death tests for fatal paths and a LinkedList
 * copy check. Each mesh is built by fill, so every vertex starts with the same normal, colour and
 * uv before the operation under test runs. indicesOf lets whole index arrays be compared at once.
 */
#include "lab/LinkedList.h"
#include "lab/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

struct Point
{
    float x, y, z;
};

// Every vertex gets normal (0, 0, 1), colour (10, 20, 30, 40) and uv 0, which later tests rely on,
// for example red 10 in the welding test.
void fill(Mesh& mesh, std::initializer_list<Point> points, std::initializer_list<std::uint32_t> indices)
{
    mesh.Allocate(static_cast<int>(points.size()), static_cast<int>(indices.size() / 3));
    int i = 0;
    for (const Point& p : points)
        mesh.GetVertices()[i++] = MeshVertex(p.x, p.y, p.z, 0, 0, 1, MeshColor(10, 20, 30, 40), 0, 0);
    i = 0;
    for (std::uint32_t index : indices)
        mesh.GetIndices()[i++] = index;
}

// Copies exactly GetNumIndices entries, so a comparison also checks the index count.
std::vector<std::uint32_t> indicesOf(Mesh& mesh)
{
    return {mesh.GetIndices(), mesh.GetIndices() + mesh.GetNumIndices()};
}

void expectPosition(const MeshVertex& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Death-test patterns are matched against stderr; pointing stdout there lets text printed to
// stdout be matched. The flush first sends anything already buffered to the old stdout.
void sendStdoutToStderr()
{
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

} // namespace

TEST(MeshTest, NormalsOfOneTriangleFaceAwayFromItsWindingAndFlip)
{
    // The same triangle is built twice; only the sign of z may differ between the two runs.
    for (const bool flip : {false, true})
    {
        Mesh mesh;
        fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        mesh.ComputeNormals(flip);
        // (p2 - p0) x (p1 - p0) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1)
        const float expectedZ = flip ? 1.0f : -1.0f;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(mesh.GetVertices()[i].nx, 0);
            EXPECT_FLOAT_EQ(mesh.GetVertices()[i].ny, 0);
            EXPECT_FLOAT_EQ(mesh.GetVertices()[i].nz, expectedZ);
        }
    }
}

TEST(MeshTest, ColoursFromNormalsAndGrey)
{
    Mesh mesh;
    fill(mesh, {{0, 0, 0}}, {});
    mesh.SetColorsFromNormals();
    const MeshColor c = mesh.GetVertices()[0].color;
    // int(0.5 * 255) = 127 for the zero components, int(1.0 * 255) = 255 for z.
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 255);

    mesh.SetGreyFromNormals(true);
    EXPECT_EQ(mesh.GetVertices()[0].color.r, 255);
    mesh.SetGreyFromNormals(false);
    // Grey is the average of the three bytes: (127 + 127 + 255) / 3 = 169.
    EXPECT_EQ(mesh.GetVertices()[0].color.r, (127 + 127 + 255) / 3);
}

TEST(MeshTest, MidpointSubdivisionMakesSharedMidpointsOnce)
{
    Mesh one;
    fill(one, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    one.SubdivideMidpoint();
    EXPECT_EQ(one.GetNumVertices(), 6);
    EXPECT_EQ(one.GetNumTriangles(), 4);
    // Midpoints in creation order: (p0, p1), (p1, p2), (p0, p2).
    expectPosition(one.GetVertices()[3], 1, 0, 0);
    expectPosition(one.GetVertices()[4], 1, 1, 0);
    expectPosition(one.GetVertices()[5], 0, 1, 0);
    // The three corner triangles, each a corner with its two neighbouring midpoints, then the
    // centre triangle of the midpoints.
    EXPECT_EQ(indicesOf(one), (std::vector<std::uint32_t>{0, 3, 5, 3, 1, 4, 5, 4, 2, 5, 3, 4}));

    Mesh two;
    // The edge p1-p2 is shared, so its midpoint is made once: 4 corners plus 5 distinct edges give
    // 9 vertices, and 2 triangles times 4 give 8.
    fill(two, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {0, 1, 2, 1, 3, 2});
    two.SubdivideMidpoint();
    EXPECT_EQ(two.GetNumVertices(), 9);
    EXPECT_EQ(two.GetNumTriangles(), 8);
}

TEST(MeshTest, UnshareGivesOneVertexPerIndex)
{
    Mesh mesh;
    fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
    // Six indices become six vertices; index 4 pointed at old vertex 3, at (1, 1, 0).
    mesh.UnshareVertices();
    EXPECT_EQ(mesh.GetNumVertices(), 6);
    EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    expectPosition(mesh.GetVertices()[4], 1, 1, 0);
}

TEST(MeshTest, AppendOffsetsTheOtherIndices)
{
    Mesh a, b;
    fill(a, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    fill(b, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {2, 1, 0});
    // b's indices 2, 1, 0 are offset by a's 3 vertices and become 5, 4, 3.
    a.Append(b);
    EXPECT_EQ(a.GetNumVertices(), 6);
    EXPECT_EQ(indicesOf(a), (std::vector<std::uint32_t>{0, 1, 2, 5, 4, 3}));
    expectPosition(a.GetVertices()[3], 5, 0, 0);
}

TEST(MeshTest, AdoptedArraysReplaceTheContentsWithoutACopy)
{
    Mesh mesh;
    fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    LargeArray<MeshVertex> vertices;
    for (const float x : {5.0f, 6.0f, 7.0f, 8.0f})
        vertices.emplace_back(x, 1, 2, 0, 0, 1, MeshColor(1, 2, 3, 4), 0, 0);
    LargeArray<std::uint32_t> indices{3, 2, 1, 0, 1, 2};
    // The addresses are taken before the move, so equal pointers afterwards show that the arrays
    // were taken over, not copied.
    const MeshVertex* const vertexMemory = vertices.data();
    const std::uint32_t* const indexMemory = indices.data();
    mesh.Adopt(std::move(vertices), std::move(indices));
    EXPECT_EQ(mesh.GetVertices(), vertexMemory);
    EXPECT_EQ(mesh.GetIndices(), indexMemory);
    EXPECT_EQ(mesh.GetNumVertices(), 4);
    EXPECT_EQ(mesh.GetNumIndices(), 6);
    EXPECT_EQ(mesh.GetNumTriangles(), 2);
    EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint32_t>{3, 2, 1, 0, 1, 2}));
    expectPosition(mesh.GetVertices()[3], 8, 1, 2);
}

TEST(MeshTest, WeldingMergesIntoTheFirstOrNearestVertexWithinEpsilon)
{
    const float e = 0.01f;
    Mesh mesh;
    // 1 is exactly epsilon from 0 (kept); 2 is closer than epsilon to 0 (merged); 4 lies between
    // kept 0 and kept 3 but nearer 3.
    fill(mesh, {{0, 0, 0}, {e, 0, 0}, {0.004f, 0, 0}, {0, 0.015f, 0}, {0, 0.009f, 0}}, {0, 1, 2, 2, 3, 4});
    // This colour sits on vertex 2, which is merged into 0, so it must not reach vertex 0.
    mesh.GetVertices()[2].color = MeshColor(1, 2, 3, 4);
    mesh.WeldVertices(e);
    EXPECT_EQ(mesh.GetNumVertices(), 3);
    // Trace: 0 is kept as 0; 1 is not closer than e, so it is kept as 1; 2 is 0.004 from 0, so it
    // becomes 0; 3 is 0.015 from 0, so it is kept as 2; 4 is 0.006 from 3 and 0.009 from 0, so it
    // becomes 2.
    EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint32_t>{0, 1, 0, 0, 2, 2}));
    EXPECT_EQ(mesh.GetVertices()[0].color.r, 10) << "the vertex met first keeps its attributes";
    EXPECT_EQ(mesh.GetNumTriangles(), 2) << "a triangle collapsed by welding stays";
}

// A vertex exactly as far from two kept ones goes to the one that a walk of the neighbouring
// columns in x, then y order meets last; within a column the older z cell is met last. With
// epsilon 1/16 and the two kept vertices 3/32 apart the box is 0.29375 wide along their axis:
// 4 cells, the kept ones in cells 1 and 2, the midway vertex (3/64 from each) in cell 2.
TEST(MeshTest, WeldingBreaksTiesInTheOrderOfTheGridWalk)
{
    const float e = 1.0f / 16;
    const float apart = 3.0f / 32;
    const float midway = 3.0f / 64;
    struct Case
    {
        const char* name;
        Point first, second, tied;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // Columns along x: the later column wins, although it holds the younger vertex.
        {"across columns", {0, 0, 0}, {apart, 0, 0}, {midway, 0, 0}, 1},
        {"across columns, younger first", {apart, 0, 0}, {0, 0, 0}, {midway, 0, 0}, 0},
        // One column, two z cells: the older cell is met last and wins either way round.
        {"within a column", {0, 0, 0}, {0, 0, apart}, {0, 0, midway}, 0},
        {"within a column, younger first", {0, 0, apart}, {0, 0, 0}, {0, 0, midway}, 0},
    };
    // The tied vertex is third, so it must merge, and the last index names the kept vertex that
    // won.
    for (const Case& c : cases)
    {
        Mesh mesh;
        fill(mesh, {c.first, c.second, c.tied}, {0, 1, 2});
        mesh.WeldVertices(e);
        ASSERT_EQ(mesh.GetNumVertices(), 2) << c.name;
        EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint32_t>{0, 1, c.expected})) << c.name;
    }
}

TEST(MeshTest, WeldingKeepsDistantVerticesInOrderAndAnEmptyMeshEmpty)
{
    Mesh mesh;
    // The points are far beyond epsilon of each other; welding must keep all three in their
    // original order.
    fill(mesh, {{3, 0, 0}, {0, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    mesh.WeldVertices(0.005f);
    ASSERT_EQ(mesh.GetNumVertices(), 3);
    expectPosition(mesh.GetVertices()[0], 3, 0, 0);
    expectPosition(mesh.GetVertices()[2], 0, 2, 0);

    Mesh empty;
    empty.WeldVertices(0.005f);
    EXPECT_EQ(empty.GetNumVertices(), 0);
    EXPECT_EQ(empty.GetNumTriangles(), 0);
}

TEST(MeshTest, BoundingBoxAndCentring)
{
    Mesh mesh;
    fill(mesh, {{1, 2, 3}, {3, 6, 5}}, {});
    // The box (1, 2, 3) to (3, 6, 5) has centre (2, 4, 4); subtracting it moves vertex 0 to (-1,
    // -2, -1).
    mesh.CenterAtOrigin();
    expectPosition(mesh.GetVertices()[0], -1, -2, -1);
    EXPECT_EQ(mesh.GetCenter(), Kelm::Vector(0, 0, 0));
    EXPECT_EQ(mesh.GetHalfExtents(), Kelm::Vector(1, 2, 1));
    EXPECT_FLOAT_EQ(mesh.GetRadius(), std::sqrt(6.0f)); // |(1, 2, 1)|
}

TEST(MeshDeathTest, OutOfBoundsListAccessAndZeroWeldEpsilonEndTheProgram)
{
    EXPECT_EXIT(
        {
            sendStdoutToStderr();
            LinkedList<int> list;
            list.pushFront(7);
            list.at(1);
        },
        ::testing::ExitedWithCode(1), "Out of bounds Linked List access; Index = 1, Size = 1");
    // The pattern needs "epsilon is 0.0f", then any lines, then "Fatal Assertion Thrown.", all on
    // the redirected stdout, with exit code 1.
    EXPECT_EXIT(
        {
            sendStdoutToStderr();
            std::fclose(stdin);
            Mesh mesh;
            fill(mesh, {{0, 0, 0}}, {});
            mesh.WeldVertices(0);
        },
        ::testing::ExitedWithCode(1), "epsilon is 0.0f\n(.|\n)*Fatal Assertion Thrown.");
}

TEST(LinkedListTest, CopyKeepsNodeOrder)
{
    LinkedList<int> list;
    for (int i = 0; i < 3; ++i)
        list.pushFront(i);
    // pushFront put 2 at the front, so the copy must keep it at index 0 and 0 at index 2.
    const LinkedList<int> copy = list;
    ASSERT_EQ(copy.count, 3);
    EXPECT_EQ(copy.at(0)->data, 2);
    EXPECT_EQ(copy.at(2)->data, 0);
}
