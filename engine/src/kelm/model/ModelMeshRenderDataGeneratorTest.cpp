/*
 * Tests of the generator: each builds a small mesh straight into the public arrays, runs a
 * generation (mostly inside captured, which collects the printed progress), and reads the result
 * back out of the interleaved byte array through stride and offset. The cases cover the layout
 * sizes, index packing widths, flat unsharing, smooth averaging by position, tangents, points from
 * triangles, and the exits on unsupported requests.
 */
#include "core/KelmTestSupport.h"
#include "core/StdoutToStderr.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::captured;

// Copies the bytes out instead of casting the pointer, because strides such as 35 leave the floats
// unaligned.
Vector floatsIn(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float f[3];
    std::memcpy(f, bytes.data() + offset, sizeof f);
    return {f[0], f[1], f[2]};
}

Vector normalOf(const ModelMeshRenderData& data, std::size_t vertex)
{
    // A vertex's normal starts stride bytes per vertex plus the normal offset into the array; it
    // is only meaningful when normals were generated.
    return floatsIn(data.VAVtx, vertex * static_cast<std::size_t>(data.vtxStride) + data.normalsOffset);
}

Vector positionOf(const ModelMeshRenderData& data, std::size_t vertex)
{
    return floatsIn(data.VAVtx, vertex * static_cast<std::size_t>(data.vtxStride) + data.vertsOffset);
}

// The tolerance absorbs rounding from normalising, as in the divisions by the square root of 3.
void expectNear(const Vector& actual, const Vector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A right triangle in z = 0, counter-clockwise from +z, so its face normal is (0, 0, 1).
ModelMeshRenderDataGenerator oneTriangle()
{
    ModelMeshRenderDataGenerator g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    g.indices = {0, 1, 2};
    return g;
}

// Expected strides: 12 bytes of position, 12 of normal unless mstNONE, 8 for a 2D set (two
// floats), and 3 or 4 colour bytes; for example 12 + 12 + 8 + 3 = 35.
TEST(ModelMeshRenderDataGenerator, StrideIsTheUnalignedSumOfTheComponents)
{
    struct Case
    {
        const char* name;
        MESH_SHADING_TYPE shading;
        bool texCoords;
        GLenum colorChannels;
        int stride;
    };
    const Case cases[] = {
        {"smooth", MESH_SHADING_TYPE::mstSMOOTH, false, 0, 12 + 12},
        {"no normals", MESH_SHADING_TYPE::mstNONE, false, 0, 12},
        {"2D set and RGB", MESH_SHADING_TYPE::mstSMOOTH, true, GL_RGB, 12 + 12 + 8 + 3},
        {"2D set and RGBA", MESH_SHADING_TYPE::mstFLAT, true, GL_RGBA, 12 + 12 + 8 + 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelMeshRenderDataGenerator g = oneTriangle();
        if (c.texCoords)
            g.texCoordSets.push_back({{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}, GL_TEXTURE_2D});
        // A channel count of 0 marks a case without a colour array.
        if (c.colorChannels != 0)
        {
            g.colors.assign(3, {10, 20, 30, 40});
            g.numColorChannels = c.colorChannels;
        }
        ModelMeshRenderData data;
        (void)captured([&] { g.generate(data, c.shading, GL_TRIANGLES); });
        EXPECT_EQ(data.vtxStride, c.stride);
        // Three indices fit the byte type.
        EXPECT_EQ(data.idxMemType, static_cast<GLenum>(GL_UNSIGNED_BYTE));
        EXPECT_EQ(data.VAVtx.size(), 3u * static_cast<std::size_t>(c.stride));
        EXPECT_TRUE(data.IsLoaded);
        if (c.colorChannels != 0)
        {
            EXPECT_TRUE(data.IsUsingColorsArray);
            // The first vertex's colour bytes start at colorsOffset: red is 10 and blue, two bytes
            // on, is 30.
            EXPECT_EQ(data.VAVtx[data.colorsOffset], 10);
            EXPECT_EQ(data.VAVtx[data.colorsOffset + 2], 30);
        }
    }
}

TEST(ModelMeshRenderDataGenerator, IndicesPackByTheirCountAndWidenForLargeValues)
{
    struct Case
    {
        std::size_t count;
        std::uint32_t value;
        GLenum type;
    };
    // The type follows the count, switching at 255 and 65535, and widens when a value is too
    // large: 300 needs a short, 70000 an int.
    const Case cases[] = {
        {254, 0, GL_UNSIGNED_BYTE},  {255, 0, GL_UNSIGNED_SHORT},   {65534, 0, GL_UNSIGNED_SHORT},
        {65535, 0, GL_UNSIGNED_INT}, {3, 300, GL_UNSIGNED_SHORT},   {3, 70000, GL_UNSIGNED_INT},
    };
    const ModelMeshRenderDataGenerator g;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.count << " of " << c.value);
        const std::vector<std::uint32_t> values(c.count, c.value);
        GLenum type = 0;
        std::vector<std::uint8_t> packed;
        g.packIndices(type, packed, values);
        EXPECT_EQ(type, c.type);
        const std::size_t width = c.type == GL_UNSIGNED_BYTE ? 1 : c.type == GL_UNSIGNED_SHORT ? 2 : 4;
        ASSERT_EQ(packed.size(), c.count * width);
        std::uint32_t last = 0;
        // Only width bytes go into the zeroed value, so the last index compares at whatever width
        // it was packed.
        std::memcpy(&last, packed.data() + (c.count - 1) * width, width);
        EXPECT_EQ(last, c.value);
    }
}

