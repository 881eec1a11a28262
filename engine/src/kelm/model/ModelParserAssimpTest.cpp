/*
 * Tests ModelParserAssimp by importing OBJ fixtures, or files written into a scratch directory,
 * and checking the generator's vertices and indices, the interleaved render data, the skin and the
 * printed messages. import() runs the parser with stdout captured and keeps the returned model and
 * each mesh's shared data alive for the test. renderData() builds the VBO render data in client
 * memory on first use, so most tests need no GL context. Only the texture tests start a small GL
 * rendering, because they need the texture manager and its default texture.
 */
#include "model/ModelParserAssimp.h"

#include "core/KelmGLTestSupport.h"
#include "core/ScratchDirectory.h"
#include "core/VectorTestSupport.h"
#include "gl/ManagerTex.h"
#include "model/ManagerModelMultiplicity.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelParserAssimpImpl.h"

#include <assimp/postprocess.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace Kelm;

namespace
{

// Fixture files are found relative to the repository root, so the tests do not depend on the
// working directory.
std::string fixture(const std::string& name) { return test::repositoryPath("engine/src/kelm/model/testdata/" + name); }

// One imported file with the mesh data that only a master owns, and the printed lines.
struct Imported
{
    std::unique_ptr<ModelDataShared> data;
    // Filled only when parse returns a model; each entry is released together with the import.
    std::vector<std::unique_ptr<ModelMeshDataShared>> meshData;
    std::string output;

    // at() throws on a bad index, so a missing mesh fails the test instead of reading past the
    // list.
    ModelMesh& mesh(std::size_t i = 0) const { return *data->getMeshes().at(i); }
    // The ready-made render data, kept in client memory where there is no context to send it to.
    const ModelMeshRenderData& renderData(std::size_t i = 0) const
    {
        ModelMeshDataShared& shared = *mesh(i).getMeshDataShared();
        const ModelMeshSkin& skin = mesh(i).getSkin();
        // Builds only when no render data exists yet for the skin's shading and primitive type, so
        // repeated calls reuse the first build; the built pointer is read back on the next line.
        if (!shared.hasRenderData(skin.getMeshShadingType(), skin.getGLPrimType()))
            (void)shared.buildRenderData(skin.getMeshShadingType(), skin.getGLPrimType(), MESH_RENDER_TYPE::mrtVBO);
        return *shared.getModelMeshRenderData(skin.getMeshShadingType(), skin.getGLPrimType());
    }
};

// Defaults are smooth shading and unit scale, which is what most tests import with.
Imported import(const std::string& path, MESH_SHADING_TYPE shading = mstSMOOTH, const Vector& scale = Vector(1, 1, 1))
{
    Imported imported;
    ModelParserAssimp parser(path, scale, shading);
    ::testing::internal::CaptureStdout();
    imported.data.reset(parser.parse());
    imported.output = ::testing::internal::GetCapturedStdout();
    // On a failed import data is null and meshData stays empty.
    if (imported.data != nullptr)
        for (ModelMesh* mesh : imported.data->getMeshes())
            imported.meshData.emplace_back(mesh->getMeshDataShared());
    return imported;
}

// Reads three floats at a byte offset inside one interleaved vertex, e.g. vertex 1, offset 24 with
// stride 36 reads bytes 60 to 71; memcpy avoids an unaligned float read.
Vector vectorAt(const ModelMeshRenderData& data, std::size_t vertex, std::size_t offset)
{
    float xyz[3];
    std::memcpy(xyz, data.VAVtx.data() + vertex * static_cast<std::size_t>(data.vtxStride) + offset, sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

} // namespace

TEST(ModelParserAssimp, CentresScalesAndTurnsYUpToZUp)
{
    // File triangle (0,0,0), (2,0,0), (0,2,0) around the centre (1,1,0); (x, y, z) becomes
    // (x sx, -z sy, y sz).
    const Imported imported = import(fixture("triangle.obj"), mstSMOOTH, Vector(2, 3, 5));
    ASSERT_NE(imported.data, nullptr) << imported.output;
    ASSERT_EQ(imported.data->getMeshes().size(), 1u);
    const ModelMeshRenderDataGenerator& g = *imported.mesh().getMeshDataShared()->getGenerator();
    ASSERT_EQ(g.vertices.size(), 3u);
    // Centred on (1,1,0) the corners are (-1,-1,0), (1,-1,0), (-1,1,0); with scale (2,3,5) they
    // give (-2,0,-5), (2,0,-5), (-2,0,5).
    test::expectNear(g.vertices[0], Vector(-2, 0, -5));
    test::expectNear(g.vertices[1], Vector(2, 0, -5));
    test::expectNear(g.vertices[2], Vector(-2, 0, 5));
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2}));

    const ModelMeshRenderData& data = imported.renderData();
    // Byte layout of one vertex: u, v at 0 (8 bytes), colour at 8 (4 bytes), normal at 12 and
    // position at 24 (12 bytes each), 36 in all.
    EXPECT_EQ(data.vtxStride, 36);
    EXPECT_EQ(data.vertsOffset, 24u);
    EXPECT_EQ(data.normalsOffset, 12u);
    EXPECT_EQ(data.colorsOffset, 8u);
    EXPECT_EQ(data.texCoordsOffset, (std::vector<GLuint>{0}));
    EXPECT_EQ(data.numColorChannels, static_cast<GLenum>(GL_RGBA));
    // The triangle file has no vertex colours, so the colour bytes are not used as an array.
    EXPECT_FALSE(data.IsUsingColorsArray);
    EXPECT_EQ(data.vtxSize, 3);
    // The file's +z normal turns to -y and is not scaled.
    for (std::size_t v = 0; v < 3; ++v)
        test::expectNear(vectorAt(data, v, 12), Vector(0, -1, 0));
    EXPECT_EQ(imported.mesh().getSkin().getMeshShadingType(), mstSMOOTH);
}

