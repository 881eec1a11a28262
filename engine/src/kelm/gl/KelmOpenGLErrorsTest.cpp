/*
 * Tests printOpenGLErrors against real driver errors, raised by invalid GL calls, and against
 * errors queued through the glGetError defined here. Each fixture test opens a small window,
 * drains whatever the driver already holds, and clears the queue afterwards. The tests pin down
 * the exact line format, the disabling key, the stop after two invalid operations, and the case
 * with no window at all. Report pairs a call's return value with everything it wrote to standard
 * output.
 */
#include "core/KelmGLTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "scene/WO.h"

#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A driver records one error at a time; these are handed out ahead of the driver's own so that a
// test can queue several. Defined in the test program, this glGetError is the one every call in it
// reaches; with nothing queued it asks the driver.
namespace
{
// Shared between the glGetError below and the tests that fill it. The fixture's TearDown and the
// test without a window both clear it, so nothing carries into the next test.
std::deque<GLenum> queuedErrors;
}

extern "C" GLenum GLAPIENTRY glGetError(void)
{
    if (!queuedErrors.empty())
    {
        const GLenum error = queuedErrors.front();
        queuedErrors.pop_front();
        return error;
    }
    // RTLD_NEXT finds the next glGetError after this program in lookup order. The static holds it,
    // so the lookup runs once; when the lookup fails, every call reports no error.
    static const auto driverGetError = reinterpret_cast<GLenum(GLAPIENTRY*)()>(dlsym(RTLD_NEXT, "glGetError"));
    return driverGetError == nullptr ? static_cast<GLenum>(GL_NO_ERROR) : driverGetError();
}

namespace Kelm
{
namespace
{

using Config = ManagerEnvironmentConfiguration;

struct Report
{
    std::size_t result;
    std::string output;
};

// stdout is captured only around the call, so the Report holds exactly what that one call printed.
Report report(const std::function<std::size_t()>& call)
{
    ::testing::internal::CaptureStdout();
    const std::size_t result = call();
    return {result, ::testing::internal::GetCapturedStdout()};
}

// A window whose debug output is off, so that the polled report speaks.
class OpenGLErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        window.emplace("2.1", 64, 64, std::initializer_list<std::pair<std::string, std::string>>{
                                          {"glDebugMessageCallbackIsEnabled", "0"}});
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        // Drains errors left over from window startup, so that each test's counts begin from an
        // empty queue.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override { queuedErrors.clear(); }

    std::optional<test::GLTestWindow> window;
};

TEST_F(OpenGLErrors, RealInvalidValueIsPrintedWithTagAndCallerLocation)
{
    // Negative width and height make the driver record INVALID VALUE.
    glViewport(0, 0, -1, -1);
    // glErrorLocation's default argument takes the line on which it is called, which is the line
    // below this one.
    const int line = __LINE__ + 1;
    const Report r = report([] { return printOpenGLErrors(70, nullptr, glErrorLocation()); });
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.output, " KELM GL ERROR[0] - INVALID VALUE 70 - " + std::string(__FILE__) + ":" + std::to_string(line) + "\n");
    // The first report already drained the queue, so a second report finds nothing and prints
    // nothing.
    EXPECT_EQ(report([] { return printOpenGLErrors("here:1"); }).output, "");
}

TEST_F(OpenGLErrors, RealInvalidEnumNamesTheWorldObject)
{
    std::unique_ptr<WO> wo(WO::New());
    wo->setLabel("probe");
    // The test expects this call to leave INVALID ENUM on the driver's queue.
    glEnable(0xFFFF);
    const Report r = report([&] { return printOpenGLErrors(-12, wo.get(), "file.cpp:9"); });
    EXPECT_EQ(r.result, 1u);
    // With a world object given, a second line follows the error line, holding the object's label
    // and ID.
    EXPECT_EQ(r.output, " KELM GL ERROR[0] - INVALID ENUM -12 - file.cpp:9\nprobe " + std::to_string(wo->getID()) + "\n");
}

