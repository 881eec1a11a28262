#include "model/ModelOctreeOfVertices.h"

#include "core/KelmGLTestSupport.h"
#include "core/VectorTestSupport.h"
#include "math/ModelHitInfo.h"
#include "model/Model.h"
#include "model/ModelOctreeTestSupport.h"
#include "model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace Kelm
{
namespace
{

// ---- Hand-made trees --------------------------------------------------------------------------

// Walls across the x axis: wall w is the triangle (x, -1, -1), (x, 2, -1), (x, -1, 2) at x = wallX[w],
// whose edges (0, 3, 0) and (0, 0, 3) give the face normal (9, 0, 0).
class Walls
{
public:
    explicit Walls(std::initializer_list<float> wallX)
    {
        for (const float x : wallX)
            vertices.insert(vertices.end(), {{x, -1, -1}, {x, 2, -1}, {x, -1, 2}});
    }
    KelmGeometryTriangleIndexed wall(std::uint32_t w) const { return {3 * w, 3 * w + 1, 3 * w + 2, &vertices}; }
    std::unique_ptr<ModelOctreeOfVertices> leaf(const Vector& center, const Vector& lengths,
                                                std::initializer_list<std::uint32_t> walls) const
    {
        auto node = std::make_unique<ModelOctreeOfVertices>(center, lengths);
        for (const std::uint32_t w : walls)
            node->addTriangle(wall(w));
        return node;
    }

    std::vector<Vector> vertices;
};

TEST(ModelOctreeOfVertices, ASegmentMissingTheRootFindsNothingAndCountsNothing)
{
    const Walls walls{1};
    ModelOctreeOfVertices root({0, 0, 0}, {4, 4, 4});
    root.addChild(walls.leaf({0, 0, 0}, {4, 4, 4}, {0}));
    Vector hit(7, 7, 7);
    Vector counters(9, 9, 9);
    ModelHitInfo info;
    // Passes above the box (top at z = 2).
    EXPECT_EQ(root.intersectLineSegment({-5, 0, 3}, {5, 0, 3}, hit, true, &info, &counters), irMISS);
    EXPECT_EQ(counters, Vector(0, 0, 0));
    EXPECT_EQ(hit, Vector(7, 7, 7));
    EXPECT_FALSE(info.hit);
}

TEST(ModelOctreeOfVertices, LeavesThatBothHoldTheWholeSegmentAreBothSearched)
{
    // Both boxes span x from -3 to 7, so the segment starts inside each: entry distance 0 for both.
    const Walls walls{3, 1};
    ModelOctreeOfVertices root({2, 0, 0}, {10, 4, 4});
    root.addChild(walls.leaf({2, 0, 0}, {10, 4, 4}, {0}));
    root.addChild(walls.leaf({2, 0, 0}, {10, 4, 4}, {1}));
    Vector hit;
    Vector counters;
    ASSERT_EQ(root.intersectLineSegment({0, 0, 0}, {4, 0, 0}, hit, true, nullptr, &counters), irHIT);
    // The wall at x = 1 of the second leaf, nearer than the first leaf's wall at x = 3.
    EXPECT_EQ(hit, Vector(1, 0, 0));
    EXPECT_EQ(counters, Vector(2, 2, 2));
}

TEST(ModelOctreeOfVertices, NearerOfTwoHitsInTheNearestLeafWinsAndFartherLeavesAreNotSearched)
{
    const Walls walls{-1, -3, 1};
    ModelOctreeOfVertices root({0, 0, 0}, {8, 4, 4});
    // Listed far leaf first: x from 0 to 4, entered 5 from the start at x = -5.
    root.addChild(walls.leaf({2, 0, 0}, {4, 4, 4}, {2}));
    // x from -4 to 0, entered 1 from the start.
    root.addChild(walls.leaf({-2, 0, 0}, {4, 4, 4}, {0, 1}));
    Vector hit;
    Vector counters;
    ModelHitInfo info;
    ASSERT_EQ(root.intersectLineSegment({-5, 0, 0}, {5, 0, 0}, hit, true, &info, &counters), irHIT);
    EXPECT_EQ(hit, Vector(-3, 0, 0));
    // Two leaves touched; only the near leaf's two walls tested, both crossed.
    EXPECT_EQ(counters, Vector(2, 2, 2));
    EXPECT_TRUE(info.hit);
    EXPECT_EQ(info.hitPoint, Vector(-3, 0, 0));
    EXPECT_EQ(info.indices, (std::array<std::uint32_t, 3>{3, 4, 5}));
    EXPECT_EQ(info.vertices, (std::array<Vector, 3>{Vector(-3, -1, -1), Vector(-3, 2, -1), Vector(-3, -1, 2)}));
    EXPECT_EQ(info.faceNormal, Vector(9, 0, 0));
    EXPECT_FALSE(info.hasVertexNormals);
}

TEST(ModelOctreeOfVertices, AnOverlappingLeafEnteredBeforeTheBestHitIsStillSearched)
{
    const Walls walls{3, -2, 4};
    ModelOctreeOfVertices root({0, 0, 0}, {10, 4, 4});
    // x from -4 to 4, entered 1 from the start at x = -5; its wall at x = 3 is 8 away.
    root.addChild(walls.leaf({0, 0, 0}, {8, 4, 4}, {0}));
    // x from -3 to -1, entered 2 away, inside the first: its wall at x = -2 is 3 away.
    root.addChild(walls.leaf({-2, 0, 0}, {2, 4, 4}, {1}));
    // x from 3.5 to 4.5, entered 8.5 away: beyond the best hit, never searched.
    root.addChild(walls.leaf({4, 0, 0}, {1, 4, 4}, {2}));
    Vector hit;
    Vector counters;
    ASSERT_EQ(root.intersectLineSegment({-5, 0, 0}, {5, 0, 0}, hit, true, nullptr, &counters), irHIT);
    EXPECT_EQ(hit, Vector(-2, 0, 0));
    EXPECT_EQ(counters, Vector(3, 2, 2));
}

TEST(ModelOctreeOfVertices, SegmentOnlyLeavesOutPlanesBeyondTheEnds)
{
    const Walls walls{3};
    ModelOctreeOfVertices root({0, 0, 0}, {8, 4, 4});
    root.addTriangle(walls.wall(0));
    Vector hit(7, 7, 7);
    Vector counters;
    // The segment stops at x = 2, the wall stands at x = 3.
    EXPECT_EQ(root.intersectLineSegment({-1, 0, 0}, {2, 0, 0}, hit, true, nullptr, &counters), irMISS);
    EXPECT_EQ(counters, Vector(1, 1, 0));
    EXPECT_EQ(hit, Vector(7, 7, 7));
    EXPECT_EQ(root.intersectLineSegment({-1, 0, 0}, {2, 0, 0}, hit, false, nullptr, &counters), irHIT);
    EXPECT_EQ(hit, Vector(3, 0, 0));
}

// ---- Against the model's own search -------------------------------------------------------------

// A wavy ground of 8 x 8 cells over [-4, 4]^2 and a box floating above it, as two meshes.
std::vector<std::pair<std::vector<Vector>, std::vector<std::uint32_t>>> groundAndBox()
{
    std::vector<Vector> ground;
    std::vector<std::uint32_t> groundIndices;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i)
        {
            const float x = -4.0f + static_cast<float>(i);
            const float y = -4.0f + static_cast<float>(j);
            ground.emplace_back(x, y, 0.5f * std::sin(x) * std::cos(0.7f * y));
        }
    for (std::uint32_t j = 0; j < 8; ++j)
        for (std::uint32_t i = 0; i < 8; ++i)
        {
            const std::uint32_t a = 9 * j + i;
            groundIndices.insert(groundIndices.end(), {a, a + 1, a + 10, a, a + 10, a + 9});
        }
    std::vector<Vector> box;
    for (int c = 0; c < 8; ++c)
        box.emplace_back((c & 1) != 0 ? 1.0f : -1.0f, (c & 2) != 0 ? 1.5f : -0.5f, (c & 4) != 0 ? 2.5f : 1.0f);
    const std::vector<std::uint32_t> boxIndices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return {{ground, groundIndices}, {box, boxIndices}};
}

// The parametric range of the segment inside the box, by slabs; empty when it misses.
bool segmentTouchesBox(const Vector& a, const Vector& b, const Vector& center, const Vector& lengths)
{
    float enter = 0;
    float leave = 1;
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        const float lo = center[axis] - lengths[axis] / 2;
        const float hi = center[axis] + lengths[axis] / 2;
        const float d = b[axis] - a[axis];
        if (d == 0)
        {
            if (a[axis] < lo || a[axis] > hi)
                return false;
            continue;
        }
        const float t0 = (lo - a[axis]) / d;
        const float t1 = (hi - a[axis]) / d;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave;
}

struct LeafCount
{
    int leaves = 0;
    std::size_t triangles = 0;
};

// Leaves under boxes that the segment touches (every leaf without a segment), and the triangles
// they hold.
void countLeaves(const ModelOctreeOfVertices& node, LeafCount& count, const Vector* a = nullptr,
                 const Vector* b = nullptr)
{
    if (a != nullptr && !segmentTouchesBox(*a, *b, node.getCenter(), node.getLengths()))
        return;
    if (node.isLeaf())
    {
        ++count.leaves;
        count.triangles += node.getTriangles().size();
    }
    for (const auto& child : node.getChildren())
        countLeaves(*child, count, a, b);
}

TEST(ModelOctreeOfVertices, FindsTheModelsNearestHitOnRandomSegmentsWithTrueCounters)
{
    test::ModelWithData model;
    model.arrive(groundAndBox());
    const std::vector<Vector>& vertices = model.getCompositeVertexList();
    ASSERT_EQ(model.getCompositeIndexList().size(), 3u * (128 + 12));
    model.setVertexOctree(test::buildVertexOctree(vertices, model.getCompositeIndexList()));
    const ModelOctreeOfVertices& octree = *model.getVertexOctree();
    // A real tree, not one leaf, holding each of the 140 triangles once.
    LeafCount all;
    countLeaves(octree, all);
    EXPECT_GT(all.leaves, 16);
    EXPECT_EQ(all.triangles, 140u);

    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> across(-5, 5);
    std::uniform_real_distribution<float> up(-2, 4);
    int hits = 0;
    for (int s = 0; s < 300; ++s)
    {
        const Vector a(across(random), across(random), up(random));
        const Vector b(across(random), across(random), up(random));
        SCOPED_TRACE(a.toString() + " to " + b.toString());
        Vector plainHit;
        ModelHitInfo plainInfo;
        const auto plain = model.intersectLineSegment(a, b, plainHit, true, false, nullptr, &plainInfo);
        Vector treeHit;
        ModelHitInfo treeInfo;
        Vector counters(-1, -1, -1);
        const auto tree = model.intersectLineSegment(a, b, treeHit, true, true, &counters, &treeInfo);
        ASSERT_EQ(tree, plain);

        LeafCount touched;
        countLeaves(octree, touched, &a, &b);
        EXPECT_EQ(counters.x, static_cast<float>(touched.leaves));
        EXPECT_LE(counters.z, counters.y);
        if (plain != irHIT)
        {
            // With no hit every touched leaf is searched to the end.
            EXPECT_EQ(counters.y, static_cast<float>(touched.triangles));
            continue;
        }
        ++hits;
        EXPECT_GE(counters.z, 1);
        EXPECT_LE(counters.y, static_cast<float>(touched.triangles));
        test::expectNear(treeHit, plainHit, 1e-4f);
        EXPECT_EQ(treeInfo.indices, plainInfo.indices);
    }
    // Both outcomes are well represented.
    EXPECT_GT(hits, 60);
    EXPECT_LT(hits, 240);

    // Without the octree's flag the model searches alone and leaves the counters alone.
    Vector hit;
    Vector counters(-1, -1, -1);
    EXPECT_EQ(model.intersectLineSegment({0, 0, 5}, {0, 0, -5}, hit, true, false, &counters, nullptr), irHIT);
    EXPECT_EQ(counters, Vector(-1, -1, -1));
    // Straight down through the box's top at z = 2.5.
    test::expectNear(hit, Vector(0, 0, 2.5f));
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST(ModelOctreeOfVertices, BoxEdgesOfAUnitBoxRunBetweenCornersAtAHalf)
{
    using V = ModelOctreeOfVertices::BoxVertex;
    const float h = 0.5f;
    const std::array<V, 24> expected = {{
        {0, 0, 255, 127, h, h, -h},   {0, 0, 255, 127, h, h, h},    {0, 0, 255, 127, h, -h, -h},
        {0, 0, 255, 127, h, -h, h},   {0, 0, 255, 127, -h, h, -h},  {0, 0, 255, 127, -h, h, h},
        {0, 0, 255, 127, -h, -h, -h}, {0, 0, 255, 127, -h, -h, h},  {0, 255, 0, 127, h, h, h},
        {0, 255, 0, 127, h, -h, h},   {0, 255, 0, 127, h, h, -h},   {0, 255, 0, 127, h, -h, -h},
        {0, 255, 0, 127, -h, h, h},   {0, 255, 0, 127, -h, -h, h},  {0, 255, 0, 127, -h, h, -h},
        {0, 255, 0, 127, -h, -h, -h}, {255, 0, 0, 127, h, h, h},    {255, 0, 0, 127, -h, h, h},
        {255, 0, 0, 127, h, -h, h},   {255, 0, 0, 127, -h, -h, h},  {255, 0, 0, 127, h, h, -h},
        {255, 0, 0, 127, -h, h, -h},  {255, 0, 0, 127, h, -h, -h},  {255, 0, 0, 127, -h, -h, -h},
    }};
    EXPECT_EQ(ModelOctreeOfVertices::boxEdges({0, 0, 0}, {1, 1, 1}), expected);
}

using Rgb = std::array<int, 3>;

constexpr test::PixelGrid octreeGrid{256, 128};
constexpr float halfPixel = 1.0f / 64.0f;

class ModelOctreeOnGL : public test::DrawingOnGLPath
{
protected:
    void SetUp() override { startDrawing(octreeGrid.width, octreeGrid.height, 128.0f / 255.0f); }
    static Rgb pixel(float x, float y)
    {
        const auto p = test::GLTestWindow::pixelAt(octreeGrid.column(x), octreeGrid.row(y));
        return {p[0], p[1], p[2]};
    }
    static void expectColour(const Rgb& actual, const Rgb& expected)
    {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 1) << c;
    }
};

TEST_P(ModelOctreeOnGL, TheModelDrawsEveryBoxOfItsOctreeWhenAsked)
{
    const auto camera = octreeGrid.camera(Mat4());
    if (!shaderPath())
        test::loadFixedFunctionMatrices(octreeGrid.projection(), Mat4());
    Model model(nullptr);
    // A root 2 x 2 left of the centre and a child 2 x 1 right of it, seen along z.
    auto root = std::make_unique<ModelOctreeOfVertices>(Vector(-1.5f + halfPixel, halfPixel, 0), Vector(2, 2, 2));
    root->addChild(std::make_unique<ModelOctreeOfVertices>(Vector(1.5f + halfPixel, halfPixel, 0), Vector(2, 1, 2)));
    const ModelOctreeOfVertices* child = root->getChildren()[0].get();
    model.setVertexOctree(std::move(root));

    model.render(*camera);
    EXPECT_EQ(pixel(-1.5f, 1 + halfPixel), (Rgb{128, 128, 128}));
    model.showOctree = true;
    const std::string output = test::captured([&] { model.render(*camera); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    EXPECT_EQ(child->getBoxVertices().size(), 24u);
    EXPECT_EQ(child->getBoxVAO() != 0, shaderPath());

    // Seen along z every edge lies on its twin at the other z, so alpha 127 blends twice over grey
    // 128: 255 x 127/255 + 128 x 128/255 = 191.25, then 127 + 191.25 x 128/255 = 223.0; the other
    // channels 128 x 128/255 = 64.25, then 64.25 x 128/255 = 32.25.
    const Rgb red = {223, 32, 32};
    const Rgb green = {32, 223, 32};
    expectColour(pixel(-1.5f, 1 + halfPixel), red);
    expectColour(pixel(-2.5f + halfPixel, 0.5f), green);
    expectColour(pixel(1.5f, 0.5f + halfPixel), red);
    expectColour(pixel(2.5f + halfPixel, 0.25f), green);
    EXPECT_EQ(pixel(-1.5f, 0.5f), (Rgb{128, 128, 128}));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, ModelOctreeOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