TEST(ModelParserAssimp, IndexWidthFollowsTheIndexCount)
{
    Kelm::testing::ScratchDirectory dir("assimp");
    const struct
    {
        std::size_t indices;
        GLenum type;
    } cases[] = {{255, GL_UNSIGNED_BYTE}, {258, GL_UNSIGNED_SHORT}, {65535, GL_UNSIGNED_SHORT}, {65538, GL_UNSIGNED_INT}};
    for (const auto& c : cases)
    {
        // Separate triangles: Assimp gives every corner a vertex of its own.
        const std::string path = dir.path("strip" + std::to_string(c.indices) + ".obj");
        {
            // Scoped so the stream is closed and flushed before the parser opens the file.
            std::ofstream obj(path);
            // Each pass writes three new vertices and one face that names them relatively, so 258
            // indices come from 86 triangles.
            for (std::size_t t = 0; t < c.indices / 3; ++t)
                obj << "v " << t << " 0 0\nv " << t << " 1 0\nv " << t + 1 << " 0 0\nf -3 -2 -1\n";
        }
        const Imported imported = import(path);
        ASSERT_NE(imported.data, nullptr) << imported.output;
        const ModelMeshRenderData& data = imported.renderData();
        EXPECT_EQ(data.idxSize, static_cast<int>(c.indices));
        EXPECT_EQ(data.idxMemType, c.type) << c.indices;
        // The last index equals the highest vertex number, so this checks that the chosen width
        // holds it.
        EXPECT_EQ(data.getIndex(c.indices - 1), c.indices - 1) << c.indices;
        EXPECT_EQ(imported.mesh().getMeshDataShared()->getGenerator()->indices.back(), c.indices - 1);
    }
}

