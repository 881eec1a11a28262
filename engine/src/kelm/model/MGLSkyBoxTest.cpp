/*
 * Checks the sky-box tables: the vertex struct's byte layout, the u sixths, sample rows of the
 * vertex table with invariants over all corners, and the index table. It then builds a three-strip
 * box on each GL path to check its skins, shaders and VAO. A death test checks that a null camera
 * place aborts with its message.
 */
#include "core/KelmGLTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gl/GLSLShader.h"
#include "model/MGLSkyBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kelm
{
namespace
{

TEST(MGLSkyBoxTables, VertexLayoutIsThirtySixBytesWithPositionLast)
{
    // These offsets are the ones the attribute and client-array pointers are given, so a change to
    // the struct must keep them.
    EXPECT_EQ(sizeof(SkyBoxVertex), 36u);
    EXPECT_EQ(offsetof(SkyBoxVertex, u), 0u);
    EXPECT_EQ(offsetof(SkyBoxVertex, color), 8u);
    EXPECT_EQ(offsetof(SkyBoxVertex, normal), 12u);
    EXPECT_EQ(offsetof(SkyBoxVertex, position), 24u);
    // 24 vertices and 36 shorts: the sizes of the two buffers.
    EXPECT_EQ(sizeof(std::array<SkyBoxVertex, 24>), 864u);
    EXPECT_EQ(sizeof(std::array<std::uint16_t, 36>), 72u);
}

TEST(MGLSkyBoxTables, FacesTakeConsecutiveSixthsOfTheStripWithNormalsPointingIn)
{
    // Written out independently of skyBoxTexU, so each face's pair of sixths is checked.
    const std::array<float, 12> sixths = {0.0f, 1.0f / 6, 1.0f / 6, 1.0f / 3, 1.0f / 3, 0.5f,
                                          0.5f, 2.0f / 3, 2.0f / 3, 5.0f / 6, 5.0f / 6, 1.0f};
    EXPECT_EQ(skyBoxTexU(), sixths);
    // Any nonzero half edge works; 7 keeps positions exact in float.
    const float s = 7.0f;
    const std::array<SkyBoxVertex, 24> v = skyBoxVertices(s, skyBoxTexU());
    const struct
    {
        std::size_t vertex;
        float x, y, z, nx, ny, nz, u, v;
    } rows[] = {
        {0, -s, s, -s, 0, -1, 0, 0.0f, 0.001f},          {2, s, s, s, 0, -1, 0, 1.0f / 6, 1.0f},
        {5, s, -s, -s, -1, 0, 0, 1.0f / 3, 0.001f},      {11, -s, -s, s, 0, 1, 0, 0.5f, 1.0f},
        {12, -s, s, -s, 1, 0, 0, 2.0f / 3 - 0.0001f, 0.001f}, {17, -s, s, -s, 0, 0, 1, 5.0f / 6, 1.0f},
        {19, -s, -s, -s, 0, 0, 1, 2.0f / 3, 1.0f},       {22, s, -s, s, 0, 0, -1, 1.0f, 0.001f},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.vertex);
        const SkyBoxVertex& got = v[r.vertex];
        EXPECT_EQ(got.position[0], r.x);
        EXPECT_EQ(got.position[1], r.y);
        EXPECT_EQ(got.position[2], r.z);
        EXPECT_EQ(got.normal[0], r.nx);
        EXPECT_EQ(got.normal[1], r.ny);
        EXPECT_EQ(got.normal[2], r.nz);
        EXPECT_EQ(got.u, r.u);
        EXPECT_EQ(got.v, r.v);
    }
    for (const SkyBoxVertex& vertex : v)
    {
        // Every corner at (+-s, +-s, +-s), white, and its inward normal opposite to its face's side.
        for (float c : vertex.position)
            EXPECT_EQ(std::abs(c), s);
        for (std::uint8_t c : vertex.color)
            EXPECT_EQ(c, 255);
        // The inward normal is a unit axis opposite its face: vertex 0 gives (0, -1, 0) . (-7, 7,
        // -7) = -7.
        const float facing = vertex.normal[0] * vertex.position[0] + vertex.normal[1] * vertex.position[1] +
                             vertex.normal[2] * vertex.position[2];
        EXPECT_EQ(facing, -s);
    }
}

TEST(MGLSkyBoxTables, TwoTrianglesPerFaceTheLastTwoFacesTurnedTheOtherWay)
{
    // The last two faces take their second triangles from 17, 18, 19 and 21, 22, 23.
    const std::array<std::uint16_t, 36> expected = {0,  1,  2,  0,  2,  3,  4,  5,  6,  4,  6,  7,
                                                    8,  9,  10, 8,  10, 11, 12, 13, 14, 12, 14, 15,
                                                    16, 17, 18, 17, 18, 19, 20, 21, 22, 21, 22, 23};
    EXPECT_EQ(skyBoxIndices(), expected);
}

class SkyBoxModel : public test::DrawingOnGLPath
{
};

TEST_P(SkyBoxModel, OneClampedLinearSkinPerStripTheFirstInUse)
{
    startDrawing(64, 64, 0.0f);
    auto cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    // The box keeps the address of camPlace, so the place must outlive the box.
    Camera* camPlace = cam.get();
    std::unique_ptr<MGLSkyBox> box;
    (void)test::captured([&] {
        box = std::make_unique<MGLSkyBox>(nullptr, std::vector<std::string>{"a.png", "b.png", "c.png"}, &camPlace, 5);
    });
    EXPECT_EQ(box->getSize(), 5.0f);
    // The constructor turns depth writing off.
    EXPECT_FALSE(box->writeDepth);
    ASSERT_EQ(box->getSkins(0).size(), 3u);
    // Index 0 is current, so the first path's strip is the one drawn.
    EXPECT_EQ(box->getCurrentSkinIndex(0), 0u);
    for (const ModelMeshSkin& skin : box->getSkins(0))
    {
        const Tex& texture = skin.getTextures().front();
        EXPECT_EQ(texture.getMinFilter(), GL_LINEAR);
        EXPECT_EQ(texture.getMagFilter(), GL_LINEAR);
        EXPECT_EQ(texture.getWrapS(), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture.getWrapT(), GL_CLAMP_TO_EDGE);
        // Its own copy of the sky-box program with "TexUnit0" and "ModelMat" on the shader path.
        if (shaderPath())
        {
            ASSERT_NE(skin.getShader(), nullptr);
            // Two uniforms: TexUnit0 and ModelMat.
            EXPECT_EQ(skin.getShader()->getNumUniforms(), 2u);
        }
        else
            EXPECT_EQ(skin.getShader(), nullptr);
    }
    // A VAO exists only on the shader path.
    EXPECT_EQ(box->getVAO() != 0, shaderPath());
    // The box has no shared model data to pick or share.
    EXPECT_EQ(box->getModelDataShared(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, SkyBoxModel, ::testing::ValuesIn(test::glPaths));

TEST(SkyBoxModelDeathTest, ANullCameraPlaceAborts)
{
    // The message is printed to standard output, which is sent to standard error here because that
    // is the stream EXPECT_DEATH matches; the period is escaped as a regex.
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            MGLSkyBox box(nullptr, std::string("sky.png"), nullptr, 1);
        },
        "ERROR: User passed nullptr cam into MGLSkyBox Constructor\\. ");
}

} // namespace
} // namespace Kelm
