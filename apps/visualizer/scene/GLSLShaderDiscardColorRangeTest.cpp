#include "scene/GLSLShaderDiscardColorRange.h"

#include "core/KelmGLTestSupport.h"
#include "gl/ManagerTex.h"
#include "gl/Tex.h"
#include "math/Mat4T.h"
#include "model/IndexedGeometryQuad.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

using Kelm::test::GLTestRendering;
using Kelm::test::GLTestWindow;

// A row of four texels across the whole window: white and a near white (off by 25 / 255 at most, within
// 0.15) are dropped and show the grey clear colour; a light grey 55 / 255 off white and a dark blue
// are drawn as they are.
TEST(DiscardColorRangeShaderTest, DropsTexelsWithinEpsilonOfWhiteOnTheShaderPath)
{
    if (!Kelm::test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    GLTestRendering rendering("3.3", 64, 16);
    ASSERT_TRUE(rendering.ok()) << rendering.window.startupOutput;

    std::unique_ptr<Kelm::GLSLShaderDiscardColorRange> shader(Kelm::GLSLShaderDiscardColorRange::New());
    ASSERT_NE(shader, nullptr);
    const std::uint8_t texels[] = {255, 255, 255, 255, 235, 240, 230, 255, 200, 200, 200, 255, 20, 40, 120, 255};
    Kelm::Tex row = Kelm::ManagerTex::loadDynamicTexture(GL_TEXTURE_2D, 0, 4, 1, GL_RGBA, 0, GL_RGBA,
                                                         GL_UNSIGNED_BYTE, texels);
    row.setMinFilter(GL_NEAREST);
    row.setMagFilter(GL_NEAREST);
    std::unique_ptr<Kelm::IndexedGeometryQuad> quad(
        Kelm::IndexedGeometryQuad::New(Kelm::QuadOrientation::XY, 2, 2, Kelm::Vector(1, 1, 1), true, false, false));

    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    shader->bind();
    // The quad of size 2 already fills clip space.
    shader->setMVPMatrix(Kelm::Mat4());
    shader->setTexMatrix(Kelm::Mat4());
    glActiveTexture(GL_TEXTURE0);
    row.bind();
    quad->render();
    row.unbind();
    shader->unbind();

    const std::array<std::array<int, 3>, 4> expected = {{{128, 128, 128}, {128, 128, 128}, {200, 200, 200}, {20, 40, 120}}};
    for (int i = 0; i < 4; ++i)
    {
        const auto p = GLTestWindow::pixelAt(8 + 16 * i, 8);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)], 2)
                << "texel " << i << " channel " << c;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
