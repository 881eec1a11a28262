#include "model/ModelParserVRMLShape.h"
#include "view/VuTovkTestSupport.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using Kelm::test::localMultimediaPath;

// The airport scene's models need a first mesh with a skin and a texture.
TEST(SceneDataFilesTest, GroundIsATexturedSquareOf400Metres)
{
    const std::string path = localMultimediaPath() + "models/grassFloor400x400_pp.wrl";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    Kelm::ModelParserVRMLShape shape(path);
    ASSERT_TRUE(shape.readShape(in, Kelm::Vector(1, 1, 1))) << shape.getError();
    EXPECT_TRUE(shape.checkCorners());
    EXPECT_EQ(shape.getFaces().size(), 2u);
    ASSERT_EQ(shape.getPoints().size(), 4u);
    for (const Kelm::Vector& p : shape.getPoints())
        EXPECT_TRUE(std::abs(p.x) == 200 && std::abs(p.y) == 200 && p.z == 0);
    ASSERT_EQ(shape.getTextureNames().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(shape.getTextureNames()[0])) << shape.getTextureNames()[0];
}

TEST(SceneDataFilesTest, ImagePlaneIsATexturedUnitSquare)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(localMultimediaPath() + "models/plane.obj", aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_GE(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    EXPECT_EQ(mesh.mNumFaces, 2u);
    EXPECT_TRUE(mesh.HasTextureCoords(0));
    const aiMaterial& material = *scene->mMaterials[mesh.mMaterialIndex];
    aiString texture;
    ASSERT_EQ(material.GetTexture(aiTextureType_DIFFUSE, 0, &texture), aiReturn_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_regular_file(localMultimediaPath() + "models/" + texture.C_Str())) << texture.C_Str();
}
