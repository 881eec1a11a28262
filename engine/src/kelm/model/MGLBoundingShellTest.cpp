/*
 * Draws a shell with sides of length 2, moved to x = 1, on each GL path and reads back pixels. It
 * expects only edges when rendered, the whole box filled in the pick colour when selected, and the
 * modelview matrix left as it was.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "model/MGLBoundingShell.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

class BoundingShellOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({192, 96}); }
};

TEST_P(BoundingShellOnGL, EdgesWhenDrawnAndTheBoxFilledWhenPicked)
{
    // Lengths of 2 about the origin give corners at -1 and 1.
    std::unique_ptr<MGLBoundingShell> shell(MGLBoundingShell::New(nullptr, {2, 2, 2}));
    EXPECT_EQ(shell->getBoundingBox().getMin(), Vector(-1, -1, -1));
    EXPECT_EQ(shell->getBoundingBox().getMax(), Vector(1, 1, 1));
    shell->setPosition({1, 0, 0});
    // Saved so the test can check that neither draw leaves a changed modelview behind.
    const auto before = modelViewMatrix();
    const std::string output = test::captured([&] { shell->render(*camera); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // About x = 1: green y edges at x = 0 and 2, red x edges at y = -1 and 1, an empty inside.
    EXPECT_EQ(pixel(0, 0.5f), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(2, -0.5f), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(1.5f, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(1, 0), background);

    glClear(GL_COLOR_BUFFER_BIT);
    shell->renderSelection(*camera, 0, 1, 0);
    // The centre and a point near a corner both take the pick colour, showing that the box is
    // filled rather than outlined.
    EXPECT_EQ(pixel(1, 0), (Rgba{0, 1, 0, 255}));
    EXPECT_EQ(pixel(0.1f, 0.9f), (Rgba{0, 1, 0, 255}));
    // Just outside x = 0 and x = 2, the box's sides after the move, the pixels stay background.
    EXPECT_EQ(pixel(-0.1f, 0), background);
    EXPECT_EQ(pixel(2.1f, 0), background);
    EXPECT_EQ(modelViewMatrix(), before);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, BoundingShellOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
