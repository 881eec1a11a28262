#include "model/ModelParserOBJ.h"

#include "core/KelmTestSupport.h"
#include "core/VectorTestSupport.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace Kelm;

namespace
{

std::string objFixture(const std::string& name) { return test::repositoryPath("engine/src/kelm/model/testdata/" + name); }

// The parts of a fixture, read quietly; fails the test when the file is refused.
std::vector<ModelParserOBJ::MeshPart> readParts(ModelParserOBJ& parser)
{
    ::testing::internal::CaptureStdout();
    auto parts = parser.readMeshParts();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(parts.has_value()) << output;
    return parts.value_or(std::vector<ModelParserOBJ::MeshPart>{});
}

std::vector<ModelParserOBJ::MeshPart> readParts(const std::string& name, const Vector& scale = Vector(1, 1, 1))
{
    ModelParserOBJ parser(objFixture(name), scale, mstFLAT);
    return readParts(parser);
}

} // namespace

TEST(ModelParserOBJ, TurnsYUpToZUpThenCentresAndScales)
{
    // (x, y, z) turns to (x, -z, y): (0,0,0), (2,0,0), (0,0,2), centred on (1, 0, 1).
    const auto parts = readParts("triangle.obj");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0].vertices.size(), 3u);
    test::expectNear(parts[0].vertices[0], Vector(-1, 0, -1));
    test::expectNear(parts[0].vertices[1], Vector(1, 0, -1));
    test::expectNear(parts[0].vertices[2], Vector(-1, 0, 1));
    EXPECT_EQ(parts[0].indices, (std::vector<std::uint32_t>{1, 2, 0}));

    // Scale multiplies the centred engine axes: x by 3, z (the file's y) by 0.5.
    const auto scaled = readParts("triangle.obj", Vector(3, 7, 0.5f));
    test::expectNear(scaled[0].vertices[1], Vector(3, 0, -0.5f));
}

TEST(ModelParserOBJ, PolygonsBecomeFansAroundTheirFirstCorner)
{
    const auto parts = readParts("quad.obj");
    ASSERT_EQ(parts.size(), 1u);
    // File triangles (2, 3, 1) and (3, 4, 1); local numbers from 0 in order of first use.
    EXPECT_EQ(parts[0].indices, (std::vector<std::uint32_t>{1, 2, 0, 2, 3, 0}));
}

TEST(ModelParserOBJ, APositionWithASecondTextureCoordinateGetsAVertexOfItsOwn)
{
    const auto parts = readParts("split.obj");
    ASSERT_EQ(parts.size(), 1u);
    const auto& part = parts[0];
    // Positions 1, 2, 3, then position 1 again (texture coordinate 4), then 5.
    ASSERT_EQ(part.vertices.size(), 5u);
    EXPECT_EQ(part.vertices[3], part.vertices[0]);
    EXPECT_EQ(part.indices, (std::vector<std::uint32_t>{1, 2, 0, 2, 4, 3}));
    // u spans 0.5..1.5 and v 0.5..2.5 over the file: (u - 0.5) / 1, (v - 0.5) / 2.
    const std::vector<std::array<float, 4>> expected = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0.5f, 0.5f, 0, 0},
                                                        {0, 1, 0, 0}, {1, 0, 0, 0}};
    EXPECT_EQ(part.texCoords, expected);
    // Every position the mesh uses, keyed by its number - 1.
    using Origin = std::pair<const std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_THAT(part.indexOrigins, ::testing::ElementsAre(Origin{0, {0, 1}}, Origin{1, {0, 2}}, Origin{2, {0, 3}},
                                                          Origin{4, {0, 5}}));
}

TEST(ModelParserOBJ, NormalIndicesAloneNeverSplitAPosition)
{
    const auto parts = readParts("normals.obj");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].vertices.size(), 3u);
    EXPECT_TRUE(parts[0].texCoords.empty());
}

