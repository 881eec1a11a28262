#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "model/MGLCylinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace Kelm
{
namespace
{

class CylinderOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({192, 160}); }
};

TEST_P(CylinderOnGL, OneSkinOfTheLitOrFlatProgramAndABoxOfTheLargerRadius)
{
    std::unique_ptr<MGLCylinder> lit(MGLCylinder::New(nullptr, 1, 2, 4, 12, 2, true, false));
    std::unique_ptr<MGLCylinder> flat(MGLCylinder::New(nullptr, -3, 1, 2, 12, 2, false, false));
    // The larger radius, not the diameter, across: (2, 2, 4); a negative radius counts by its size.
    EXPECT_EQ(lit->getBoundingBox().getLengths(), Vector(2, 2, 4));
    EXPECT_EQ(flat->getBoundingBox().getLengths(), Vector(3, 3, 2));
    EXPECT_EQ(lit->getHeight(), 4.0f);
    ASSERT_EQ(lit->getSkins(0).size(), 1u);
    ASSERT_EQ(flat->getSkins(0).size(), 1u);
    GLSLShader* litProgram = lit->getSkins(0)[0].getShader();
    GLSLShader* flatProgram = flat->getSkins(0)[0].getShader();
    if (!shaderPath())
    {
        EXPECT_EQ(litProgram, nullptr);
        EXPECT_EQ(flatProgram, nullptr);
        return;
    }
    EXPECT_NE(dynamic_cast<GLSLShaderDefaultGL32*>(litProgram), nullptr);
    EXPECT_EQ(dynamic_cast<GLSLShaderDefaultGL32SingleColor*>(litProgram), nullptr);
    EXPECT_NE(dynamic_cast<GLSLShaderDefaultGL32SingleColor*>(flatProgram), nullptr);
}

TEST_P(CylinderOnGL, TubeAndCapsFillTheSideAndTheEnds)
{
    // A cone frustum of top radius 1 and base radius 2, 4 high.
    std::unique_ptr<MGLCylinder> side(MGLCylinder::New(nullptr, 1, 2, 4, 24, 2, true, false));
    std::unique_ptr<MGLCylinder> end(MGLCylinder::New(nullptr, 1, 2, 4, 24, 2, true, false));
    // Seen from the side: its axis turned from z to y and moved left; seen from +z on the right.
    side->rotateAboutRelX(-std::numbers::pi_v<float> / 2);
    side->setPosition({-1.5f, 0, 0});
    end->setPosition({1, 0, 0});
    const std::string output = test::captured([&] {
        side->render(*camera);
        end->render(*camera);
    });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // The side: 4 wide at its base (y = -2), 2 wide at its top (y = 2), nothing beyond.
    EXPECT_NE(pixel(-1.5f + 1.8f, -1.9f), background);
    EXPECT_EQ(pixel(-1.5f + 1.2f, 1.9f), background);
    EXPECT_NE(pixel(-1.5f + 0.8f, 1.9f), background);
    EXPECT_EQ(pixel(-1.5f, 2.1f), background);
    // The end: the base disc of radius 2 covers the whole circle.
    EXPECT_NE(pixel(1 + 1.9f, 0), background);
    EXPECT_NE(pixel(1, 0), background);
    EXPECT_EQ(pixel(1 + 1.5f, 1.5f), background);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, CylinderOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
