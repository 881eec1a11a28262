#include "gl/TexDataShared.h"

#include "core/KelmGLTestSupport.h"
#include "gl/ManagerTex.h"

#include <gtest/gtest.h>

#include <optional>

namespace Kelm
{
namespace
{

// A texture of a window's context that outlives the window names nothing in the next window's
// context, even where that context has a texture of the same number: letting it go there deletes
// nothing, as a model load abandoned at a reset lets go of its engine's textures after the new window
// is up.
TEST(TexturesAcrossWindows, OneOfAClosedContextDeletesNothingInTheNextContext)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    std::optional<Tex> left;
    GLuint name = 0;
    {
        const test::GLTestRendering first("2.1", 16, 16);
        ASSERT_TRUE(first.ok()) << first.window.startupOutput;
        left = ManagerTex::getDefaultWhiteTexture();
        name = left->getTexDataShared()->glTex;
        ASSERT_EQ(glIsTexture(name), GL_TRUE);
    }
    const test::GLTestRendering second("2.1", 16, 16);
    ASSERT_TRUE(second.ok()) << second.window.startupOutput;
    // Binding a name makes it a texture of this context, if it is not one already.
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_EQ(glIsTexture(name), GL_TRUE);
    left.reset();
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace Kelm