TEST(ModelParserOBJ, MeshesFollowTheByteOrderOfTheirMaterialNames)
{
    const auto parts = readParts("materials.obj");
    // Faces before any usemtl belong to the empty name; "unused" received none.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].materialName, "");
    EXPECT_EQ(parts[1].materialName, "plain");
    EXPECT_EQ(parts[2].materialName, "red");
    // "f 3 4" has two corners: its vertex is used, no triangle comes of it.
    EXPECT_EQ(parts[1].indices.size(), 3u);
    EXPECT_EQ(parts[1].vertices.size(), 3u);
}

TEST(ModelParserOBJ, MaterialsCarryOverAndTheFirstDefinitionWins)
{
    ModelParserOBJ parser(objFixture("materials.obj"), Vector(1, 1, 1), mstFLAT);
    parser.readMaterialLibrary(objFixture("materials.mtl"));
    const auto& materials = parser.getMaterials();
    ASSERT_EQ(materials.size(), 3u);
    const ObjMaterial& red = materials.at("red");
    EXPECT_EQ(red.diffuse, (std::array<float, 3>{1, 0, 0}));
    const ObjMaterial& plain = materials.at("plain");
    EXPECT_EQ(plain.diffuse, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(plain.ambient, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(plain.transmission, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(materials.at("unused").specular, (std::array<float, 3>{1, 1, 1}));
    // A name looked up and never defined gets the default record.
    const ObjMaterial& undefined = parser.getMaterial("nowhere");
    EXPECT_EQ(undefined.diffuse, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(undefined.transmission, (std::array<float, 3>{1, 1, 1}));
}

TEST(ModelParserOBJ, FaceIndicesOutsideTheirListsRefuseTheFile)
{
    for (const char* name : {"index_zero.obj", "index_negative.obj", "index_past_positions.obj",
                             "index_past_texcoords.obj", "no_such_file.obj"})
    {
        ModelParserOBJ parser(objFixture(name), Vector(1, 1, 1), mstFLAT);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(parser.readMeshParts().has_value()) << name;
        EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::HasSubstr(objFixture(name))) << name;
    }
}

TEST(ModelParserOBJ, ATextureCoordinateRangeOfOneValueGivesZero)
{
    const auto parts = readParts("flat_texcoords.obj");
    ASSERT_EQ(parts.size(), 1u);
    // v spans 0.7..0.9: 0, 1, 0.5 (within float rounding); every u is 0.3: 0.
    ASSERT_EQ(parts[0].texCoords.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(parts[0].texCoords[i][0], 0.0f);
    EXPECT_NEAR(parts[0].texCoords[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(parts[0].texCoords[2][1], 0.5f, 1e-6f);
}

TEST(ModelParserOBJ, EachMaterialMakesAMeshWithItsColoursAndTexture)
{
    const struct
    {
        const char* file;
        std::size_t mesh;
        std::array<float, 4> ambient;
        std::array<float, 4> diffuse;
        std::string texture;
    } cases[] = {
        // "plain" inherits red's colours and has "d 0.5": every colour's alpha.
        {"materials.obj", 1, {0.1f, 0.2f, 0.3f, 0.5f}, {1, 0, 0, 0.5f}, ""},
        // An undefined name gets black colours and alpha 1.
        {"materials.obj", 0, {0, 0, 0, 1}, {0, 0, 0, 1}, ""},
        // A diffuse map makes the diffuse colour white and replaces the first texture.
        {"textured.obj", 0, {0, 0, 0, 1}, {1, 1, 1, 1}, "present.bmp"},
    };
    for (const auto& c : cases)
    {
        ModelParserOBJ parser(objFixture(c.file), Vector(1, 1, 1), mstAUTO);
        ::testing::internal::CaptureStdout();
        const std::unique_ptr<ModelDataShared> data(parser.parse());
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(data, nullptr) << output;
        const ModelMesh& mesh = *data->getMeshes().at(c.mesh);
        const std::unique_ptr<ModelMeshDataShared> meshData(mesh.getMeshDataShared());
        ModelMeshSkin& skin = const_cast<ModelMesh&>(mesh).getSkin();
        const auto rgba = [](const kelmColor4f& k) { return std::array<float, 4>{k.r, k.g, k.b, k.a}; };
        EXPECT_EQ(rgba(skin.getAmbient()), c.ambient) << c.file << c.mesh;
        EXPECT_EQ(rgba(skin.getDiffuse()), c.diffuse) << c.file << c.mesh;
        EXPECT_FALSE(skin.isUsingColorAsMaterial());
        EXPECT_EQ(skin.getMeshShadingType(), mstSMOOTH);
        EXPECT_EQ(meshData->getGenerator()->texCoordSets.size(), c.texture.empty() ? 0u : 1u);
        if (!c.texture.empty())
        {
            EXPECT_EQ(skin.getTextures().at(0).getFileName(), objFixture(c.texture));
        }
        for (std::size_t other = 0; other < data->getMeshes().size(); ++other)
            if (other != c.mesh)
                delete data->getMeshes()[other]->getMeshDataShared();
    }
}

// A file read in pieces must give what it holds however its lines fall: a strip of quads with
// texture coordinates and a normal, Windows line ends, a comment line longer than a megabyte in
// the middle of the positions and no line end after the last face. Position (i, j) of the file is
// at (i, j, 0); turned to (i, 0, j) (within float precision) and centred on (n / 2, 0, 0.5).
TEST(ModelParserOBJ, LinesOfABigFileAreWholeWhateverTheirLengthAndEnds)
{
    constexpr int n = 6000; // quads
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("obj_strip_" + std::to_string(getpid()) + ".obj");
    {
        std::ofstream out(path, std::ios::binary);
        out << "# strip of quads\r\no strip\r\n";
        for (int i = 0; i <= n; ++i)
        {
            out << "v " << i << " 0 0\r\nv " << i << " 1 0\r\n";
            if (i == n / 2)
                out << "# " << std::string(1050000, 'x') << "\r\n";
        }
        for (int i = 0; i <= n; ++i)
            out << "vt " << i << " 0\r\nvt " << i << " 1\r\n";
        out << "vn 0 0 1\r\ns 1\r\n";
        for (int i = 0; i < n; ++i)
        {
            // Positions and texture coordinates of (i, 0), (i + 1, 0), (i + 1, 1), (i, 1).
            const int corners[] = {2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2};
            out << "f";
            for (const int c : corners)
                out << ' ' << c << '/' << c << "/1";
            out << (i + 1 < n ? "\r\n" : "");
        }
    }
    ModelParserOBJ parser(path.string(), Vector(1, 1, 1), mstFLAT);
    const auto parts = readParts(parser);
    std::filesystem::remove(path);
    ASSERT_EQ(parts.size(), 1u);
    const auto& part = parts[0];
    ASSERT_EQ(part.vertices.size(), std::size_t(2 * (n + 1)));
    ASSERT_EQ(part.indices.size(), std::size_t(6 * n));
    // The fan of quad i: corners 1, 2, 0 and 2, 3, 0 of (i, 0), (i + 1, 0), (i + 1, 1), (i, 1).
    int misplaced = 0;
    for (int i = 0; i < n; ++i)
    {
        const float x = static_cast<float>(i) - 0.5f * n;
        const Vector corners[] = {{x, 0, -0.5f}, {x + 1, 0, -0.5f}, {x + 1, 0, 0.5f}, {x, 0, 0.5f}};
        const int fan[] = {1, 2, 0, 2, 3, 0};
        for (int k = 0; k < 6; ++k)
            misplaced += (part.vertices.at(part.indices[6 * i + k]) - corners[fan[k]]).magnitude() > 1e-4f;
    }
    EXPECT_EQ(misplaced, 0);
}
