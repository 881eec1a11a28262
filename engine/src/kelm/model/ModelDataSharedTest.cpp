/*
 * Checks four things: the composite lists put every mesh in one indexing space, data without
 * meshes stays empty, an instance gets its own meshes and skins over the master's mesh data, and
 * each tangent population appends again. meshOf builds each mesh, and MasterData owns the mesh
 * data that neither ModelDataShared nor ModelMesh deletes.
 */
#include "model/ModelDataShared.h"

#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Kelm;

namespace
{

// A mesh whose generator holds the positions and indices, as the readers build them.
ModelMesh* meshOf(const std::vector<Vector>& vertices, const std::vector<std::uint32_t>& indices)
{
    auto* generator = new ModelMeshRenderDataGenerator();
    generator->vertices = vertices;
    generator->indices = indices;
    // The mesh data takes the generator, and MasterData must collect this mesh data for it to be
    // freed.
    return new ModelMesh(ModelMeshSkin(), new ModelMeshDataShared(generator));
}

// Owns the shared mesh data, which neither the data nor its meshes delete.
struct MasterData
{
    // The vector is moved so the data takes the meshes; the mesh data pointers are then read back
    // through the data.
    explicit MasterData(std::vector<ModelMesh*> meshes) : data(std::make_unique<ModelDataShared>(std::move(meshes)))
    {
        for (ModelMesh* mesh : data->getMeshes())
            meshData.emplace_back(mesh->getMeshDataShared());
    }
    std::unique_ptr<ModelDataShared> data;
    // Declared after data, so it is destroyed first: the mesh data goes before the meshes, the
    // same order deleteOwned uses.
    std::vector<std::unique_ptr<ModelMeshDataShared>> meshData;
};

using IndexEntry = std::pair<const std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>;

} // namespace

TEST(ModelDataShared, CompositeListsJoinTheMeshesInOneIndexingSpace)
{
    // Mesh 0 has three vertices, so mesh 1's base is 3 and its indices 0, 1, 2, 0, 2, 3 become 3,
    // 4, 5, 3, 5, 6.
    MasterData master({meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}),
                       meshOf({{0, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0, 3, 5}}, {0, 1, 2, 0, 2, 3})});
    const ModelDataShared& data = *master.data;
    // The second mesh's indices are raised by the three vertices before it.
    EXPECT_EQ(data.getCompositeIndexList(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
    EXPECT_EQ(data.getCompositeVertexList().size(), 7u);
    EXPECT_EQ(data.getCompositeVertexList()[6], Vector(0, 3, 5));
    // Each composite index appears once and in order, mapped to its mesh and that mesh's own
    // index; the repeated 3 and 5 add no entries.
    EXPECT_THAT(data.getCompositeIndexToMesh(),
                ::testing::ElementsAre(IndexEntry{0, {0, 0}}, IndexEntry{1, {0, 1}}, IndexEntry{2, {0, 2}},
                                       IndexEntry{3, {1, 0}}, IndexEntry{4, {1, 1}}, IndexEntry{5, {1, 2}},
                                       IndexEntry{6, {1, 3}}));
    // The box grows over each mesh's box: (0, 0, 0) to (2, 3, 5).
    EXPECT_EQ(data.getBoundingBox().getMin(), Vector(0, 0, 0));
    EXPECT_EQ(data.getBoundingBox().getMax(), Vector(2, 3, 5));
}

TEST(ModelDataShared, DataWithoutMeshesIsEmpty)
{
    // With no meshes, buildComposites has nothing to join.
    const ModelDataShared data(std::vector<ModelMesh*>{});
    EXPECT_TRUE(data.getCompositeIndexList().empty());
    EXPECT_TRUE(data.getCompositeVertexList().empty());
    EXPECT_TRUE(data.getCompositeIndexToMesh().empty());
    // Still the empty box: minimum at the largest float, maximum at the most negative one.
    EXPECT_EQ(data.getBoundingBox().getMin().x, std::numeric_limits<float>::max());
    EXPECT_EQ(data.getBoundingBox().getMax().x, -std::numeric_limits<float>::max());
}

TEST(ModelDataShared, AnInstanceHasItsOwnMeshesAndSkinsOverTheMastersMeshData)
{
    MasterData master({meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})});
    master.data->setModelDataSharedID(ModelDataSharedID("m/a.obj", Vector(1, 1, 1)));
    // Copies keep the master's composites instead of rebuilding them, which the last check of this
    // group compares.
    const ModelDataShared first(*master.data);
    ModelDataShared second(*master.data);
    ASSERT_EQ(second.getMeshes().size(), 1u);
    EXPECT_NE(second.getMeshes()[0], master.data->getMeshes()[0]);
    // The copied mesh is a new object, but it points at the same mesh data.
    EXPECT_EQ(second.getMeshes()[0]->getMeshDataShared(), master.data->getMeshes()[0]->getMeshDataShared());
    EXPECT_EQ(second.getModelDataSharedID().getPath(), "m/a.obj");
    EXPECT_EQ(second.getCompositeIndexList(), master.data->getCompositeIndexList());

    // Changing the second instance's skin leaves green at 1 for the first instance and the master,
    // so each copy has its own skin.
    second.getMeshes()[0]->getSkin().setColor(1, 0, 0, 1);
    EXPECT_EQ(second.getMeshes()[0]->getSkin().getColor().g, 0.0f);
    EXPECT_EQ(first.getMeshes()[0]->getSkin().getColor().g, 1.0f);
    EXPECT_EQ(master.data->getMeshes()[0]->getSkin().getColor().g, 1.0f);
}

TEST(ModelDataShared, EachTangentPopulationAppendsTheTangentsAgain)
{
    MasterData master({meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})});
    ModelMeshRenderDataGenerator& generator = *master.data->getMeshes()[0]->getMeshDataShared()->getGenerator();
    generator.setVec3Attribute("tangent", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // The bitangent is not named tangent, so its nines never reach the list.
    generator.setVec3Attribute("bitangent", {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    ::testing::internal::CaptureStdout();
    master.data->onAllContainedMeshesHaveBeenSentServerSide();
    // Each call appends the three tangents again, so the second print reports all six.
    master.data->onAllContainedMeshesHaveBeenSentServerSide();
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr("ModelDataShared::onAllContainedMeshesHaveBeenSentServerSide()... Populated 6 "
                                     "tangents...\n"));
    const auto& tangents = master.data->getCompositeTangentList();
    ASSERT_EQ(tangents.size(), 6u);
    // Index 1 comes from the first pass and index 5 is the last of the second, both in the
    // generator's order.
    EXPECT_EQ(tangents[1], Vector(0, 1, 0));
    EXPECT_EQ(tangents[5], Vector(0, 0, 1));
}
