/*
 * Tests for ModelMeshRenderData, built with ModelMeshRenderDataGenerator. They cover the text dump
 * of an empty object, the bounds and colour-slot checks of the per-vertex colour setter, rescaling
 * of the normal-line array, and deep copies and release. Most cases start from a flat-shaded
 * coloured square, whose six indices give six unshared vertices.
 */
#include "core/KelmTestSupport.h"
#include "gl/kelmColor4ub.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace Kelm
{
namespace
{

using test::captured;

// Two triangles in z = 0 with RGBA colours, generated flat: every vertex has a normal (0, 0, 1).
ModelMeshRenderData coloredFlatSquare()
{
    ModelMeshRenderDataGenerator g;
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    g.indices = {0, 1, 2, 2, 1, 3};
    g.colors.assign(4, {0, 0, 0, 255});
    g.numColorChannels = GL_RGBA;
    ModelMeshRenderData data;
    (void)captured([&] { g.generate(data, MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES); });
    return data;
}

// Reads line number `line` of normalLinesVtx and returns the distance between its end points. If
// `direction` is given, the unit direction from start to end is written there.
float lengthOfLine(const ModelMeshRenderData& data, std::size_t line, Vector* direction = nullptr)
{
    float start[3];
    float end[3];
    // Each line takes 32 elements. Its end point starts 16 elements after its start, and only the
    // first three floats of each point are read.
    std::memcpy(start, data.normalLinesVtx.data() + 32 * line, sizeof start);
    std::memcpy(end, data.normalLinesVtx.data() + 32 * line + 16, sizeof end);
    const Vector d(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
    if (direction != nullptr)
        *direction = d.getNormalized();
    return d.magnitude();
}

TEST(ModelMeshRenderData, TextOfAnEmptyObjectShowsByteIndicesAndRGBColours)
{
    const ModelMeshRenderData empty;
    const std::string text = empty.toString();
    // rfind with position 0 returns 0 only when the text begins with this header, so this is a
    // prefix check.
    EXPECT_EQ(text.rfind("ModelMeshRenderData:\n   VAIdx: 0x0\n   VAVtx: 0x0\n   VBOIdx: 0\n", 0), 0u) << text;
    EXPECT_NE(text.find("   idxMemType: 5121\n   IsLoaded: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   numColorChannels: 6407\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   attributesNameToIndex:\n"), std::string::npos) << text;
}

TEST(ModelMeshRenderData, ColoursGoIntoTheClientArrayOnlyWithinRangeAndWithAColourSlot)
{
    ModelMeshRenderData data = coloredFlatSquare();
    // Flat shading unshares the six indices of the two triangles into six vertices, so 5 is the
    // last valid index.
    ASSERT_EQ(data.vtxSize, 6);
    EXPECT_TRUE(data.setColorArrayAtIndexInVertexList(5, {std::uint8_t{1}, 2, 3, 4}));
    // The colour's byte offset is index times stride plus the colour offset, e.g. 5 * vtxStride +
    // colorsOffset.
    const std::size_t at = 5 * static_cast<std::size_t>(data.vtxStride) + data.colorsOffset;
    EXPECT_EQ(std::vector<std::uint8_t>(data.VAVtx.begin() + static_cast<long>(at),
                                        data.VAVtx.begin() + static_cast<long>(at) + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));

    bool result = true;
    // Index 6 is one past the last vertex: the setter prints this message, returns false and
    // writes nothing.
    EXPECT_EQ(captured([&] { result = data.setColorArrayAtIndexInVertexList(6, {}); }),
              "ModelMeshRenderData::setColorArrayAtIndexInVertexList()... Index out of range,\nnot setting color "
              "array...\n");
    EXPECT_FALSE(result);

    // Without colours in the vertex the bytes would overwrite the position.
    ModelMeshRenderDataGenerator plain;
    plain.vertices = {{7, 8, 9}};
    plain.indices = {0};
    plain.glPrimType = GL_POINTS;
    ModelMeshRenderData points;
    plain.generate(points, MESH_SHADING_TYPE::mstNONE, GL_POINTS);
    // The generator was given no colours, so the vertex has no colour slot and the call must
    // refuse. The position's first float must still read 7.
    EXPECT_FALSE(points.setColorArrayAtIndexInVertexList(0, {}));
    float x = 0;
    std::memcpy(&x, points.VAVtx.data(), sizeof x);
    EXPECT_EQ(x, 7.0f);
}

TEST(ModelMeshRenderData, NormalLinesKeepTheirDirectionThroughEveryRescaleEvenZero)
{
    ModelMeshRenderData data = coloredFlatSquare();
    // Six lines, one per unshared vertex, of 32 elements each.
    ASSERT_EQ(data.normalLinesVtx.size(), 6u * 32);
    // Zero is included, followed by a regrowth to 3, so a line scaled to nothing must still
    // remember its direction.
    for (const float length : {2.0f, 0.5f, 0.0f, 3.0f})
    {
        data.rescaleNormalLines(length);
        for (std::size_t line = 0; line < 6; ++line)
        {
            Vector direction;
            EXPECT_NEAR(lengthOfLine(data, line, &direction), length, 1e-6) << length;
            // A zero-length line has no direction to normalise, so only its length is checked.
            if (length > 0)
            {
                EXPECT_EQ(direction, Vector(0, 0, 1));
            }
        }
    }
}

TEST(ModelMeshRenderData, CopiesOwnTheirArraysAndReleaseFreesThem)
{
    ModelMeshRenderData source = coloredFlatSquare();
    ModelMeshRenderData copy = source;
    EXPECT_EQ(copy.VAVtx, source.VAVtx);
    // Different buffers with equal contents show that the copy holds its own array.
    EXPECT_NE(copy.VAVtx.data(), source.VAVtx.data());
    EXPECT_EQ(copy.attributesNameToIndex, source.attributesNameToIndex);
    // release empties the source's arrays; the copy checked next must be unaffected.
    source.release();
    EXPECT_TRUE(source.VAVtx.empty());
    EXPECT_TRUE(source.normalLinesVtx.empty());
    EXPECT_EQ(copy.vtxSize, 6);
    // Indices 0, 1, 2, 2, 1, 3 unshared: the second 2 and 1 become the new vertices 4 and 5.
    EXPECT_EQ(copy.getIndex(3), 4u);
    // Vertex 3 is used only once, so the last index keeps it.
    EXPECT_EQ(copy.getIndex(5), 3u);
}

} // namespace
} // namespace Kelm
