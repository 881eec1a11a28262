/*
 * Writes VRML files into a scratch directory, parses them with ModelParserVRML and checks the mesh
 * data that results. The parse helper captures everything printed to stdout during the parse. When
 * a mesh was made, it also takes ownership of the first mesh's shared data, so generator() can
 * read the index, vertex and texture coordinate lists. The tests then look at the skin's shading
 * and textures, at companion maps found beside the main texture, and at files that give no model,
 * whose printed reason is matched.
 */
#include "model/ModelParserVRML.h"

#include "core/KelmGLTestSupport.h"
#include "core/ScratchDirectory.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace Kelm;

namespace
{

// Five points around point 0, whose four corners take the texture points A, B, A, C; every other
// point keeps one texture point, and point 5 is used by no face.
const char* const fan = R"(Texture2 {
        filename ./fan.bmp
}
Coordinate3 {
        point [
                0 0 0,
                1 0 0,
                0 1 0,
                -1 0 0,
                0 -1 0,
                7 7 7,
        ]
}
TextureCoordinate2 {
        point [
                0 0,
                0.5 0.5,
                0.25 0.25,
                1 0,
                0.25 0.25,
                0.75 0.75,
                0 0,
                0.75 0.75,
                0.1 0.9,
                0 1,
                0.1 0.9,
                0.5 0.5,
        ]
}
IndexedFaceSet {
        coordIndex [
                0, 1, 2, -1,
                0, 2, 3, -1,
                0, 3, 4, -1,
                0, 4, 1, -1,
        ]
        textureCoordIndex [
                0, 1, 2, -1,
        ]
}
)";

// A single-line-layout shape whose texture is named as written.
std::string singleLineShape(const std::string& texture)
{
    // The name is quoted, so the parser keeps it as written and callers pass a full path into the
    // scratch directory. The shape has three points, three texture points and one triangle.
    return "Texture2 {\nfilename \"" + texture +
           "\"\n}\nCoordinate3 { point [\n0 0 0,\n1 0 0,\n0 1 0 ] }\nTextureCoordinate2 { point [\n0 0,\n1 0,\n0 1 ] "
           "}\nIndexedFaceSet { coordIndex [\n0, 1, 2, -1 ] }\ntextureCoordIndex [\n0, 1, 2, -1 ] }\n";
}

// The stream is a temporary, so the file is closed and complete when the statement ends, before
// any parse reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An image the texture loader accepts, under any name.
void writeImage(const std::string& path)
{
    // overwrite_existing lets a loop write the same name again, as the companion-map cases do.
    std::filesystem::copy_file(test::engineDataPath() + "models/cube4x4x4redShinyPlastic_pp.bmp", path,
                               std::filesystem::copy_options::overwrite_existing);
}

// The parse result with its mesh data owned here; the printed lines in `output`.
struct Parsed
{
    std::unique_ptr<ModelDataShared> data;
    std::unique_ptr<ModelMeshDataShared> meshData;
    std::string output;

    // Dereferences meshData, which parse sets only when a mesh was made.
    const ModelMeshRenderDataGenerator& generator() const { return *meshData->getGenerator(); }
    // at(0) throws rather than reading past an empty mesh list.
    ModelMeshSkin& skin() const { return data->getMeshes().at(0)->getSkin(); }
};

Parsed parse(const std::string& path, MESH_SHADING_TYPE shading = mstSMOOTH, const Vector& scale = Vector(1, 1, 1))
{
    Parsed parsed;
    ModelParserVRML parser(path, scale, shading);
    ::testing::internal::CaptureStdout();
    parsed.data.reset(parser.parse());
    parsed.output = ::testing::internal::GetCapturedStdout();
    // A failed parse leaves both pointers empty, so tests check data before calling generator() or
    // skin().
    if (parsed.data != nullptr && !parsed.data->getMeshes().empty())
        parsed.meshData.reset(parsed.data->getMeshes()[0]->getMeshDataShared());
    return parsed;
}

} // namespace

