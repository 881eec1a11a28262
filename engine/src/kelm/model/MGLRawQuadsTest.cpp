/*
 * Tests the index tables for raw quads, the float-to-byte line colours, and raw line and quad
 * models built in a context. Each model is made through its New with no parent. Its first mesh's
 * render data and skin are then checked against the input. For quads the test also checks the
 * outline held on the model itself and the per-quad centre, normal and edge lengths.
 */
#include "core/KelmGLTestSupport.h"
#include "core/VectorTestSupport.h"
#include "model/MGLRawGLLines.h"
#include "model/MGLRawLineModel.h"
#include "model/MGLRawPolyline.h"
#include "model/MGLRawQuads.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Kelm
{
namespace
{

TEST(MGLRawQuadsTables, TwoQuadsFillAndOutlineIndices)
{
    // Each quad's six fill indices are the first quad's plus 4i, so the second quad starts at
    // corner 4.
    EXPECT_EQ(rawQuadFillIndices(2), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(rawQuadOutlineIndices(2),
              (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}));
    // Zero quads give empty tables, not a degenerate quad.
    EXPECT_TRUE(rawQuadFillIndices(0).empty());
    EXPECT_TRUE(rawQuadOutlineIndices(0).empty());
}

// Each channel is scaled by 255 and truncated toward zero, and alpha is always 255.
TEST(MGLRawLineColors, ChannelsAreTruncatedAndOpaque)
{
    const struct
    {
        Vector rgb;
        kelmColor4ub expected;
    } cases[] = {
        // 0.5 x 255 = 127.5 truncates to 127.
        {{0.5f, 1.0f, 0.0f}, {std::uint8_t{127}, 255, 0, 255}},
        // 0.999 x 255 = 254.7 truncates to 254; 0.2 x 255 = 51 (51.000001 in float).
        {{0.999f, 0.2f, 0.004f}, {std::uint8_t{254}, 51, 1, 255}},
    };
    // The streamed colour names the failing case, since the cases carry no index.
    for (const auto& c : cases)
        EXPECT_EQ(rawLineColor(c.rgb), c.expected) << c.rgb.toString();
}

// ---- The models, with a context to send their meshes to ----------------------------------------

class RawModels : public test::RenderingOnGLPath
{
protected:
    RawModels() : RenderingOnGLPath("3.3") {}


    // Builds M through its New with a null parent inside test::captured, dropping that call's
    // result; the returned pointer owns the model.
    template <typename M, typename... Args> static std::unique_ptr<M> make(Args... args)
    {
        std::unique_ptr<M> model;
        (void)test::captured([&] { model.reset(M::New(nullptr, args...)); });
        return model;
    }
    // The skin of the first mesh; at(0) throws if the model built no mesh.
    static const ModelMeshSkin& skinOf(const Model& model)
    {
        return model.getModelDataShared()->getMeshes().at(0)->getSkin();
    }
};

TEST_F(RawModels, APolylineIsOneStripAndTheSamePointsAsSegmentsPairUp)
{
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Vector> colors = {{0.5f, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0.25f, 0.5f, 0.75f}};
    // One colour per point, each converted as in rawLineColor.
    const auto strip = make<MGLRawPolyline>(points.data(), colors.data(), 4u);
    const ModelMeshRenderDataGenerator& g = test::generatorOf(*strip);
    EXPECT_EQ(g.vertices, points);
    // A strip needs one index per point in order, so 4 points give 0 to 3.
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(g.glPrimType, static_cast<GLenum>(GL_LINE_STRIP));
    EXPECT_EQ(skinOf(*strip).getGLPrimType(), static_cast<GLenum>(GL_LINE_STRIP));
    // Lines carry no shading.
    EXPECT_EQ(skinOf(*strip).getMeshShadingType(), MESH_SHADING_TYPE::mstNONE);
    ASSERT_EQ(g.colors.size(), 4u);
    EXPECT_EQ(g.colors[0], (std::array<std::uint8_t, 4>{127, 255, 0, 255}));
    // 0.25, 0.5, 0.75 of 255: 63.75, 127.5, 191.25.
    EXPECT_EQ(g.colors[3], (std::array<std::uint8_t, 4>{63, 127, 191, 255}));

    // The same four points as twelve flat floats; 4u counts points, not floats.
    const float flat[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const auto segments = make<MGLRawGLLines>(static_cast<const float*>(flat), 4u);
    EXPECT_EQ(test::generatorOf(*segments).vertices, points);
    EXPECT_EQ(test::generatorOf(*segments).glPrimType, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(skinOf(*segments).getGLPrimType(), static_cast<GLenum>(GL_LINES));
    // Built without colours, the segments carry an empty colour list.
    EXPECT_TRUE(test::generatorOf(*segments).colors.empty());
    // The box of the data: the unit square.
    EXPECT_EQ(segments->getBoundingBox().getMax(), Vector(1, 1, 0));

    // No points: one empty mesh.
    const auto none = make<MGLRawPolyline>(points.data(), 0u);
    // An empty input still yields exactly one mesh, so skinOf and generatorOf stay valid.
    ASSERT_EQ(none->getModelDataShared()->getMeshes().size(), 1u);
    EXPECT_TRUE(test::generatorOf(*none).vertices.empty());
}

TEST_F(RawModels, TwoQuadsFillThroughTheirDataAndKeepTheirOutline)
{
    // The unit square and the same moved 2 along x.
    const float corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
    // Eight colours, one for each corner of the two quads.
    const std::vector<kelmColor4ub> colors(8, kelmColor4ub(std::uint8_t{10}, 20, 30, 40));
    const auto quads = make<MGLRawQuads>(static_cast<const float*>(corners), 2u, &colors);
    const ModelMeshRenderDataGenerator& g = test::generatorOf(*quads);
    // 2 quads of 4 corners give 8 vertices; the fill shares corners 0 and 2 through indices.
    EXPECT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.indices, rawQuadFillIndices(2));
    EXPECT_EQ(g.colors.at(7), (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
    EXPECT_EQ(skinOf(*quads).getMeshShadingType(), MESH_SHADING_TYPE::mstFLAT);
    // The outline is kept on the model with the input corners unchanged, not in the shared mesh
    // data.
    EXPECT_EQ(quads->getOutlineIndices(), rawQuadOutlineIndices(2));
    EXPECT_EQ(quads->getOutlineVertices(), std::vector<float>(std::begin(corners), std::end(corners)));
    EXPECT_NE(quads->getOutlineVAO(), 0u);
    // One skin on mesh 0.
    EXPECT_EQ(quads->getSkins(0).size(), 1u);

    Vector center;
    Vector normal;
    float sizes[2] = {};
    quads->getQuadGeometry(0, &center, &normal, sizes);
    // The mean of fill corners 0, 1, 2, 2, 3, 0: x (0+1+1+1+0+0)/6 = 0.5, y (0+0+1+1+1+0)/6 = 0.5.
    test::expectNear(center, {0.5f, 0.5f, 0});
    // (0, 1, 0) x (1, 0, 0): the square listed counter-clockwise from +z has its normal along -z.
    test::expectNear(normal, {0, 0, -1});
    // Edges 0-1 and 1-2 of the unit square are both 1 long.
    EXPECT_FLOAT_EQ(sizes[0], 1.0f);
    EXPECT_FLOAT_EQ(sizes[1], 1.0f);
    quads->getQuadGeometry(1, &center, &normal, sizes);
    test::expectNear(center, {2.5f, 0.5f, 0});
    // Only indices 0 and 1 exist for two quads.
    EXPECT_THROW(quads->getQuadGeometry(2, &center, &normal, sizes), std::out_of_range);
}

} // namespace
} // namespace Kelm