TEST(ModelParserAssimp, ShadingChoosesSmoothFlatOrNoNormals)
{
    // The fold's faces have the file normals +y and +x, turned to +z and +x; the two corners on the
    // fold average them when smooth.
    const float half = std::sqrt(0.5f);
    const struct
    {
        MESH_SHADING_TYPE shading;
        Vector onFold;
    } cases[] = {{mstSMOOTH, {half, 0, half}}, {mstAUTO, {half, 0, half}}, {mstFLAT, {0, 0, 0}}, {mstNONE, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        const Imported imported = import(fixture("folded.obj"), c.shading);
        ASSERT_NE(imported.data, nullptr) << imported.output;
        EXPECT_EQ(imported.mesh().getSkin().getMeshShadingType(), c.shading);
        const ModelMeshRenderData& data = imported.renderData();
        ASSERT_EQ(data.vtxSize, 6);
        int faceNormals = 0;
        int foldCorners = 0;
        for (std::size_t v = 0; v < 6; ++v)
        {
            const Vector p = vectorAt(data, v, 24);
            const Vector n = vectorAt(data, v, 12);
            if (c.shading == mstNONE)
            {
                EXPECT_EQ(n, Vector(0, 0, 0)) << v;
                continue;
            }
            // After centring, the fold lies where x and z are both -0.5; each of its two positions
            // has a corner in both triangles, giving four fold corners.
            const bool onFold = std::fabs(p.x + 0.5f) < 1e-5f && std::fabs(p.z + 0.5f) < 1e-5f;
            foldCorners += onFold;
            if (onFold && c.shading != mstFLAT)
                test::expectNear(n, c.onFold);
            else
                faceNormals += (n - Vector(0, 0, 1)).magnitude() < 1e-5f || (n - Vector(1, 0, 0)).magnitude() < 1e-5f;
        }
        // Flat shading keeps every face normal, including on the fold; smooth and auto leave only
        // the two corners off the fold with face normals.
        if (c.shading == mstFLAT)
            EXPECT_EQ(faceNormals, 6);
        else if (c.shading != mstNONE)
        {
            EXPECT_EQ(foldCorners, 4);
            EXPECT_EQ(faceNormals, 2);
        }
    }
}

TEST(ModelParserAssimp, VertexColoursBecomeBytes)
{
    const Imported imported = import(fixture("coloured_triangle.obj"));
    ASSERT_NE(imported.data, nullptr) << imported.output;
    const ModelMeshRenderData& data = imported.renderData();
    ASSERT_TRUE(data.IsUsingColorsArray);
    // 0.5 x 255 truncates to 127.
    std::array<std::uint8_t, 4> second{};
    // The second vertex starts at byte 36, and its colour bytes sit 8 bytes further on.
    std::memcpy(second.data(), data.VAVtx.data() + 36 + 8, 4);
    EXPECT_EQ(second, (std::array<std::uint8_t, 4>{0, 127, 0, 255}));
    EXPECT_EQ(imported.mesh().getMeshDataShared()->getGenerator()->colors.size(), 3u);
}

TEST(ModelParserAssimp, UnreadableFilesGiveNothing)
{
    // Both a missing file and a file Assimp cannot read must print the same error and give no
    // model.
    for (const std::string& path : {fixture("no_such.obj"), test::engineDataPath() + "models/cube4x4x4redShinyPlastic_pp.wrl"})
    {
        const Imported imported = import(path);
        EXPECT_EQ(imported.data, nullptr);
        EXPECT_THAT(imported.output, ::testing::HasSubstr("ASSIMP Parse ERROR: "));
        EXPECT_THAT(imported.output, ::testing::HasSubstr("Could not load " + path + "\nReturning nullptr instead of a "
                                                          "valid ModelDataShared, the asset will not be loaded...\n"));
    }
}

TEST(ModelParserAssimp, PostProcessingStepsFollowTheShading)
{
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstSMOOTH), 0xA949u);
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstAUTO), 0xA949u);
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstFLAT), 0xA929u);
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstNONE), 0xA919u);
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstNOTINITIALIZED), 0u);
    // Identical vertices are not joined, so every corner keeps a vertex of its own, which the
    // index-width cases count on.
    EXPECT_EQ(ModelParserAssimpImpl::postProcessFlags(mstSMOOTH) & aiProcess_JoinIdenticalVertices, 0u);
}

// Textures need the texture manager of a running engine for the default texture.
class AssimpTextures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests are skipped rather than failed without a display.
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>("2.1", 32, 32);
        ASSERT_TRUE(rendering->ok());
    }
    std::unique_ptr<test::GLTestRendering> rendering;
};

TEST_F(AssimpTextures, TexturesAreTakenFromBesideTheModel)
{
    const Imported imported = import(fixture("textured.obj"));
    ASSERT_NE(imported.data, nullptr) << imported.output;
    const std::vector<Tex>& textures = imported.mesh().getSkin().getTextures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].getFileName(), fixture("present.bmp"));
    // Colours keep an alpha of 1.
    EXPECT_EQ(imported.mesh().getSkin().getDiffuse().b, 0.6f);
    EXPECT_EQ(imported.mesh().getSkin().getDiffuse().a, 1.0f);
    // Texture coordinates bring tangents, announced once per mesh with the model's file.
    EXPECT_THAT(imported.output, ::testing::HasSubstr("Mesh " + fixture("textured.obj") +
                                                      " has tangents, but not using them yet...\n"));

    // A model path without a directory looks in the working directory.
    const auto previous = std::filesystem::current_path();
    // The working directory is restored before any ASSERT, since an early return would otherwise
    // leave it changed for later tests.
    std::filesystem::current_path(fixture(""));
    const Imported here = import("textured.obj");
    std::filesystem::current_path(previous);
    ASSERT_NE(here.data, nullptr) << here.output;
    // A bare model path gives the texture the prefix "./".
    EXPECT_EQ(here.mesh().getSkin().getTextures().at(0).getFileName(), "./present.bmp");
}

TEST_F(AssimpTextures, AMissingTextureWarnsAndTakesTheDefaultTexture)
{
    const Imported imported = import(fixture("missing_texture.obj"));
    ASSERT_NE(imported.data, nullptr) << imported.output;
    const std::vector<Tex>& textures = imported.mesh().getSkin().getTextures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].getTexDataShared(), ManagerTex::getDefaultTexture().getTexDataShared());
    // Guards the equality above: two null pointers would also compare equal.
    EXPECT_NE(textures[0].getTexDataShared(), nullptr);
    EXPECT_THAT(imported.output, ::testing::HasSubstr(" Failed to load texture:\n   " + fixture("no_such_image.png") +
                                                      "\n   from ASSIMP parser... Make sure file exists and\n   path is "
                                                      "correct.\n   Using DEFAULT TEX instead - it will look ugly!\n\n"));
}