// Here the twelve texture points are read one per corner, in face order. Point 0 gets (0, 0), (1,
// 0), (0, 0) and (0, 1) from its four triangles, so it needs two copies. Points 1 to 4 each get
// one value twice and need none.
TEST(ModelParserVRML, PositionsUsedWithSeveralTexturePointsAreCopiedOncePerDistinctOne)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    writeFile(dir.path("fan.wrl"), fan);
    const Parsed parsed = parse(dir.path("fan.wrl"), mstSMOOTH, Vector(2, 2, 2));
    ASSERT_NE(parsed.data, nullptr) << parsed.output;
    ASSERT_EQ(parsed.data->getMeshes().size(), 1u);
    const ModelMeshRenderDataGenerator& g = parsed.generator();
    // Point 0 keeps A, its B corner gets copy 6, the second A corner reuses it, its C corner copy 7.
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 6, 2, 3, 0, 3, 4, 7, 4, 1}));
    ASSERT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.vertices[1], Vector(2, 0, 0));
    // Point 5 is used by no face but is kept, scaled by 2 from (7, 7, 7). Its texture coordinate
    // stays (0, 0).
    EXPECT_EQ(g.vertices[5], Vector(14, 14, 14));
    // Both copies take point 0's position, (0, 0, 0) after scaling.
    EXPECT_EQ(g.vertices[6], Vector(0, 0, 0));
    EXPECT_EQ(g.vertices[7], Vector(0, 0, 0));
    ASSERT_EQ(g.texCoordSets.size(), 1u);
    // Each coordinate is stored as four floats with the last two zero. Entries 6 and 7 are the
    // copies' (1, 0) and (0, 1).
    const std::vector<std::array<float, 4>> expected = {{0, 0, 0, 0},       {0.5f, 0.5f, 0, 0}, {0.25f, 0.25f, 0, 0},
                                                        {0.75f, 0.75f, 0, 0}, {0.1f, 0.9f, 0, 0}, {0, 0, 0, 0},
                                                        {1, 0, 0, 0},       {0, 1, 0, 0}};
    EXPECT_EQ(g.texCoordSets[0].coords, expected);
    EXPECT_EQ(g.texCoordSets[0].dimensionality, static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_TRUE(g.colors.empty());
    EXPECT_FALSE(g.computeTangents);
    // Neither centred nor turned: the model's box is the file's, scaled.
    EXPECT_EQ(parsed.data->getBoundingBox().getMin(), Vector(-2, -2, 0));
    // The unused point 5 still sets the maximum.
    EXPECT_EQ(parsed.data->getBoundingBox().getMax(), Vector(14, 14, 14));
}

TEST(ModelParserVRML, SkinTakesTheShapesTextureInWhiteWithSmoothOrFlatShading)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    writeFile(dir.path("fan.wrl"), fan);
    writeImage(dir.path("fan.bmp"));
    const struct
    {
        MESH_SHADING_TYPE requested;
        MESH_SHADING_TYPE skin;
    } cases[] = {{mstSMOOTH, mstSMOOTH}, {mstAUTO, mstSMOOTH}, {mstFLAT, mstFLAT}, {mstNONE, mstFLAT}};
    for (const auto& c : cases)
    {
        const Parsed parsed = parse(dir.path("fan.wrl"), c.requested);
        ASSERT_NE(parsed.data, nullptr) << parsed.output;
        // Automatic shading becomes smooth and no shading becomes flat. The colour is white,
        // checked on its red part.
        EXPECT_EQ(parsed.skin().getMeshShadingType(), c.skin) << c.requested;
        EXPECT_EQ(parsed.skin().getColor().r, 1.0f);
        ASSERT_EQ(parsed.skin().getTextures().size(), 1u);
        // Named on a line of its own, so taken from beside the model file.
        EXPECT_EQ(parsed.skin().getTextures()[0].getFileName(), dir.path("fan.bmp"));
    }
}

// The main texture's name ends in _COLOR, and the parser looks for _NRM.png and _SPEC.png in its
// place. When present, they are added after the main texture, normal map first. The loop removes
// both maps before each case, so an earlier case cannot leave one behind.
TEST(ModelParserVRML, CompanionMapsSitOnTheUnitsAfterTheMainTexture)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    const std::string main = dir.path("wall_COLOR.bmp");
    writeImage(main);
    writeFile(dir.path("wall.wrl"), singleLineShape(main));
    const struct
    {
        const char* name;
        bool normal;
        bool specular;
        std::vector<std::string> textures;
    } cases[] = {
        {"both maps", true, true, {"wall_COLOR.bmp", "wall_NRM.png", "wall_SPEC.png"}},
        {"normal map alone", true, false, {"wall_COLOR.bmp", "wall_NRM.png"}},
        {"specular map alone", false, true, {"wall_COLOR.bmp", "wall_SPEC.png"}},
        {"no maps", false, false, {"wall_COLOR.bmp"}},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(dir.path("wall_NRM.png"));
        std::filesystem::remove(dir.path("wall_SPEC.png"));
        if (c.normal)
            writeImage(dir.path("wall_NRM.png"));
        if (c.specular)
            writeImage(dir.path("wall_SPEC.png"));
        const Parsed parsed = parse(dir.path("wall.wrl"));
        ASSERT_NE(parsed.data, nullptr) << c.name << parsed.output;
        std::vector<std::string> textures;
        for (const Tex& tex : parsed.skin().getTextures())
            textures.push_back(std::filesystem::path(tex.getFileName()).filename().string());
        EXPECT_EQ(textures, c.textures) << c.name;
        // Tangents are computed only when a normal map was found.
        EXPECT_EQ(parsed.generator().computeTangents, c.normal) << c.name;
        // Each loaded map is announced on stdout with its full path.
        EXPECT_EQ(parsed.output.find("Normal Map Loaded '" + dir.path("wall_NRM.png") + "'\n") != std::string::npos,
                  c.normal)
            << c.name;
        EXPECT_EQ(parsed.output.find("Specularity Map Loaded '" + dir.path("wall_SPEC.png") + "'\n") !=
                      std::string::npos,
                  c.specular)
            << c.name;
    }
}

