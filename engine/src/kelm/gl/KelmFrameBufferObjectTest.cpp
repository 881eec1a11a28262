/*
 * Exercises KelmFrameBufferObject in a real GL window for each path in test::glPaths. The cases
 * cover nested bind and unbind restoring the outer target and viewport, drawing landing in the top
 * target, sample counts clamped to the hardware, resolving the multisample twin, falling back to
 * one sample, attachment types and Tex sharing. Helpers read the state back from GL (binding,
 * viewport, texels), so each expectation checks what the driver holds and not only the object's
 * getters. A second fixture renders a cube through renderToCurrentTarget and counts covered pixels
 * on the middle row. Two windowless tests cover creation without a window and getTex on a target
 * with no colour.
 */
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/StdoutToStderr.h"
#include "core/LitTexturedCubeTestSupport.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/ManagerTex.h"
#include "gl/Tex.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::captured;

// The four fields are filled as one block by currentViewport, in the order GL_VIEWPORT returns
// them: x, y, width, height.
struct Viewport
{
    GLint x, y, width, height;
    // The defaulted comparison lets EXPECT_EQ compare whole viewports, and the printer below makes
    // failures show all four numbers.
    bool operator==(const Viewport&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Viewport& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.width << ", " << v.height << ")";
}

Viewport currentViewport()
{
    Viewport v{};
    glGetIntegerv(GL_VIEWPORT, &v.x);
    return v;
}

GLuint boundFramebuffer()
{
    // Starts at -1 so a failed query reads as 4294967295 after the cast, not as 0, the default
    // framebuffer.
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}

using Rgba = std::array<int, 4>;

// Every texel of level 0 of a colour texture.
std::vector<Rgba> texels(GLuint texture, int width, int height)
{
    // Four bytes per texel of RGBA8, for example 4 x 4 gives 64 bytes and later 16 Rgba values.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are read tightly packed, matching the buffer's size of width * height * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // Unbinding keeps the read texture from staying bound for the draws that follow.
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<Rgba> out;
    // Groups each four bytes into one texel, bottom row first, so index 0 is texel (0, 0) and
    // index 15 of a 4 x 4 texture is (3, 3).
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        out.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return out;
}

void clearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    // Depth is cleared too, so each clear starts a fresh frame in the bound target.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Arguments pass straight through to New; its printed output is captured and copied to *output
// when given. The result is null if New returns null.
std::unique_ptr<KelmFrameBufferObject> makeTarget(int width, int height, unsigned colours, bool depth, bool stencil,
                                                  bool msaa, bool depthAsTexture, int samples,
                                                  std::string* output = nullptr)
{
    std::unique_ptr<KelmFrameBufferObject> fbo;
    const std::string out = captured([&] {
        fbo.reset(KelmFrameBufferObject::New(width, height, colours, depth, stencil, msaa, depthAsTexture, samples));
    });
    if (output != nullptr)
        *output = out;
    return fbo;
}

// The window of each test; "3.3" runs on a core profile, where no EXT entry point exists.
class FrameBuffersOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    static constexpr int windowWidth = 64;
    static constexpr int windowHeight = 48;