TEST_F(OpenGLErrors, DisableKeyLeavesTheQueueUnread)
{
    // The test requires each of these three values to stop printing before anything is read.
    for (const char* silencing : {"1", "yes", "-3"})
    {
        Config::setVariableValue("glDebug_DisablePrintOpenGLErrors", silencing);
        glViewport(0, 0, -1, -1);
        const Report r = report([] { return printOpenGLErrors(808080, nullptr, "x:1"); });
        EXPECT_EQ(r.result, 0u) << silencing;
        EXPECT_EQ(r.output, "") << silencing;
        // The error is still waiting; reading it here also clears it before the next round raises
        // it again.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << silencing;
    }
    // The test requires each of these three values to leave printing on. Each round also drains
    // its own error.
    for (const char* speaking : {"0", "", "FALSE"})
    {
        Config::setVariableValue("glDebug_DisablePrintOpenGLErrors", speaking);
        glViewport(0, 0, -1, -1);
        EXPECT_EQ(report([] { return printOpenGLErrors(808080, nullptr, "x:1"); }).result, 1u) << speaking;
    }
}

TEST_F(OpenGLErrors, EmptyQueuePrintsNothing)
{
    const Report r = report([] { return printOpenGLErrors(12, nullptr, "x:1"); });
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, "");
}

TEST_F(OpenGLErrors, ThirdInvalidOperationIsReadAndDropped)
{
    // Trace: the first two invalid operations are printed and counted. The third is read, the
    // count is already two, and the loop breaks. GL_INVALID_ENUM is therefore never read.
    queuedErrors = {GL_INVALID_OPERATION, GL_INVALID_OPERATION, GL_INVALID_OPERATION, GL_INVALID_ENUM};
    const Report r = report([] { return printOpenGLErrors(70, nullptr, "f.cpp:3"); });
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.output, " KELM GL ERROR[0] - INVALID OPERATION 70 - f.cpp:3\n"
                        " KELM GL ERROR[1] - INVALID OPERATION 70 - f.cpp:3\n");
    // The dropped one is gone; what followed it stays queued.
    ASSERT_EQ(queuedErrors.size(), 1u);
    EXPECT_EQ(queuedErrors.front(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(OpenGLErrors, EveryKindHasItsTextAndOnlyAnUnknownOneIsHexadecimal)
{
    // The last invalid operation is only the first of its kind in this batch, so all ten are
    // printed. The value outside the known kinds is shown in hexadecimal, with no tag.
    queuedErrors = {GL_INVALID_ENUM,     GL_INVALID_VALUE,  GL_INVALID_OPERATION,
                    GL_STACK_OVERFLOW,   GL_STACK_UNDERFLOW, GL_OUT_OF_MEMORY,
                    GL_INVALID_FRAMEBUFFER_OPERATION, GL_CONTEXT_LOST, 0x1234, GL_INVALID_OPERATION};
    const Report r = report([] { return printOpenGLErrors(-7, nullptr, "g.cpp:8"); });
    EXPECT_EQ(r.result, 10u);
    EXPECT_EQ(r.output, " KELM GL ERROR[0] - INVALID ENUM -7 - g.cpp:8\n"
                        " KELM GL ERROR[1] - INVALID VALUE -7 - g.cpp:8\n"
                        " KELM GL ERROR[2] - INVALID OPERATION -7 - g.cpp:8\n"
                        " KELM GL ERROR[3] - GL_STACK_OVERFLOW -7 - g.cpp:8\n"
                        " KELM GL ERROR[4] - GL_STACK_UNDERFLOW-7 - g.cpp:8\n"
                        " KELM GL ERROR[5] - GL_OUT_OF_MEMORY -7 - g.cpp:8\n"
                        " KELM GL ERROR[6] - GL_INVALID_FRAMEBUFFER_OPERATION -7 - g.cpp:8\n"
                        " KELM GL ERROR[7] - GL_CONTEXT_LOST -7 - g.cpp:8\n"
                        " KELM GL ERROR[8] - glGetError returned undefined error 0x1234 - g.cpp:8\n"
                        " KELM GL ERROR[9] - INVALID OPERATION -7 - g.cpp:8\n");
}

// A plain TEST with no fixture, so no window is opened and TearDown does not run.
TEST(OpenGLErrorsWithoutContext, NothingIsReadAndTheResultIsZero)
{
    ::testing::internal::CaptureStdout();
    // setDefaults may print; its output is captured and thrown away so that it cannot mix with the
    // report.
    Config::setDefaults();
    const bool windowed = ManagerWindowing::windowExists();
    (void)::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(windowed);
    queuedErrors = {GL_INVALID_VALUE};
    const Report r = report([] { return printOpenGLErrors(1, nullptr, "x:1"); });
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.output, "");
    // The queued error is untouched, which shows that glGetError was never called when no window
    // exists.
    EXPECT_EQ(queuedErrors.size(), 1u);
    queuedErrors.clear();
}

} // namespace
} // namespace Kelm