TEST(ModelParserVRML, CompanionMapsAreNamedAfterTheLastColourMark)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    const std::string main = dir.path("a_COLOR_b_COLOR.bmp");
    writeImage(main);
    // Only the last _COLOR is replaced, so the normal map is a_COLOR_b_NRM.png.
    writeImage(dir.path("a_COLOR_b_NRM.png"));
    writeFile(dir.path("twice.wrl"), singleLineShape(main));
    const Parsed parsed = parse(dir.path("twice.wrl"));
    ASSERT_NE(parsed.data, nullptr) << parsed.output;
    ASSERT_EQ(parsed.skin().getTextures().size(), 2u);
    EXPECT_EQ(parsed.skin().getTextures()[1].getFileName(), dir.path("a_COLOR_b_NRM.png"));
}

TEST(ModelParserVRML, OnlyTheFirstOfSeveralShapesMakesTheMesh)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    // The third shape stops inside its point list, yet its name never appears in the output. Only
    // the first shape is read, so the broken shape after it does not matter.
    writeFile(dir.path("two.wrl"), singleLineShape(dir.path("first.bmp")) + singleLineShape(dir.path("second.bmp")) +
                                       "Texture2 {\nfilename \"third.bmp\"\n}\nCoordinate3 { point [\n");
    writeImage(dir.path("first.bmp"));
    writeImage(dir.path("second.bmp"));
    const Parsed parsed = parse(dir.path("two.wrl"));
    ASSERT_NE(parsed.data, nullptr) << parsed.output;
    EXPECT_EQ(parsed.skin().getTextures()[0].getFileName(), dir.path("first.bmp"));
    // Three vertices means the first shape alone, with no copies.
    EXPECT_EQ(parsed.generator().vertices.size(), 3u);
    EXPECT_EQ(parsed.output.find("third"), std::string::npos) << parsed.output;
}

TEST(ModelParserVRML, FilesWithoutAReadableFirstShapeGiveNothing)
{
    Kelm::testing::ScratchDirectory dir("vrml");
    writeFile(dir.path("no_texture.wrl"), "Coordinate3 { point [\n0 0 0 ] }\n");
    writeFile(dir.path("point_outside.wrl"),
              "Texture2 {\nx \"t.bmp\"\n}\nCoordinate3 { point [\n0 0 0,\n1 0 0,\n0 1 0 ] }\nTextureCoordinate2 { "
              "point [\n0 0,\n1 0,\n0 1 ] }\nIndexedFaceSet { coordIndex [\n0, 1, 3, -1 ] }\ntextureCoordIndex [\n0, "
              "1, 2 ] }\n");
    // Each file gives no data and the same first line with its path. A file without Texture2 gives
    // an empty reason, and one that names a point past the list reports it with the list size. A
    // missing file reports that it cannot be found.
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {{"no_texture.wrl", ""},
                 {"point_outside.wrl", "point number 3 is outside its 3 points"},
                 {"missing.wrl", "ERROR: Can't Find File: "}};
    for (const auto& c : cases)
    {
        const Parsed parsed = parse(dir.path(c.file));
        EXPECT_EQ(parsed.data, nullptr) << c.file;
        EXPECT_THAT(parsed.output, ::testing::HasSubstr("Bad VRML file: " + dir.path(c.file) + "\n")) << c.file;
        EXPECT_THAT(parsed.output, ::testing::HasSubstr(c.reason)) << c.file;
    }
}
