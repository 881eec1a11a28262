#include "camera/CameraStandardEZNav.h"
#include "core/KelmGLTestSupport.h"
#include "core/VectorTestSupport.h"
#include "model/MGLLightWave.h"
#include "scene/WO.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

TEST(MGLLightWaveGeometry, TheStripFacesTheCameraAboutItsOwnAxis)
{
    // From (0, 0, 0) to (10, 0, 0), seen from (5, 0, 10): the camera lies straight above the middle.
    const LightWavePose above = lightWavePose({0, 0, 0}, {10, 0, 0}, {5, 0, 10});
    EXPECT_EQ(above.length, 10.0f);
    test::expectNear(above.middle, {5, 0, 0});
    test::expectNear(column(above.orientation, 0), {1, 0, 0});
    test::expectNear(column(above.orientation, 1), {0, 1, 0});
    test::expectNear(column(above.orientation, 2), {0, 0, 1});
    // Seen from (-3, 4, 0), beyond the first end: only the part across the axis counts, (0, 4, 0).
    const LightWavePose side = lightWavePose({0, 0, 0}, {10, 0, 0}, {-3, 4, 0});
    test::expectNear(column(side.orientation, 2), {0, 1, 0});
    test::expectNear(column(side.orientation, 1), {0, 0, -1});
    // Ends 3, 4, 0 apart: length 5.
    EXPECT_FLOAT_EQ(lightWavePose({1, 1, 1}, {4, 5, 1}, {0, 0, 9}).length, 5.0f);
}

class LightWaveModel : public test::DrawingOnGLPath
{
};

// Between (0, 0, 0) and (10, 0, 0), 2 wide, seen from (5, 0, 10).
TEST_P(LightWaveModel, TheStripIsPlacedAndSizedAtEachFixedFunctionDrawOnly)
{
    startDrawing(64, 64, 0.0f);
    auto cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    cam->setPosition(Vector(5, 0, 10));
    Camera* camPlace = cam.get();
    MGLLightWave wave(nullptr, Vector(0, 0, 0), Vector(10, 0, 0), &camPlace, 2);
    EXPECT_EQ(wave.getSkins(0).size(), 1u);
    (void)test::captured([&] { wave.render(*cam); });
    if (shaderPath())
    {
        // Nothing on 3.2 and later: the strip is still the unit quad at the origin.
        EXPECT_EQ(wave.getPosition(), Vector(0, 0, 0));
        EXPECT_EQ(wave.getStripLength(), 1.0f);
        return;
    }
    test::expectNear(wave.getPosition(), {5, 0, 0});
    test::expectNear(column(wave.getDisplayMatrix(), 0), {1, 0, 0});
    test::expectNear(column(wave.getDisplayMatrix(), 2), {0, 0, 1});
    EXPECT_EQ(wave.getStripLength(), 10.0f);
    EXPECT_EQ(wave.getStripWidth(), 2.0f);
    test::expectNear(wave.getBoundingBox().getLengths(), {10, 2, 0.1f});
    // The ends followed from objects: one moved by less than 0.001 leaves the strip's size alone.
    WO* from = WO::New();
    WO* to = WO::New();
    to->setPosition(Vector(10.0005f, 0, 0));
    MGLLightWave following(nullptr, from, to, &camPlace, 2);
    (void)test::captured([&] { following.render(*cam); });
    EXPECT_EQ(following.getTo(), Vector(10.0005f, 0, 0));
    EXPECT_FLOAT_EQ(following.getStripLength(), 10.0005f);
    to->setPosition(Vector(10.0009f, 0, 0));
    (void)test::captured([&] { following.render(*cam); });
    EXPECT_FLOAT_EQ(following.getStripLength(), 10.0005f);
    to->setPosition(Vector(12, 0, 0));
    (void)test::captured([&] { following.render(*cam); });
    EXPECT_FLOAT_EQ(following.getStripLength(), 12.0f);
    delete from;
    delete to;
}

// A strip drawn without depth writes turns them on again: left off, the models drawn after it and the
// next frame's clear would leave the depth buffer as it was.
TEST_P(LightWaveModel, AStripWithoutDepthWritesLeavesThemOnForWhatFollows)
{
    startDrawing(64, 64, 0.0f);
    auto cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    cam->setPosition(Vector(5, 0, 10));
    Camera* camPlace = cam.get();
    MGLLightWave wave(nullptr, Vector(0, 0, 0), Vector(10, 0, 0), &camPlace, 2);
    wave.writeDepth = false;
    (void)test::captured([&] { wave.render(*cam); });
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    float depth = 0;
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 0.25f);
    glClearDepth(1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, LightWaveModel, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
