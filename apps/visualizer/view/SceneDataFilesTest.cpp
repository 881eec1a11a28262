/*
 * Checks the data files the visualizer's scene loads, reading them straight from disk without
 * starting the program. VRML shapes go through Kelm::ModelParserVRMLShape and are checked for face
 * count, exact corner coordinates and a texture file that exists. The OBJ and 3DS models go
 * through Assimp with triangulation, and the 3DS meshes' bounding boxes are scaled to metres.
 * Images are decoded with SDL_image and judged by their size and one sampled pixel each. The
 * visualizer's own files come from localMultimediaPath and the shared engine files from
 * engineDataPath.
 */
#include "model/ModelParserVRMLShape.h"
#include "view/VuTovkTestSupport.h"

#include <SDL_image.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <memory>
#include <string>

using Kelm::test::localMultimediaPath;
using Kelm::test::pixelAt;

// The airport scene's models need a first mesh with a skin and a texture.
TEST(SceneDataFilesTest, GroundIsATexturedSquareOf400Metres)
{
    // The file is read through this stream. If the file is missing, the ASSERT stops the test and
    // prints the path, instead of letting readShape report a parse error.
    const std::string path = localMultimediaPath() + "models/grassFloor400x400_pp.wrl";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    Kelm::ModelParserVRMLShape shape(path);
    ASSERT_TRUE(shape.readShape(in, Kelm::Vector(1, 1, 1))) << shape.getError();
    EXPECT_TRUE(shape.checkCorners());
    // Two triangles make the square. Its four shared corners sit at x and y of ±200 and z of 0,
    // which gives the 400 m side.
    EXPECT_EQ(shape.getFaces().size(), 2u);
    ASSERT_EQ(shape.getPoints().size(), 4u);
    for (const Kelm::Vector& p : shape.getPoints())
        EXPECT_TRUE(std::abs(p.x) == 200 && std::abs(p.y) == 200 && p.z == 0);
    ASSERT_EQ(shape.getTextureNames().size(), 1u);
    // The texture name is checked as a path on disk, so a name that does not resolve fails here
    // and the name is printed.
    EXPECT_TRUE(std::filesystem::is_regular_file(shape.getTextureNames()[0])) << shape.getTextureNames()[0];
}

TEST(SceneDataFilesTest, ImagePlaneIsATexturedUnitSquare)
{
    Assimp::Importer importer;
    // aiProcess_Triangulate splits any quad into two triangles. The unit square therefore counts
    // as two faces whether the file stores one quad or two triangles.
    const aiScene* scene = importer.ReadFile(localMultimediaPath() + "models/plane.obj", aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_GE(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    EXPECT_EQ(mesh.mNumFaces, 2u);
    EXPECT_TRUE(mesh.HasTextureCoords(0));
    const aiMaterial& material = *scene->mMaterials[mesh.mMaterialIndex];
    aiString texture;
    ASSERT_EQ(material.GetTexture(aiTextureType_DIFFUSE, 0, &texture), aiReturn_SUCCESS);
    // Assimp gives the texture name as the material wrote it, so it is joined to the models folder
    // that holds the .obj.
    EXPECT_TRUE(std::filesystem::is_regular_file(localMultimediaPath() + "models/" + texture.C_Str())) << texture.C_Str();
}

TEST(SceneDataFilesTest, RoadIsATexturedSlabOf26By10By1)
{
    const std::string path = Kelm::test::engineDataPath() + "models/road26x10.wrl";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    Kelm::ModelParserVRMLShape shape(path);
    ASSERT_TRUE(shape.readShape(in, Kelm::Vector(1, 1, 1))) << shape.getError();
    EXPECT_TRUE(shape.checkCorners());
    // A box has six sides of two triangles each, which gives 12 faces over 8 corners.
    EXPECT_EQ(shape.getFaces().size(), 12u);
    ASSERT_EQ(shape.getPoints().size(), 8u);
    for (const Kelm::Vector& p : shape.getPoints())
        EXPECT_TRUE(std::abs(std::abs(p.x) - 40.0f / 3) < 1e-4f && std::abs(p.y) == 5 && std::abs(p.z) == 0.5f);
    ASSERT_EQ(shape.getTextureNames().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(shape.getTextureNames()[0])) << shape.getTextureNames()[0];
}

// At the scene's counterpoise of 50 the VOR's load scales make the base and the antenna about a
// metre high.
TEST(SceneDataFilesTest, VorModelsAreTexturedMeshesAMetreHighAtCounterpoiseFifty)
{
    struct Case
    {
        const char* file;
        Kelm::Vector loadScaleAt50;
        Kelm::Vector metres;
    };
    // Each scale is 50 times a factor per unit. For the base's height, 50 × 1.1286682e-3 = 0.0564,
    // so its z span must be about 17.7 units to make 1 m. For x, 50 × 1.5030023e-4 = 0.00752,
    // which needs about 133 units for the base and about 40 for the antenna's 0.3 m.
    for (const Case& c : {Case{"vorBase.3DS", {50 * 1.5030023e-4f, 50 * 1.5534584e-4f, 50 * 1.1286682e-3f}, {1, 1, 1}},
                          Case{"vorAnt.3DS", {50 * 1.5030023e-4f, 50 * 1.5534584e-4f, 50 * 2.2259322e-3f}, {0.3f, 0.3f, 1}}})
    {
        SCOPED_TRACE(c.file);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(localMultimediaPath() + "models/" + c.file, aiProcess_Triangulate);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_GE(scene->mNumMeshes, 1u);
        const aiMesh& mesh = *scene->mMeshes[0];
        EXPECT_GT(mesh.mNumFaces, 0u);
        EXPECT_TRUE(mesh.HasTextureCoords(0));
        // The first vertex overwrites these ±1e9 sentinels, so the box is exact as long as the
        // model's coordinates lie within that range.
        aiVector3D lo(1e9f, 1e9f, 1e9f);
        aiVector3D hi(-1e9f, -1e9f, -1e9f);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i)
            for (unsigned k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], mesh.mVertices[i][k]);
                hi[k] = std::max(hi[k], mesh.mVertices[i][k]);
            }
        const float scale[3] = {c.loadScaleAt50.x, c.loadScaleAt50.y, c.loadScaleAt50.z};
        const float metres[3] = {c.metres.x, c.metres.y, c.metres.z};
        for (unsigned k = 0; k < 3; ++k)
        {
            // The scaled span must be within 5 % of its target; for the antenna's width that is
            // 0.3 m ± 0.015 m.
            EXPECT_NEAR((hi[k] - lo[k]) * scale[k], metres[k], 0.05f * metres[k]) << "axis " << k;
            // hi + lo near zero means the box's midpoint lies on the origin along that axis.
            EXPECT_NEAR(hi[k] + lo[k], 0, 1e-3f) << "centred, axis " << k;
        }
        const aiMaterial& material = *scene->mMaterials[mesh.mMaterialIndex];
        aiString texture;
        ASSERT_EQ(material.GetTexture(aiTextureType_DIFFUSE, 0, &texture), aiReturn_SUCCESS);
        EXPECT_TRUE(std::filesystem::is_regular_file(localMultimediaPath() + "models/" + texture.C_Str()))
            << texture.C_Str();
    }
}