// Each of the six index positions gets its own vertex, so the two triangles' different normals do
// not blend at the shared edge.
TEST(ModelMeshRenderDataGenerator, FlatNormalsUnshareVerticesAndLeaveTheArraysAsTheyWere)
{
    // Two triangles sharing the edge 1-2: one in z = 0, one folded up to (1, 1, 1).
    ModelMeshRenderDataGenerator g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    g.indices = {0, 1, 2, 2, 1, 3};
    g.colors = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}};
    const auto vertices = g.vertices;
    const auto indices = g.indices;
    ModelMeshRenderData data;
    const std::string output = captured([&] { g.generate(data, MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES); });
    EXPECT_EQ(output.rfind("Generating Flat Triangles\n", 0), 0u) << output;
    EXPECT_EQ(data.vtxSize, 6);
    // The copies live only in the render data; the generator's own arrays stay as they were.
    EXPECT_EQ(g.vertices, vertices);
    EXPECT_EQ(g.indices, indices);
    EXPECT_EQ(g.colors.size(), 4u);
    // (1,0,0) x (0,1,0) = (0,0,1); (1-0, 0-1, 0) x (1-0, 1-1, 1-0) = (-1,-1,1), made unit.
    const Vector second = Vector(-1, -1, 1) / std::sqrt(3.0f);
    for (std::size_t k = 0; k < 6; ++k)
    {
        const std::uint32_t vertex = data.getIndex(k);
        expectNear(normalOf(data, vertex), k < 3 ? Vector(0, 0, 1) : second);
    }
    // Six distinct indices prove that no vertex is shared between positions.
    EXPECT_EQ(std::set<std::uint32_t>({data.getIndex(0), data.getIndex(1), data.getIndex(2), data.getIndex(3),
                                       data.getIndex(4), data.getIndex(5)})
                  .size(),
              6u);
    // The copies carry their source's colour: index position 3 was vertex 2.
    EXPECT_EQ(data.VAVtx[data.getIndex(3) * static_cast<std::size_t>(data.vtxStride) + data.colorsOffset], 3);
    // Two line ends for each of the six vertices.
    EXPECT_EQ(data.normalLinesVtxSize, 12u);
}

// The 24 vertices sit at the 8 corners, three per corner, so smooth normals must be averaged
// across vertices that share a position, not across shared indices.
TEST(ModelMeshRenderDataGenerator, SmoothNormalsOfACubeAverageTheThreeFacesAtEveryCorner)
{
    // Six faces of four separate vertices each, as the box shapes build them.
    ModelMeshRenderDataGenerator g;
    const Vector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f})
        {
            // v is n × u, so with u the corners n - u - v, n + u - v, n + u + v, n - u + v run
            // counter-clockwise about n and both triangles face outward.
            const Vector n = axes[axis] * side;
            const Vector u = axes[(axis + 1) % 3];
            const Vector v = n.crossProduct(u);
            const auto base = static_cast<std::uint32_t>(g.vertices.size());
            for (const Vector& corner : {n - u - v, n + u - v, n + u + v, n - u + v})
                g.vertices.push_back(corner);
            g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    ModelMeshRenderData data;
    (void)captured([&] { g.generate(data, MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES); });
    ASSERT_EQ(data.vtxSize, 24);
    for (std::size_t v = 0; v < 24; ++v)
    {
        // The corner (1, 1, 1) lies on the faces +x, +y, +z; their normals sum to (1, 1, 1), which
        // has length √3, so the unit normal is p / √3.
        const Vector p = positionOf(data, v);
        // Each corner's three faces average to the corner direction.
        expectNear(normalOf(data, v), p / std::sqrt(3.0f));
    }
}

