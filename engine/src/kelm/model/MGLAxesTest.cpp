/*
 * Renders MGLAxes into a small window under GL 2.1, 3.3 compatibility and 3.3 core, then counts
 * pixels in one column near y = 0 to measure how thick the red x axis came out. A width of 3
 * should give 3 rows where wide lines are allowed and 1 row on core. The test then checks that the
 * width is back to 1 and that picking draws one row in the pick colour with no GL error.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "model/MGLAxes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace Kelm
{
namespace
{

using Rgba = std::array<std::uint8_t, 4>;

constexpr test::PixelGrid axesGrid{128, 64};
// A sub-pixel shift applied to the camera in both x and y.
constexpr float axesHalfPixel = 1.0f / 64.0f;

struct AxesContext
{
    const char* version;
    const char* profile;
    // Rows of one axis line drawn at width 3.
    int thickness;
};

void PrintTo(const AxesContext& c, std::ostream* out) { *out << c.version << " " << c.profile; }

class AxesOnGL : public ::testing::TestWithParam<AxesContext>
{
protected:
    void SetUp() override
    {
        // Skips instead of failing when no display is available.
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>(
            GetParam().version, axesGrid.width, axesGrid.height,
            std::initializer_list<std::pair<std::string, std::string>>{{"glContextProfile", GetParam().profile}});
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        camera = axesGrid.camera(translationMatrix({axesHalfPixel, axesHalfPixel, 0}));
        // Before 3.2, the camera's matrices are loaded into the fixed-function stacks, because the
        // legacy draw pushes onto and multiplies that modelview.
        if (!ManagerOpenGLState::isGL32OrGreater())
            test::loadFixedFunctionMatrices(camera->getCameraProjectionMatrix(), camera->getCameraViewMatrix());
    }
    void TearDown() override
    {
        camera.reset();
        rendering.reset();
    }
    // Rows of the given colour in the column of x, within 4 pixels of y = 0.
    static int rowsOf(const Rgba& colour, float x)
    {
        int rows = 0;
        // Covers nine rows, from four below the row of y = 0 to four above it.
        for (int row = axesGrid.row(0) - 4; row <= axesGrid.row(0) + 4; ++row)
            rows += test::GLTestWindow::pixelAt(axesGrid.column(x), row) == colour ? 1 : 0;
        return rows;
    }
    static float currentLineWidth()
    {
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        return width;
    }

    std::unique_ptr<test::GLTestRendering> rendering;
    std::unique_ptr<Camera> camera;
};

TEST_P(AxesOnGL, LinesTakeTheirWidthWhereTheProfileAllowsAndTheirPose)
{
    MGLAxes axes(nullptr, {2, 1, 1}, 3);
    EXPECT_TRUE(axes.getSkins(0).empty());
    EXPECT_EQ(axes.getLineWidth(), 3.0f);
    // With the origin at x = -1 and a length of 2, column 0.5 lies on the axis.
    axes.setPosition({-1, 0, 0});
    const std::string output = test::captured([&] { axes.render(*camera); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // The x axis runs from x = -1 to 1.
    EXPECT_EQ(rowsOf({255, 0, 0, 255}, 0.5f), GetParam().thickness);
    // Column 1.5 lies past the axis end at x = 1, so it has no red.
    EXPECT_EQ(rowsOf({255, 0, 0, 255}, 1.5f), 0);
    // Checks the width is 1 again, whichever path drew.
    EXPECT_EQ(currentLineWidth(), 1.0f);

    glClear(GL_COLOR_BUFFER_BIT);
    // Width 1 makes picking draw one row on every context, including core.
    axes.setLineWidth(1);
    axes.renderSelection(*camera, 4, 5, 6);
    EXPECT_EQ(rowsOf({4, 5, 6, 255}, 0.5f), 1);
    EXPECT_EQ(rowsOf({4, 5, 6, 255}, 1.5f), 0);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The core context expects thickness 1 because it refuses the width of 3.
INSTANTIATE_TEST_SUITE_P(Contexts, AxesOnGL,
                         ::testing::Values(AxesContext{"2.1", "compatibility", 3},
                                           AxesContext{"3.3", "compatibility", 3}, AxesContext{"3.3", "core", 1}),
                         [](const auto& info) {
                             // Names each case from the version's first digit and the profile, for
                             // example GL21compatibility or GL33core.
                             return std::string(info.param.version[0] == '2' ? "GL21" : "GL33") + info.param.profile;
                         });

} // namespace
} // namespace Kelm