// Each image decodes at its size, with a pixel that shows it is the picture its use needs.
TEST(SceneDataFilesTest, SceneImagesDecodeWithTheirPictures)
{
    const std::string shared = Kelm::test::engineDataPath();
    const std::string local = localMultimediaPath();
    // These tests are loose colour classes, not exact values, so a re-encoded image still passes
    // while the sampled pixel stays in its class. darkGrey also needs red and blue within 20 of
    // each other, so a dark coloured pixel does not count.
    const auto bright = [](SDL_Color c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    const auto blueSky = [](SDL_Color c) { return c.b > c.r + 60 && c.b > 150; };
    const auto darkGrey = [](SDL_Color c) { return c.r < 110 && std::abs(c.r - c.b) < 20; };
    struct Case
    {
        std::string path;
        int width, height;
        int x, y;
        std::function<bool(SDL_Color)> looks;
        const char* what;
    };
    // The sky strip is 384 pixels wide, six 64-pixel faces side by side. So x = 5 × 64 + 3 = 323
    // lands three pixels into the last face.
    const std::vector<Case> cases = {
        {shared + "models/RunwayBase.jpg", 64, 64, 5, 40, darkGrey, "asphalt beside the centre line"},
        {shared + "models/RunwayBase.jpg", 64, 64, 31, 10, bright, "a centre-line dash"},
        {shared + "images/pianokey.png", 64, 64, 3, 30, bright, "a white stripe"},
        {shared + "images/pianokey.png", 64, 64, 11, 30, darkGrey, "the gap between stripes"},
        {shared + "images/arrow-up.jpg", 64, 64, 2, 2, bright, "white around the arrow"},
        {local + "images/lpdelement.jpg", 64, 32, 1, 1, bright, "white around the symbol, which its shader drops"},
        {local + "images/lpdelement.jpg", 64, 32, 31, 20, [](SDL_Color c) { return c.b > 80 && c.r < 60; },
         "the symbol's feed line"},
        {local + "images/rotationIndicator.png", 64, 64, 31, 40,
         [](SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 80; }, "the arrow's yellow shaft"},
        {local + "images/skyboxes/sky_cloudy3+6.jpg", 384, 64, 5 * 64 + 3, 3, blueSky, "the face above"},
        {local + "images/skyboxes/sky_cloudy3+6.jpg", 384, 64, 70, 0, blueSky, "the top of a side"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + ": " + c.what);
        // A null surface stops this case with SDL_image's error text. The trace above names both
        // the file and what the sampled pixel should show.
        Kelm::test::SurfacePtr image(IMG_Load(c.path.c_str()));
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, c.width);
        EXPECT_EQ(image->h, c.height);
        const SDL_Color p = pixelAt(*image, c.x, c.y);
        // The sampled colour is printed as numbers, so a failing case shows how far it lies from
        // its class.
        EXPECT_TRUE(c.looks(p)) << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
}