// The same generator is run three times, so the tangent attribute has to be replaced each time
// rather than added again.
TEST(ModelMeshRenderDataGenerator, AutoShadingIsSmoothAndDegenerateTexCoordsGiveTheXAxisAsTangent)
{
    ModelMeshRenderDataGenerator g = oneTriangle();
    g.computeTangents = true;
    // All three corners at one texture point: no tangent follows from them.
    g.texCoordSets.push_back({{{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}}, GL_TEXTURE_2D});
    for (const auto shading : {MESH_SHADING_TYPE::mstAUTO, MESH_SHADING_TYPE::mstFLAT, MESH_SHADING_TYPE::mstSMOOTH})
    {
        ModelMeshRenderData data;
        (void)captured([&] { g.generate(data, shading, GL_TRIANGLES); });
        // The tangent is the only attribute, so it takes the one attribute slot.
        ASSERT_EQ(data.attributesOffset.size(), 1u) << int(shading);
        for (std::size_t v = 0; v < 3; ++v)
            expectNear(floatsIn(data.VAVtx, v * static_cast<std::size_t>(data.vtxStride) + data.attributesOffset[0]),
                       {1, 0, 0});
        expectNear(normalOf(data, 0), {0, 0, 1});
    }
    // After three runs there is still one attribute.
    EXPECT_EQ(g.attributes.size(), 1u);
    // When the texture coordinates match the positions, u runs along x, which gives (1, 0, 0).
    EXPECT_EQ(g.computeTangent({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Vector(1, 0, 0));
    // u along x, v along y: the tangent follows u.
    EXPECT_EQ(g.computeTangent({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Vector(1, 0, 0));
}

// The flat run makes six vertices and the smooth one four; the smooth buffer and its tangent slot
// must be sized for four, not for the six left behind by the flat run.
TEST(ModelMeshRenderDataGenerator, FlatTangentsThenSmoothOnesNeverWritePastTheBuffer)
{
    ModelMeshRenderDataGenerator g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    g.indices = {0, 1, 2, 2, 1, 3};
    g.texCoordSets.push_back({{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}}, GL_TEXTURE_2D});
    g.computeTangents = true;
    ModelMeshRenderData flat;
    ModelMeshRenderData smooth;
    (void)captured([&] {
        g.generate(flat, MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES);
        g.generate(smooth, MESH_SHADING_TYPE::mstSMOOTH, GL_TRIANGLES);
    });
    EXPECT_EQ(flat.vtxSize, 6);
    EXPECT_EQ(smooth.vtxSize, 4);
    EXPECT_EQ(smooth.VAVtx.size(), 4u * static_cast<std::size_t>(smooth.vtxStride));
    EXPECT_EQ(smooth.attributesNameToIndex.size(), 1u);
    // Vertex 3 has u growing along x, so its tangent is the x axis.
    expectNear(floatsIn(smooth.VAVtx, 3 * static_cast<std::size_t>(smooth.vtxStride) + smooth.attributesOffset[0]),
               {1, 0, 0});
}

// Run without captured, so its progress output is printed.
TEST(ModelMeshRenderDataGenerator, PointsFromTrianglesListEveryVertexOnce)
{
    ModelMeshRenderDataGenerator g = oneTriangle();
    // The repeated indices collapse to the three used vertices, listed in ascending order.
    g.indices = {2, 1, 0, 2, 2, 2};
    ModelMeshRenderData data;
    g.generate(data, MESH_SHADING_TYPE::mstNONE, GL_POINTS);
    EXPECT_EQ(data.idxSize, 3);
    EXPECT_EQ(data.getIndex(0), 0u);
    EXPECT_EQ(data.getIndex(2), 2u);
    // The point list goes only into the render data; the triangle indices stay.
    EXPECT_EQ(g.indices.size(), 6u);
}

// The expected text is matched on stderr, so each child process first sends stdout there.
TEST(ModelMeshRenderDataGeneratorDeathTest, UnsupportedRequestsEndTheProgram)
{
    ModelMeshRenderDataGenerator g = oneTriangle();
    g.glPrimType = GL_LINES;
    ModelMeshRenderData data;
    // Smooth normals take only triangles; the message prints the enum's number, and GL_LINES is 1.
    EXPECT_EXIT(
        {
            testing::sendStdoutToStderr();
            std::fclose(stdin);
            g.generate(data, MESH_SHADING_TYPE::mstSMOOTH, GL_LINES);
        },
        ::testing::ExitedWithCode(1),
        "All primitive types other than GL_TRIANGLES currently unimplemented for 'smooth normals'.\nRecieved: 1\n");
    // An uninitialised shading type does not reach mstSMOOTH, mstFLAT or mstNONE, so the child
    // prints the message and the prompt and then dies.
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            g.generate(data, MESH_SHADING_TYPE::mstNOTINITIALIZED, GL_TRIANGLES);
        },
        "This is not acceptable behavior.\nPress ENTER to exit...\n");
}

} // namespace
} // namespace Kelm