    void SetUp() override
    {
        // These tests need a live GL context, so they skip when there is no display.
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        // "2.1" gets a compatibility profile and any other version a core profile.
        const std::string version = GetParam();
        window = std::make_unique<test::GLTestWindow>(
            version, windowWidth, windowHeight,
            std::initializer_list<std::pair<std::string, std::string>>{
                {"glContextProfile", version == "2.1" ? "compatibility" : "core"}});
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        // Sets the full-window viewport that the "start" step and the restore checks expect.
        glViewport(0, 0, windowWidth, windowHeight);
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<test::GLTestWindow> window;
};

TEST_P(FrameBuffersOnGL, BindStackRestoresTheOuterTargetAndItsViewport)
{
    std::string out;
    // A's creation log must show no incomplete-framebuffer status.
    auto a = makeTarget(32, 16, 1, true, false, false, false, 0, &out);
    ASSERT_NE(a, nullptr) << out;
    EXPECT_EQ(out.find("GL_FRAMEBUFFER_INCOMPLETE"), std::string::npos) << out;
    auto b = makeTarget(8, 4, 1, true, false, false, false, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getFramebuffer(), b->getFramebuffer());

    struct Step
    {
        const char* name;
        std::function<void()> action;
        GLuint framebuffer;
        Viewport viewport;
        bool sizeKnown;
        int width, height;
    };
    // Each row gives the expected binding, viewport and render-target size after its action. With
    // nothing bound the size query reports false and ManagerWindowing falls back to the 64 x 48
    // window.
    const Step steps[] = {
        {"start", [] {}, 0, {0, 0, 64, 48}, false, 64, 48},
        {"bind A", [&] { a->bind(); }, a->getFramebuffer(), {0, 0, 32, 16}, true, 32, 16},
        {"bind B", [&] { b->bind(); }, b->getFramebuffer(), {0, 0, 8, 4}, true, 8, 4},
        {"unbind B", [&] { b->unbind(false); }, a->getFramebuffer(), {0, 0, 32, 16}, true, 32, 16},
        {"unbind A", [&] { a->unbind(false); }, 0, {0, 0, 64, 48}, false, 64, 48},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(boundFramebuffer(), step.framebuffer);
        EXPECT_EQ(currentViewport(), step.viewport);
        // The -1 values stay put when the query reports no target.
        int w = -1;
        int h = -1;
        EXPECT_EQ(KelmFrameBufferObject::getCurrentlyBoundFBOSize(&w, &h), step.sizeKnown);
        if (step.sizeKnown)
        {
            EXPECT_EQ((std::array{w, h}), (std::array{step.width, step.height}));
        }
        EXPECT_EQ(ManagerWindowing::getRenderTargetWidth(), step.width);
        EXPECT_EQ(ManagerWindowing::getRenderTargetHeight(), step.height);
    }

    // One unbind more than binds: a warning is printed, while the binding and the stack depth both
    // stay at 0.
    const std::string underflow = captured([&] { a->unbind(false); });
    EXPECT_EQ(underflow, "WARNING: Kelm::KelmFrameBufferObject::unbind() Stack underflow... Are all your bind() / "
                         "unbind() calls matched?\n");
    EXPECT_EQ(boundFramebuffer(), 0u);
    EXPECT_EQ(KelmFrameBufferObject::getBindStackDepth(), 0u);
}

// A 4 x 4 red, then B 2 x 2 blue inside it. After B's unbind A is current again, and a 1 x 1
// scissored clear paints only A's texel (0, 0) green.
TEST_P(FrameBuffersOnGL, DrawingGoesToTheTopTargetAndMipmapsFollowOnUnbind)
{
    auto a = makeTarget(4, 4, 1, true, false, false, false, 0);
    auto b = makeTarget(2, 2, 1, true, false, false, false, 0);
    a->bind();
    clearTo(1, 0, 0);
    b->bind();
    clearTo(0, 0, 1);
    b->unbind(true);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    clearTo(0, 1, 0);
    glDisable(GL_SCISSOR_TEST);
    a->unbind(false);

    // Texel 0 is green and the top-right texel 15 is still red, which shows the blue clear went
    // only into B.
    const std::vector<Rgba> inA = texels(a->getColorTexture(0), 4, 4);
    EXPECT_EQ(inA[0], (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(inA[15], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texels(b->getColorTexture(0), 2, 2), std::vector<Rgba>(4, Rgba{0, 0, 255, 255}));
    // Level 1 of a 2 x 2 texture is the 1 x 1 average, here of four blue texels.
    GLint levelOneWidth = 0;
    // Level 1 exists only because B was unbound with true, which built its mipmaps.
    glBindTexture(GL_TEXTURE_2D, b->getColorTexture(0));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    std::array<std::uint8_t, 4> levelOne{};
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, levelOne.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(levelOneWidth, 1);
    EXPECT_EQ(levelOne, (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}

TEST_P(FrameBuffersOnGL, SixteenSamplesBecomeTheHardwareLimitAndTheTwinResolvesOnUnbind)
{
    GLint hardware = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &hardware);
    // The texel and log checks below rely on exactly 4 samples being available.
    ASSERT_EQ(hardware, 4) << "llvmpipe offers 4 samples";

    std::string out;
    // Sixteen requested samples become 4 even without multisampling, and no twin framebuffer is
    // made.
    auto single = makeTarget(16, 16, 1, true, false, false, false, 16, &out);
    EXPECT_EQ(single->getSamples(), 4);
    EXPECT_FALSE(single->isUsingMSAA());
    EXPECT_EQ(single->getMSAAFramebuffer(), 0u);
    // The creation log must show these steps in this order.
    test::expectInOrder(out, {"Hardware support on this machine allows up to 4x Anti-Aliasing...\n",
                              "Generating Framebuffer handle...\n", "Binding Framebuffer handle...\n",
                              "Attaching Depth and/or Stencil buffer to bound Framebuffer...\n",
                              "Attached texture depth buffer...\n", "Checking Antialias Support...\n",
                              "Validating Framebuffer object...\n", "Finished Validating Framebuffer object...\n"});

    // Same request with multisampling on: the twin is built with 4 samples.
    auto msaa = makeTarget(16, 16, 1, true, false, true, false, 16, &out);
    EXPECT_TRUE(msaa->isUsingMSAA()) << out;
    EXPECT_EQ(msaa->getSamples(), 4);
    // The twin's depth (32 bits) is no fewer bits than samples: the four stay.
    test::expectInOrder(out, {"Attaching AntiAliasing Buffers... Samples being used is 4...\n", "Validating FBO now at ",
                              "Attaching AntiAliasing Buffers... Depth size (in bits) 32...\n"});
    EXPECT_EQ(out.find("reducing MSAA sample"), std::string::npos) << out;
    EXPECT_EQ(out.find("GL_FRAMEBUFFER_INCOMPLETE"), std::string::npos) << out;
    // Both the texture-backed framebuffer and the multisample twin must be complete.
    for (GLuint fb : {msaa->getFramebuffer(), msaa->getMSAAFramebuffer()})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE}) << fb;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The twin's depth is its own multisample buffer; the single-sample depth stays single-sample.
    ASSERT_NE(msaa->getMSAADepthRenderbuffer(), 0u);
    ASSERT_NE(msaa->getMSAADepthRenderbuffer(), msaa->getDepthBufferHandle());
    GLint depthSamples = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, msaa->getDepthBufferHandle());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
    EXPECT_EQ(depthSamples, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa->getMSAADepthRenderbuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
    EXPECT_EQ(depthSamples, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // Binding a multisample target makes its twin current, so the yellow clear goes to the twin.
    msaa->bind();
    EXPECT_EQ(boundFramebuffer(), msaa->getMSAAFramebuffer());
    clearTo(1, 1, 0);
    msaa->unbind(false);
    // Unbinding resolves the twin into colour texture 0, so all 16 x 16 texels come out yellow.
    EXPECT_EQ(texels(msaa->getColorTexture(0), 16, 16), std::vector<Rgba>(256, Rgba{255, 255, 0, 255}));
}

// The outer target's later drawing must survive its own resolve: the stack gives back the twin it drew into.
TEST_P(FrameBuffersOnGL, UnbindingAnInnerTargetGivesBackTheOuterMultisampleTwin)
{
    auto outer = makeTarget(8, 8, 1, true, false, true, false, 4);
    auto inner = makeTarget(4, 4, 1, true, false, false, false, 0);
    ASSERT_TRUE(outer->isUsingMSAA());
    outer->bind();
    clearTo(1, 0, 0);
    inner->bind();
    clearTo(0, 0, 1);
    inner->unbind(false);
    // Popping the inner target makes the outer twin current, not its single-sample framebuffer.
    EXPECT_EQ(boundFramebuffer(), outer->getMSAAFramebuffer());
    clearTo(0, 1, 0);
    outer->unbind(false);
    // The green clear after the inner unbind covers the earlier red, so all 64 texels are green
    // after the resolve.
    EXPECT_EQ(texels(outer->getColorTexture(0), 8, 8), std::vector<Rgba>(64, Rgba{0, 255, 0, 255}));
}

TEST_P(FrameBuffersOnGL, MultisamplingThatCannotBeHadFallsBackToOneSample)
{
    struct Case
    {
        const char* name;
        bool depth;
        int samples;
        const char* message;
    };
    // Multisampling is asked for in both cases, but without a depth buffer, or with zero samples,
    // it cannot be had.
    const Case cases[] = {
        {"no depth", false, 4, "Requires a Depth buffer for antialias multisampling... Not using Antialiasing...\n"},
        {"no samples", true, 0,
         "Anti-Aliasing has been disabled for this KelmFBO: No hardware support on this machine...\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out;
        auto fbo = makeTarget(8, 8, 1, c.depth, false, true, false, c.samples, &out);
        ASSERT_NE(fbo, nullptr);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fbo->isUsingMSAA());
        EXPECT_EQ(fbo->getMSAAFramebuffer(), 0u);
        EXPECT_EQ(fbo->getMSAAColorRenderbuffer(), 0u);
        // With no twin, bind uses the plain framebuffer and the clear lands in the colour texture
        // directly.
        fbo->bind();
        EXPECT_EQ(boundFramebuffer(), fbo->getFramebuffer());
        clearTo(0, 1, 1);
        fbo->unbind(false);
        EXPECT_EQ(texels(fbo->getColorTexture(0), 8, 8), std::vector<Rgba>(64, Rgba{0, 255, 255, 255}));
    }
}

TEST_P(FrameBuffersOnGL, AttachmentsFollowTheDepthAndStencilChoices)
{
    struct Case
    {
        const char* name;
        bool depth, stencil, depthAsTexture;
        GLint depthType, stencilType;
    };
    // Each case asks for two colour textures. The depth and stencil attachment types follow the
    // flags, and GL_NONE means nothing is attached.
    const Case cases[] = {
        {"depth render buffer", true, false, false, GL_RENDERBUFFER, GL_NONE},
        {"depth texture", true, false, true, GL_TEXTURE, GL_NONE},
        {"packed depth and stencil", true, true, false, GL_RENDERBUFFER, GL_RENDERBUFFER},
        {"colour only", false, false, false, GL_NONE, GL_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out;
        auto fbo = makeTarget(8, 8, 2, c.depth, c.stencil, false, c.depthAsTexture, 0, &out);
        ASSERT_NE(fbo, nullptr);
        EXPECT_EQ(out.find("GL_FRAMEBUFFER_INCOMPLETE"), std::string::npos) << out;
        EXPECT_EQ(fbo->getColorTextureFormats(), (std::vector<GLint>{GL_RGBA, GL_RGBA}));
        glBindFramebuffer(GL_FRAMEBUFFER, fbo->getFramebuffer());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
        // Queries the framebuffer bound just above.
        const auto typeOf = [](GLenum attachment) {
            GLint type = -1;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                  &type);
            return type;
        };
        EXPECT_EQ(typeOf(GL_DEPTH_ATTACHMENT), c.depthType);
        EXPECT_EQ(typeOf(GL_STENCIL_ATTACHMENT), c.stencilType);
        EXPECT_EQ(typeOf(GL_COLOR_ATTACHMENT1), GL_TEXTURE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (c.depthAsTexture)
        {
            // With depthAsTexture the depth handle names a texture rather than a render buffer.
            EXPECT_TRUE(glIsTexture(fbo->getDepthBufferHandle()));
        }
    }
}

TEST_P(FrameBuffersOnGL, DepthOnlyTargetKeepsTheViewport)
{
    // No colour textures and a depth texture only.
    auto depthOnly = makeTarget(32, 32, 0, true, false, false, true, 0);
    ASSERT_NE(depthOnly, nullptr);
    glViewport(3, 4, 20, 10);
    depthOnly->bind();
    EXPECT_EQ(boundFramebuffer(), depthOnly->getFramebuffer());
    // Binding a target with no colour leaves the caller's viewport as it was, yet the size query
    // still reports 32 x 32.
    EXPECT_EQ(currentViewport(), (Viewport{3, 4, 20, 10}));
    int w = 0;
    int h = 0;
    EXPECT_TRUE(KelmFrameBufferObject::getCurrentlyBoundFBOSize(&w, &h));
    EXPECT_EQ((std::array{w, h}), (std::array{32, 32}));
    depthOnly->unbind(false);
    // Unbinding sets the full-window viewport, not the 3, 4, 20, 10 one that was in place before
    // the bind.
    EXPECT_EQ(currentViewport(), (Viewport{0, 0, windowWidth, windowHeight}));
}

TEST_P(FrameBuffersOnGL, TexHandleSharesColourTextureZeroWithoutOwningIt)
{
    auto fbo = makeTarget(16, 8, 2, true, false, false, false, 0);
    const GLuint colour = fbo->getColorTexture(0);
    {
        // getTex and its copy both refer to colour texture 0 at the target's 16 x 8 size, with no
        // file name and no mipmaps.
        Tex tex = fbo->getTex();
        const Tex copy = tex;
        EXPECT_EQ(tex.getGLTex(), colour);
        const auto data = tex.getTexDataShared();
        EXPECT_EQ(data->fileName, "");
        EXPECT_EQ((std::array{data->width, data->height}), (std::array{16, 8}));
        EXPECT_FALSE(data->isMipmapped);
    }
    // Dropping every Tex handle leaves the texture alive; only destroying the target deletes it.
    EXPECT_TRUE(glIsTexture(colour)) << "the last handle deleted the frame buffer's texture";
    fbo.reset();
    EXPECT_FALSE(glIsTexture(colour));
}

INSTANTIATE_TEST_SUITE_P(Paths, FrameBuffersOnGL, ::testing::ValuesIn(test::glPaths));

// A cube of edge 2 at the origin, seen from 6 along -x, drawn into a 64 x 64 target cleared to its
// clear colour, transparent black. A perspective projection shows the cube some 22 pixels wide on
// the middle row, the camera's orthographic one (20 units across) some 6.
class RenderToTarget : public test::ScreenshotView
{
protected:
    RenderToTarget() : ScreenshotView(64) {}

    // Pixels of the middle row the cube covers, and whether the rest kept the clear colour.
    static std::pair<int, bool> drawnAcrossTheMiddle(const KelmFrameBufferObject& target)
    {
        int drawn = 0;
        bool restClear = true;
        const std::vector<Rgba> all = texels(target.getColorTexture(0), 64, 64);
        for (int x = 0; x < 64; ++x)
        {
            const Rgba& p = all[static_cast<std::size_t>(32 * 64 + x)];
            if (p[3] == 255)
                ++drawn;
            else
                restClear = restClear && p == Rgba{0, 0, 0, 0};
        }
        return {drawn, restClear};
    }
};

TEST_P(RenderToTarget, ListAndObjectFormsDrawIntoTheBoundTargetInTheirProjections)
{
    // A white-textured cube of edge 2 at the origin, added to the view's world container.
    auto* cube = new test::LitTexturedCube(Vector(0, 0, 0), ManagerTex::getDefaultWhiteTexture());
    view->getWorldContainer()->push_back(cube);
    camera().setPosition(Vector(-6, 0, 0));
    camera().setCameraLookAtPoint(Vector(0, 0, 0));
    // The list form of renderToCurrentTarget needs the container as a WorldList.
    auto* list = dynamic_cast<WorldList*>(view->getWorldContainer());
    ASSERT_NE(list, nullptr);
    struct Seen
    {
        const char* form;
        int drawn;
        bool restClear;
    };
    std::vector<Seen> seen;
    std::vector<Camera::PROJ_MATRIX_PROJ_TYPE> typesAfter;
    view->onFrame = [&](test::EngineTestView& v) {
        // Runs only on frame 2, so the target is made and drawn into once while the context is
        // live.
        if (v.frames != 2)
            return;
        const std::unique_ptr<KelmFrameBufferObject> target(
            KelmFrameBufferObject::New(64, 64, 1, true, false, false, false, 0));
        const auto draw = [&](const char* form, const std::function<void()>& render) {
            target->bind();
            render();
            target->unbind(false);
            const auto [drawn, restClear] = drawnAcrossTheMiddle(*target);
            seen.push_back({form, drawn, restClear});
            typesAfter.push_back(camera().getCameraProjectionType());
        };
        Camera* cam = &camera();
        // Each draw binds the fresh target, renders, unbinds and records the middle-row count plus
        // the camera's projection type afterwards.
        draw("list, orthographic", [&] { target->renderToCurrentTarget(list, cam, false, true, false, true); });
        draw("list, kept", [&] { target->renderToCurrentTarget(list, cam, false, true, true, true); });
        draw("object", [&] { target->renderToCurrentTarget(cube, cam, false, true); });
        // The object form draws through the camera's current projection; for an object that asks for the
        // orthographic one it rebuilds that one first, here from bounds narrowed to 10 units after the
        // last rebuild: the cube spans a fifth of the target.
        cube->setIFaceFlags(IFace::wantsOrthographicProjection);
        cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
        cam->setCameraOrthographicWidthHeight(10, 10);
        draw("object asking for orthographic", [&] { target->renderToCurrentTarget(cube, cam, false, true); });
        cam->setCameraProjectionType(Camera::pmptPERSPECTIVE);
        // Shutting down ends runLoop, which returns everything printed.
        v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_EQ(seen.size(), 4u) << printed;
    // 2 of 20 units across 64 pixels, 2 of 10, and the perspective view's 22.
    const int expectedDrawn[] = {6, 22, 22, 13};
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(seen[i].form);
        // Allows two pixels either way for edge rasterisation.
        EXPECT_NEAR(seen[i].drawn, expectedDrawn[i], 2);
        EXPECT_TRUE(seen[i].restClear);
    }
    // The list form puts the camera's type back; the object form leaves it alone.
    EXPECT_EQ(typesAfter, (std::vector<Camera::PROJ_MATRIX_PROJ_TYPE>{Camera::pmptPERSPECTIVE, Camera::pmptPERSPECTIVE,
                                                                      Camera::pmptPERSPECTIVE,
                                                                      Camera::pmptORTHOGRAPHIC}));
    // Both projection messages must appear, perspective first.
    test::expectInOrder(printed, {"Using Perspective Projection...\n", "Using Ortho Projection...;\n"});
    EXPECT_FALSE(test::hasGLErrorLines(printed)) << printed;
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderToTarget, ::testing::ValuesIn(test::glPaths));

TEST(FrameBuffer, WithoutAWindowNoTargetIsMade)
{
    // No window exists, so New cannot create a framebuffer and returns null after printing its
    // reason.
    const test::WindowlessEngine engine;
    KelmFrameBufferObject* fbo = nullptr;
    const std::string out = captured([&] { fbo = KelmFrameBufferObject::New(8, 8, 1, true, false, false, false, 0); });
    EXPECT_EQ(fbo, nullptr);
    EXPECT_EQ(out, "Does not support frame buffer objects.\n");
}

TEST(FrameBufferDeathTest, TexOfATargetWithoutColourAborts)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // The threadsafe style runs the statement in a fresh process. Stdout is sent to stderr there
    // because the death matcher reads stderr, and the regex expects an error line naming
    // KelmFrameBufferObject.cpp.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            test::GLTestWindow window("2.1");
            auto depthOnly = makeTarget(8, 8, 0, true, false, false, false, 0);
            (void)depthOnly->getTex();
        },
        "ERROR: [^\n]*KelmFrameBufferObject\\.cpp[^\n]*, FBO does not have valid GL TextureID...OpenGL Error...\n");
}

} // namespace
} // namespace Kelm
