#include "model/MeshSplitter.h"

#include "core/KelmTestSupport.h"
#include "model/MeshSplitterFilterGridXYPoints.h"
#include "model/MeshSplitterFilterOctet.h"
#include "model/MeshSplitterTestSupport.h"
#include "model/ModelDataShared.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{
namespace
{

using Corners = std::vector<Vector>;

// Triangle B wholly in octant 0 of the middle (0, 0, 0) of all six vertices, triangle A wholly in
// octant 7; A is listed first.
const Corners triangleB = {{-1, -1, -1}, {-2, -1, -1}, {-1, -2, -2}};
const Corners triangleA = {{1, 1, 1}, {2, 1, 1}, {1, 2, 2}};
const std::vector<std::uint32_t> aThenB = {3, 4, 5, 0, 1, 2};

Corners bThenA()
{
    Corners all = triangleB;
    all.insert(all.end(), triangleA.begin(), triangleA.end());
    return all;
}

// A triangle across the plane x = 0, its corners in octants 3 and 7 of the middle (0, 0.5, 0.5) that
// the two unused vertices after it set.
const Corners straddling = {{-1, 1, 1}, {1, 1, 1}, {0, 2, 2}, {-2, -2, -2}, {2, 3, 3}};

TEST(MeshSplitter, DepthZeroGivesACopyOverTheSameMeshData)
{
    const test::MeshToSplit mesh(bThenA(), aThenB);
    MeshSplitter splitter;
    MeshSplitterFilterOctet filter;
    const std::vector<ModelMesh*> copies = splitter.splitModelMesh(*mesh.mesh, filter, 0);
    ASSERT_EQ(copies.size(), 1u);
    const std::unique_ptr<ModelMesh> copy(copies[0]);
    EXPECT_NE(copy.get(), mesh.mesh.get());
    EXPECT_EQ(copy->getMeshDataShared(), mesh.data.get());
}

TEST(MeshSplitter, DepthOneMakesAMeshPerNonEmptyOctantInOctantOrder)
{
    test::MeshToSplit mesh(bThenA(), aThenB);
    ModelMeshRenderDataGenerator& source = mesh.generator();
    // Colours for the first four vertices only; one texture set of four components.
    source.colors = {{10, 0, 0, 1}, {11, 0, 0, 1}, {12, 0, 0, 1}, {13, 0, 0, 1}};
    source.numColorChannels = GL_RGBA;
    ModelMeshRenderDataGenerator::TexCoordSet set;
    for (int v = 0; v < 6; ++v)
        set.coords.push_back({0.1f * static_cast<float>(v), 1, 7, 7});
    source.texCoordSets.push_back(set);
    mesh.mesh->addSkin(ModelMeshSkin());
    mesh.mesh->useNextSkin();
    mesh.mesh->getSkin().setName("current");

    MeshSplitter splitter;
    MeshSplitterFilterOctet filter;
    const test::SplitPieces pieces(splitter.splitModelMesh(*mesh.mesh, filter, 1));
    ASSERT_EQ(pieces.size(), 2u);
    // Octant 0 (B) before octant 7 (A), whatever the triangles' order.
    const std::array<Corners, 2> expected = {triangleB, triangleA};
    for (std::size_t p = 0; p < 2; ++p)
    {
        const ModelMeshRenderDataGenerator& g = pieces.generator(p);
        EXPECT_EQ(g.vertices, expected[p]) << p;
        EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2})) << p;
        EXPECT_EQ(g.numColorChannels, static_cast<GLenum>(GL_RGB));
        EXPECT_EQ(g.glPrimType, static_cast<GLenum>(GL_TRIANGLES));
        ASSERT_EQ(g.texCoordSets.size(), 1u);
        EXPECT_EQ(pieces.meshes[p]->getSkin().getName(), "current");
        EXPECT_NE(pieces.data[p].get(), mesh.data.get());
    }
    // B had colours for all three corners, A for its first only (vertex 3).
    EXPECT_EQ(pieces.generator(0).colors.size(), 3u);
    EXPECT_EQ(pieces.generator(1).colors, (std::vector<std::array<std::uint8_t, 4>>{{13, 0, 0, 1}}));
    // (u, v) of vertices 3, 4, 5, with zero third and fourth components.
    const std::vector<std::array<float, 4>> aCoords = {{0.3f, 1, 0, 0}, {0.4f, 1, 0, 0}, {0.5f, 1, 0, 0}};
    EXPECT_EQ(pieces.generator(1).texCoordSets[0].coords, aCoords);
    // The input is untouched.
    EXPECT_EQ(mesh.generator().indices, aThenB);

    // The six empty octants make no mesh and are named.
    const auto bins = filter.partition(*mesh.mesh);
    std::vector<std::size_t> empty;
    EXPECT_EQ(splitter.buildSubMeshes(*mesh.mesh, bins, MeshSplitter::numberLocally(bins), &empty).size(), 2u);
    EXPECT_EQ(empty, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
}

TEST(MeshSplitter, ATriangleAcrossACentrePlaneGoesIntoEachPieceWithItsOwnVertices)
{
    const test::MeshToSplit mesh(straddling, {0, 1, 2});
    MeshSplitter splitter;
    MeshSplitterFilterOctet filter;
    const test::SplitPieces pieces(splitter.splitModelMesh(*mesh.mesh, filter, 1));
    ASSERT_EQ(pieces.size(), 2u);
    const Corners triangle(straddling.begin(), straddling.begin() + 3);
    for (std::size_t p = 0; p < 2; ++p)
    {
        EXPECT_EQ(pieces.generator(p).vertices, triangle);
        EXPECT_EQ(pieces.generator(p).indices, (std::vector<std::uint32_t>{0, 1, 2}));
    }
    EXPECT_NE(&pieces.generator(0).vertices, &pieces.generator(1).vertices);
}

TEST(MeshSplitter, DepthTwoSplitsEachPieceAboutItsOwnMiddle)
{
    const test::MeshToSplit mesh(bThenA(), aThenB);
    MeshSplitter splitter;
    MeshSplitterFilterOctet filter;
    const test::SplitPieces pieces(splitter.splitModelMesh(*mesh.mesh, filter, 2));
    // About its own middle (-1.5, -1.5, -1.5) B's corners lie in octants 7, 3 and 4, and about
    // (1.5, 1.5, 1.5) A's in 0, 4 and 3: three pieces each, every one the whole triangle. About the
    // first middle (0, 0, 0) each would have stayed whole.
    ASSERT_EQ(pieces.size(), 6u);
    for (std::size_t p = 0; p < 6; ++p)
        EXPECT_EQ(pieces.generator(p).vertices, p < 3 ? triangleB : triangleA) << p;
    EXPECT_EQ(filter.center, Vector(1.5f, 1.5f, 1.5f));
}

TEST(MeshSplitter, ASplitThatYieldsOnePieceHandsOverExactlyItsOwnMeshData)
{
    // Points whose grid cells hold one point each: every level merges into one bin.
    const test::MeshToSplit mesh({{0, 0, 0}, {4, 0, 1}, {0, 2, 1}, {4, 2, 0}}, {0, 1, 2, 3}, GL_POINTS);
    MeshSplitter splitter;
    MeshSplitterFilterGridXYPoints filter;
    for (const int depth : {1, 2, 3})
    {
        std::vector<ModelMesh*> result;
        const std::string output = test::captured([&] { result = splitter.splitModelMesh(*mesh.mesh, filter, depth); });
        // Deleting the piece with its data must neither free the input's nor leak a level's.
        const test::SplitPieces pieces(result);
        ASSERT_EQ(pieces.size(), 1u) << depth;
        EXPECT_NE(pieces.data[0].get(), mesh.data.get());
        EXPECT_EQ(pieces.generator(0).vertices.size(), 4u);
        std::size_t merges = 0;
        for (auto at = output.find("Merging!\n"); at != std::string::npos; at = output.find("Merging!\n", at + 1))
            ++merges;
        EXPECT_EQ(merges, static_cast<std::size_t>(depth));
    }
}

TEST(MeshSplitter, SplittingAModelReplacesItsMeshesAndMapsEveryVertexToItsPiece)
{
    test::MeshToSplit first(bThenA(), aThenB);
    test::MeshToSplit second(straddling, {0, 1, 2});
    test::MeshToSplit lines({{0, 0, 0}, {1, 1, 1}}, {0, 1}, GL_LINES);
    // The model data takes the meshes and, after the split, deletes their mesh data itself.
    ModelDataShared data(std::vector<ModelMesh*>{first.mesh.release(), second.mesh.release(), lines.mesh.release()});
    (void)first.data.release();
    (void)second.data.release();
    (void)lines.data.release();
    MeshSplitter splitter;

    splitter.splitModel(data, false);
    EXPECT_EQ(data.getMeshes().size(), 3u);

    const std::string output = test::captured([&] { splitter.splitModel(data, true); });
    // B, A, then the straddling triangle twice; the line mesh is gone.
    ASSERT_EQ(data.getMeshes().size(), 4u);
    EXPECT_EQ(data.getMeshes()[1]->getMeshDataShared()->getGenerator()->vertices, triangleA);

    using Pair = MeshSplitter::IndexPair;
    const auto& map = data.getSplitIndexBimap();
    const std::map<Pair, Pair> leftToRight = {
        {{0, 0}, {0, 0}}, {{0, 1}, {0, 1}}, {{0, 2}, {0, 2}}, {{0, 3}, {1, 0}}, {{0, 4}, {1, 1}},
        {{0, 5}, {1, 2}}, {{1, 0}, {2, 0}}, {{1, 1}, {2, 1}}, {{1, 2}, {2, 2}},
    };
    EXPECT_EQ(map.leftToRight, leftToRight);
    std::map<Pair, Pair> rightToLeft;
    for (const auto& [left, right] : leftToRight)
        rightToLeft[right] = left;
    EXPECT_EQ(map.rightToLeft, rightToLeft);
    // The straddling triangle's three vertices again in the fourth piece: refused, once each.
    // (Skins made for the pieces may warn too, depending on the GL state earlier tests left.)
    const std::string refusal = "Failed to insert into bimap...\n   Left key already exists...\n";
    std::string refusals;
    for (auto at = output.find("Failed"); at != std::string::npos; at = output.find("Failed", at + 1))
        refusals += output.substr(at, refusal.size());
    EXPECT_EQ(refusals, refusal + refusal + refusal);

    // A second split follows the originals: A's first vertex, about A's own middle, lands in
    // octant 0, 3 and 4 pieces, numbered 3, 4 and 5 after B's three; the last one keeps it.
    (void)test::captured([&] { splitter.splitModel(data, true); });
    // The split deleted the first pieces' mesh data; the last pieces' goes with the test.
    std::vector<std::unique_ptr<ModelMeshDataShared>> pieceData;
    for (ModelMesh* piece : data.getMeshes())
        pieceData.emplace_back(piece->getMeshDataShared());
    EXPECT_EQ(map.leftToRight.at({0, 3}), (Pair{5, 0}));
    EXPECT_EQ(map.rightToLeft.at({5, 0}), (Pair{0, 3}));
    EXPECT_EQ(map.rightToLeft.count({3, 0}), 0u);
}

} // namespace
} // namespace Kelm
