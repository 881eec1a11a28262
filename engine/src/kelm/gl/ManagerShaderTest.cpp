/*
 * Tests the shader manager and the shader objects it hands out against real GL windows: the
 * start-up output and the seven default programs, program sharing keyed by file paths, the
 * useProgram bookkeeping that holds back an unbind until releaseProgram, uniform setters and their
 * value caching, failure messages, and geometry-stage linking. A parameterised fixture opens a
 * window of one context kind per instance, starts the manager with init and then
 * init_from_GLContext_Owning_Thread, and shuts it down before the window closes, so each test
 * starts from freshly built defaults. Console output is captured around calls and matched whole or
 * line by line. Death tests run each abort in a fresh 3.3 window, and the last few tests need no
 * context at all.
 */
#include "core/KelmGLTestSupport.h"
#include "core/ScratchDirectory.h"
#include "core/StdoutToStderr.h"
#include "gl/GLSLAttributeArray.h"
#include "gl/GLSLShader.h"
#include "gl/GLSLShaderDataShared.h"
#include "gl/GLSLShaderDefaultBoundingBoxLinesGL32.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultLoadingScreenGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/GLSLTypes.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using testing::ScratchDirectory;

using test::captured;

// Keeps, in order, each line of the text that begins with head, without its newline; rfind from
// position 0 can only match at the start, so it is a prefix test. The start-up test uses it to
// pull the fourteen 'Compiling Shader: ' lines and the seven link lines out of everything start-up
// printed.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& head)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0)
            found.push_back(line);
    return found;
}

// A program with a camera block and no light block, an int and a vec2 uniform.
constexpr const char* testVertexSource = R"(#version 330 core
layout(location = 0) in vec3 VertexPosition;
layout(std140) uniform CameraTransforms { mat4 View; mat4 Projection; mat4 ShadowMtx; int ShadowMode; };
uniform mat4 MVPMat;
void main() { gl_Position = Projection * View * MVPMat * vec4(VertexPosition, 1.0); }
)";
// Count and Offset both feed FragColor, so the linker keeps them active and the setter tests can
// find their locations; an unused uniform could be dropped and report location -1.
constexpr const char* testFragmentSource = R"(#version 330 core
uniform int Count;
uniform vec2 Offset;
out vec4 FragColor;
void main() { FragColor = vec4(Offset, float(Count), 1.0); }
)";

// Binary mode writes the sources byte for byte; the temporary stream is closed, and so flushed, at
// the end of the statement, before any loader opens the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A requested GL version string and profile name, passed to the test window; 2.1 stands for the
// fixed-function path and 3.3 for the shader path.
struct ContextKind
{
    const char* version;
    const char* profile;
};

// Builds the instance name from the first character of the version, so '2.1' gives GL21 and any
// other version GL33, followed by the profile: '3.3' with 'core' becomes GL33core. gtest needs
// these names to differ between the instances of one suite.
std::string kindName(const ::testing::TestParamInfo<ContextKind>& info)
{
    return std::string(info.param.version[0] == '2' ? "GL21" : "GL33") + info.param.profile;
}

// Lets gtest print a parameter as '3.3 core' in failure messages instead of its raw bytes.
void PrintTo(const ContextKind& kind, std::ostream* out) { *out << kind.version << " " << kind.profile; }

// A window of the given kind with the shader manager started as the engine starts it.
class ShadersOnGL : public ::testing::TestWithParam<ContextKind>
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        // Failure diagnostics wait for a key: closed input returns at once.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        // The window only has to exist to own a context of the requested kind; the profile reaches
        // it as the glContextProfile setting.
        window = std::make_unique<test::GLTestWindow>(
            GetParam().version, 64, 64,
            std::initializer_list<std::pair<std::string, std::string>>{{"glContextProfile", GetParam().profile}});
        // startupOutput holds what the window printed while starting, so a context that could not
        // be made explains itself in the failure.
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        // Both start-up calls run inside one capture in the order the engine uses, init first and
        // then the context-owning step that builds the defaults; the start-up tests read the
        // captured text.
        startOutput = captured([] {
            ManagerShader::init();
            ManagerShader::init_from_GLContext_Owning_Thread();
        });
        // On the shader path a missing selection default means the data directory held no usable
        // shader files, and every later test would fail for that one reason, so the assert stops
        // here and names the directory.
        if (onShaderPath())
        {
            ASSERT_NE(ManagerShader::getDefaultSelectionShader(), nullptr) << "no shaders under " << mm();
        }
    }
    // Shutdown runs before the window is reset, so the context still exists while the manager lets
    // go of its programs; its output is dropped.
    void TearDown() override
    {
        (void)captured([] { ManagerShader::shutdown(); });
        window.reset();
    }

    // The engine data directory, ending in a separator, since 'shaders/' and a file name are
    // appended directly to it.
    static std::string mm() { return test::engineDataPath(); }
    // Only the 3.3 kind counts as the shader path, compared as a whole version string.
    static bool onShaderPath() { return std::string(GetParam().version) == "3.3"; }

    std::unique_ptr<test::GLTestWindow> window;
    // Everything the two start-up calls printed in SetUp.
    std::string startOutput;
};

// The start-up lines on every kind of context, the core profile included.
class ShaderManagerStartUp : public ShadersOnGL
{
};

TEST_P(ShaderManagerStartUp, CompilesAndLinksTheSevenDefaultsInOrder)
{
    const bool shaderPath = onShaderPath();
    const std::string notice = "ManagerShader: Will load default OGL 3.2+ shaders during invocation of "
                               "ManagerShader::init_from_GLContext_Owning_Thread()...\n";
    const std::string warning = "WARNING: OpenGL Context Version is < 3.2 and Cannot load DEFAULT_SHADER...\n"
                                "Modern Shaders require a GL Context of 3.2+, only GLSL Shaders using #version 1.20 "
                                "or earlier are supported.\nOpenGL Version | GLSL Version\n    2.0        |    1.10\n"
                                "    2.1        |    1.20\n    3.0        |    1.30\n    3.1        |    1.40\n"
                                "    3.2        |    1.50\n    4.x+       |    4.x+ (After 3.2, the OpenGL Version "
                                "MATCHES the GLSL Version).\n";
    EXPECT_EQ(startOutput.find("ManagerShader::init()...\n") != std::string::npos, true) << startOutput;
    // The notice appears only on the 3.3 kinds and the warning only on the 2.1 kind, so each
    // expectation compares presence with the path flag.
    EXPECT_EQ(startOutput.find(notice) != std::string::npos, shaderPath) << startOutput;
    EXPECT_EQ(startOutput.find(warning) != std::string::npos, !shaderPath) << startOutput;
    if (!shaderPath)
        return;

    // Each expected line is built as the manager prints it, data directory plus 'shaders/' plus
    // the file, in the order the defaults are created; linesStartingWith drops the newline, so
    // each entry ends at the closing quote.
    std::vector<std::string> expected;
    for (const char* file :
         {"defaultGL32.vert", "defaultGL32.frag", "defaultSelectionGL32.vert", "defaultSelectionGL32.frag",
          "loadingScreenGL4.vert", "loadingScreenGL4.frag", "IndexedGeometryGL_LINES.vert",
          "IndexedGeometryGL_LINES.frag", "defaultBoundingBoxLinesGL32.vert", "defaultBoundingBoxLinesGL32.frag",
          "defaultOrthoStencilGL32.vert", "defaultOrthoStencilGL32.frag", "defaultGL32.vert",
          "defaultGL32PerVertexColor.frag"})
        expected.push_back("Compiling Shader: '" + mm() + "shaders/" + file + "'");
    EXPECT_EQ(linesStartingWith(startOutput, "Compiling Shader: "), expected) << startOutput;
    // Seven link lines for seven programs, matching the fourteen compiles, and no line may start
    // with 'Failed'.
    EXPECT_EQ(linesStartingWith(startOutput, "Link successful for program ").size(), 7u) << startOutput;
    EXPECT_TRUE(linesStartingWith(startOutput, "Failed").empty()) << startOutput;

    EXPECT_NE(ManagerShader::getDefaultSelectionShader(), nullptr);
    EXPECT_NE(ManagerShader::getDefaultBoundingBoxLinesShader(), nullptr);
    EXPECT_NE(ManagerShader::getDefaultIndexedGeometryLinesShader(), nullptr);
    EXPECT_NE(ManagerShader::getDefaultLoadingScreenShader(), nullptr);
    EXPECT_NE(ManagerShader::getDefaultPerVertexColorShader(), nullptr);
    // The lit default is handed out only as a copy the caller owns, so the unique_ptr deletes it
    // when the test ends.
    const std::unique_ptr<GLSLShaderDefaultGL32> lit(ManagerShader::getDefaultShaderCopy());
    ASSERT_NE(lit, nullptr);
    // Ten uniforms and four attributes are what a lit copy registers; a change to the lit
    // default's lists shows here first.
    EXPECT_EQ(lit->getNumUniforms(), 10u);
    EXPECT_EQ(lit->getNumAttributes(), 4u);
    // Building all seven defaults must leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Mesa hands a 2.1 request a 4.5 compatibility context that could compile every program; the
// fixed-function path draws without them, so none is made, not even from good files.
TEST_P(ShaderManagerStartUp, BelowThreeTwoNoProgramIsMadeEvenWhereTheDriverCouldCompileIt)
{
    if (onShaderPath())
        GTEST_SKIP() << "the shader path makes its programs";
    // The 2.1 kind compiles nothing at start-up, and every default getter returns null.
    EXPECT_TRUE(linesStartingWith(startOutput, "Compiling Shader: ").empty()) << startOutput;
    EXPECT_EQ(ManagerShader::getDefaultShaderCopy(), nullptr);
    EXPECT_EQ(ManagerShader::getDefaultSelectionShader(), nullptr);
    EXPECT_EQ(ManagerShader::getDefaultBoundingBoxLinesShader(), nullptr);
    EXPECT_EQ(ManagerShader::getDefaultIndexedGeometryLinesShader(), nullptr);
    EXPECT_EQ(ManagerShader::getDefaultLoadingScreenShader(), nullptr);
    EXPECT_EQ(ManagerShader::getDefaultPerVertexColorShader(), nullptr);
    // Every route to a program returns null without printing a single line, even for the engine's
    // own good defaultGL32 files, since the check for the path comes before any file is read.
    const std::string printed = captured([] {
        EXPECT_EQ(ManagerShader::loadShader(mm() + "shaders/defaultGL32.vert", mm() + "shaders/defaultGL32.frag", "",
                                            GL_TRIANGLES, GL_TRIANGLE_STRIP, 3),
                  nullptr);
        EXPECT_EQ(GLSLShaderDefaultGL32SingleColor::New(), nullptr);
        EXPECT_EQ(ManagerShader::loadCrazyBumpShader(), nullptr);
    });
    EXPECT_EQ(printed, "");
    // Probes the names 1 to 256 for a program object; none may exist, because the fixed-function
    // path creates no program at all.
    for (GLuint name = 1; name <= 256; ++name)
        EXPECT_EQ(glIsProgram(name), GL_FALSE) << name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// For each default on the shader path: binding prints nothing, both engine blocks are found with
// CameraTransforms first, and LightInfo sits on binding point 1; then the largest block sizes over
// all loaded programs are checked.
TEST_P(ShaderManagerStartUp, EveryDefaultDeclaresBothEngineBlocksWithTheirStd140Sizes)
{
    if (std::string(GetParam().version) != "3.3")
        GTEST_SKIP() << "blocks are bound on the shader path";
    // The lit copy is held in a unique_ptr so it outlives the loop that uses its raw pointer.
    const std::unique_ptr<GLSLShaderDefaultGL32> lit(ManagerShader::getDefaultShaderCopy());
    const std::vector<GLSLShader*> defaults = {lit.get(),
                                               ManagerShader::getDefaultSelectionShader(),
                                               ManagerShader::getDefaultBoundingBoxLinesShader(),
                                               ManagerShader::getDefaultIndexedGeometryLinesShader(),
                                               ManagerShader::getDefaultLoadingScreenShader(),
                                               ManagerShader::getDefaultPerVertexColorShader()};
    for (GLSLShader* shader : defaults)
    {
        ASSERT_NE(shader, nullptr);
        // A bind that prints nothing shows both blocks were found; a program missing the light
        // block prints a notice at its first bind instead.
        EXPECT_EQ(captured([&] { shader->bind(); }), "");
        const auto& bindings = shader->getUniformBlockBindings();
        ASSERT_EQ(bindings.size(), 2u);
        EXPECT_EQ(bindings[0].blockName, "CameraTransforms");
        EXPECT_EQ(bindings[1].blockName, "LightInfo");
        // Starts at -1, a value the binding query never returns, so a query that wrote nothing
        // cannot pass as binding point 1.
        GLint binding = -1;
        glGetActiveUniformBlockiv(shader->getShaderHandle(), static_cast<GLuint>(bindings[1].blockIndex),
                                  GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(binding, 1);
        shader->unbind();
    }
    // std140 rounds each block up to a multiple of 16 bytes: 196 -> 208 and 276 -> 288.
    EXPECT_EQ(ManagerShader::getUniformBlockDataSize("CameraTransforms"), 208u);
    EXPECT_EQ(ManagerShader::getUniformBlockDataSize("LightInfo"), 288u);
    // A block that no loaded program declares gives 0.
    EXPECT_EQ(ManagerShader::getUniformBlockDataSize("NoSuchBlock"), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two requests with the same paths get the same program without compiling again, whatever geometry
// values the second passes, and paths are compared as a tuple of strings rather than as one joined
// string.
TEST_P(ShadersOnGL, SameFilesShareOneProgramWhilePathsCompareAsATuple)
{
    ScratchDirectory dir("kelm_shader");
    // 'ab' with 'c' and 'a' with 'bc' hold the same two sources under names that join to the same
    // text, so only a comparison stage by stage tells the two requests apart.
    for (const char* name : {"ab", "a"})
        writeFile(dir.path(name), testVertexSource);
    for (const char* name : {"c", "bc"})
        writeFile(dir.path(name), testFragmentSource);
    GLSLShaderDataShared* first = nullptr;
    (void)captured([&] {
        first = ManagerShader::loadShader(dir.path("ab"), dir.path("c"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    });
    ASSERT_NE(first, nullptr);
    GLSLShaderDataShared* again = nullptr;
    // A cache hit prints nothing, which shows that no file was read or compiled for it.
    const std::string quiet = captured(
        [&] { again = ManagerShader::loadShader(dir.path("ab"), dir.path("c"), "", GL_POINTS, GL_POINTS, 7); });
    EXPECT_EQ(again, first);
    EXPECT_EQ(quiet, "");
    // The first request's geometry values stay.
    EXPECT_EQ(first->getGeometryInputType(), static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(first->getGeometryMaxOutputVertices(), 3);

    // dir + "/a" + dir + "/bc" and dir + "/ab" + dir + "/c" differ anyway; the bare names show the tuple.
    GLSLShaderDataShared* split = nullptr;
    (void)captured([&] {
        split = ManagerShader::loadShader(dir.path("a"), dir.path("bc"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    });
    ASSERT_NE(split, nullptr);
    // Different tuples give different programs even though the files hold the same text.
    EXPECT_NE(split, first);
    // Built from bare names only to compare their keys: joined, 'ab'+'c' and 'a'+'bc' both spell
    // 'abc', so a joined-string comparison would call them equal.
    const GLSLShaderDataShared ab("ab", "c", "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3, "");
    const GLSLShaderDataShared a("a", "bc", "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3, "");
    // Exactly one direction holds, so the two keys are distinct and ordered.
    EXPECT_TRUE(a.lessThan(ab) != ab.lessThan(a));
    // No key is less than itself, as a strict ordering requires.
    EXPECT_FALSE(ab.lessThan(ab));
}

// Asks the context which program is current, so the tests can tell it apart from the program the
// manager last recorded through getCurrentProgram.
GLuint programInContext()
{
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    return static_cast<GLuint>(current);
}

// Counts glUseProgram calls through the GLEW entry point to show that the manager skips repeats
// and, on the shader path, holds back an unbind until releaseProgram or until another program
// replaces it directly.
TEST_P(ShadersOnGL, UseProgramIssuesGlUseProgramOnlyOnAChange)
{
    // Two distinct defaults give the test two programs to switch between.
    const GLuint program = ManagerShader::getDefaultSelectionShader()->getShaderHandle();
    const GLuint other = ManagerShader::getDefaultIndexedGeometryLinesShader()->getShaderHandle();
    ASSERT_NE(program, other);
    // The counter counts calls made through __glewUseProgram while it lives, starting from zero.
    test::GLCallCounter<__glewUseProgram> useProgram;
    ManagerShader::useProgram(program);
    ManagerShader::useProgram(program);
    // The repeated request for the current program is absorbed: one call for two requests.
    EXPECT_EQ(useProgram.calls(), 1);

    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        // Fixed-function draws read the context's program: leaving one reaches the context at once,
        // and a release after it has nothing left to do.
        ManagerShader::useProgram(0);
        EXPECT_EQ(ManagerShader::getCurrentProgram(), 0u);
        EXPECT_EQ(programInContext(), 0u);
        // Trace: program (one call), 0 (two, context cleared); 0 again and the release add
        // nothing; other makes three.
        EXPECT_EQ(useProgram.calls(), 2);
        ManagerShader::useProgram(0);
        ManagerShader::releaseProgram();
        EXPECT_EQ(useProgram.calls(), 2);
        ManagerShader::useProgram(other);
        EXPECT_EQ(useProgram.calls(), 3);
        EXPECT_EQ(programInContext(), other);
        ManagerShader::releaseProgram();
        EXPECT_EQ(programInContext(), 0u);
        return;
    }

    // Leaving the program is only noted: binding it again before the next draw costs nothing, and
    // another program replaces it directly.
    ManagerShader::useProgram(0);
    EXPECT_EQ(ManagerShader::getCurrentProgram(), 0u);
    // The context still holds the old program after the unbind; only the manager's record reads 0.
    EXPECT_EQ(programInContext(), program);
    ManagerShader::useProgram(program);
    // Binding the program the context still holds costs nothing: still one call.
    EXPECT_EQ(useProgram.calls(), 1);
    ManagerShader::useProgram(0);
    ManagerShader::useProgram(other);
    // 0 followed by other issues only the switch to other, two calls in all.
    EXPECT_EQ(useProgram.calls(), 2);
    EXPECT_EQ(programInContext(), other);

    // The release reaches the context once, and leaves nothing pending.
    ManagerShader::useProgram(0);
    ManagerShader::releaseProgram();
    // The release issues the one held-back unbind, the third call.
    EXPECT_EQ(useProgram.calls(), 3);
    EXPECT_EQ(programInContext(), 0u);
    ManagerShader::releaseProgram();
    // A second release finds the context already empty and issues nothing.
    EXPECT_EQ(useProgram.calls(), 3);
    ManagerShader::useProgram(other);
    EXPECT_EQ(useProgram.calls(), 4);
    EXPECT_EQ(programInContext(), other);
    // Leaves no program current before TearDown shuts the manager down.
    ManagerShader::releaseProgram();
}

// Sets uniforms of one program while another is current, then checks that the values landed in
// their own program and that the other program is current again, both in the manager's record and
// in the context.
TEST_P(ShadersOnGL, UniformSettersSetTheirProgramsValueAndRestoreTheCurrentProgram)
{
    ScratchDirectory dir("kelm_shader");
    writeFile(dir.path("t.vert"), testVertexSource);
    writeFile(dir.path("t.frag"), testFragmentSource);
    GLSLShader* shader = nullptr;
    (void)captured([&] {
        // New returns a shader the caller owns, or null; the unique_ptr takes it only once it is
        // known to be non-null.
        shader = GLSLShader::New(dir.path("t.vert"), dir.path("t.frag"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    });
    ASSERT_NE(shader, nullptr);
    const std::unique_ptr<GLSLShader> owner(shader);
    const GLuint program = shader->getShaderHandle();
    // Uniform objects made on their own from a name, a type and a program handle; their locations
    // must be found for the setters to write anything.
    GLSLUniform count("Count", atINT, program);
    GLSLUniform offset("Offset", atVEC2, program);
    ASSERT_GE(count.getLocation(), 0);
    ASSERT_GE(offset.getLocation(), 0);

    const GLuint other = ManagerShader::getDefaultSelectionShader()->getShaderHandle();
    ManagerShader::useProgram(other);
    // A float sets the int uniform, so 3.0f reads back as 3.
    count.setValue(3.0f);
    // Offset is a vec2, so only the first two of the four floats are written; the 9.0 values must
    // not show in what is read back.
    const float offsetValues[4] = {0.25f, 0.5f, 9.0f, 9.0f};
    offset.setValue(offsetValues);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The setter had to make program current to write and then returned to other, in the manager's
    // record and in the context alike.
    EXPECT_EQ(ManagerShader::getCurrentProgram(), other);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), other);

    GLint countValue = 0;
    glGetUniformiv(program, count.getLocation(), &countValue);
    EXPECT_EQ(countValue, 3);
    std::array<float, 2> offsetValue{};
    glGetUniformfv(program, offset.getLocation(), offsetValue.data());
    EXPECT_EQ(offsetValue, (std::array<float, 2>{0.25f, 0.5f}));

    // An int pointer and then a one-float array both set Count; the later value, 7.0f, is the one
    // that remains.
    const int five = 5;
    count.setValue(&five);
    const float seven[1] = {7.0f};
    count.setValue(seven);
    glGetUniformiv(program, count.getLocation(), &countValue);
    EXPECT_EQ(countValue, 7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A uniform of the current program switches nothing.
    ManagerShader::useProgram(program);
    test::GLCallCounter<__glewUseProgram> useProgram;
    count.setValue(1.0f);
    EXPECT_EQ(useProgram.calls(), 0);
    ManagerShader::useProgram(0);
}

// Copies of one program share what it holds: a value it already has costs no call, whichever copy set
// it, and a value another copy changed since is set again.
TEST_P(ShadersOnGL, CopiesOfOneProgramSetOnlyValuesItDoesNotHold)
{
    if (!onShaderPath())
        GTEST_SKIP() << "programs exist on the shader path";
    // Two copies of the lit default on one program; held reads ModelMat back from the program
    // itself, and callsToSet counts the glUniformMatrix4fv calls one setModelMatrix makes.
    const std::unique_ptr<GLSLShaderDefaultGL32> first(ManagerShader::getDefaultShaderCopy());
    const std::unique_ptr<GLSLShaderDefaultGL32> second(ManagerShader::getDefaultShaderCopy());
    ASSERT_NE(first, nullptr);
    // a and b only have to differ, so that each change between them must reach the program.
    const Mat4 a({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    const Mat4 b({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    const auto held = [&] {
        std::array<float, 16> m{};
        glGetUniformfv(first->getShaderHandle(), first->getUniform(GLSLShaderDefaultGL32::ModelMat).getLocation(),
                       m.data());
        return Mat4(m);
    };
    const auto callsToSet = [](GLSLShaderDefaultGL32& shader, const Mat4& m) {
        test::GLCallCounter<__glewUniformMatrix4fv> setMatrix;
        shader.setModelMatrix(m);
        return setMatrix.calls();
    };
    // Trace: first sets a (one call); second then finds a already held (none); first again (none);
    // second sets b (one); first sets a once more (one), because the program's value changed under
    // it.
    EXPECT_EQ(callsToSet(*first, a), 1);
    EXPECT_EQ(callsToSet(*second, a), 0);
    EXPECT_EQ(callsToSet(*first, a), 0);
    EXPECT_EQ(held(), a);
    EXPECT_EQ(callsToSet(*second, b), 1);
    EXPECT_EQ(held(), b);
    EXPECT_EQ(callsToSet(*first, a), 1);
    EXPECT_EQ(held(), a);
    // A uniform object that no shader holds knows nothing of the program and always sets.
    GLSLUniform loose("ModelMat", atMAT4, first->getShaderHandle());
    test::GLCallCounter<__glewUniformMatrix4fv> setMatrix;
    loose.setValue(a.data());
    EXPECT_EQ(setMatrix.calls(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The picking bytes 255, 0 and 128 become the colour 1, 0, 128/255 with alpha 1, and the identity
// matrix reaches uniform 0 unchanged.
TEST_P(ShadersOnGL, SelectionShaderTurnsPickingBytesIntoItsColour)
{
    auto* selection = ManagerShader::getDefaultSelectionShader();
    // bind takes the matrix and the three bytes; each byte is divided by 255, so 255 gives 1.0 and
    // 128 gives about 0.502.
    selection->bind(Mat4(), 255, 0, 128);
    std::array<float, 4> color{};
    glGetUniformfv(selection->getShaderHandle(), selection->getUniform(1).getLocation(), color.data());
    EXPECT_EQ(color, (std::array<float, 4>{1.0f, 0.0f, 128.0f / 255.0f, 1.0f}));
    std::array<float, 16> mvp{};
    glGetUniformfv(selection->getShaderHandle(), selection->getUniform(0).getLocation(), mvp.data());
    EXPECT_EQ(Mat4(mvp), Mat4());
    selection->unbind();
}

// Each getDefaultShaderCopy call makes a separate object with its own uniform objects on the one
// shared program, so the locations match while the objects differ.
TEST_P(ShadersOnGL, CopiesOfTheLitDefaultAreNewObjectsOnItsProgram)
{
    std::unique_ptr<GLSLShaderDefaultGL32> first(ManagerShader::getDefaultShaderCopy());
    std::unique_ptr<GLSLShaderDefaultGL32> second(ManagerShader::getDefaultShaderCopy());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getShaderHandle(), second->getShaderHandle());
    EXPECT_NE(&first->getUniform(0), &second->getUniform(0));
    EXPECT_EQ(first->getUniform(0).getLocation(), second->getUniform(0).getLocation());
    // An attribute records the copy it belongs to, not the default the copy was made from.
    EXPECT_EQ(&first->getAttribute(0).getOwner()[0], first.get());
    // Deleting one copy leaves the shared program in place: a later copy is still made.
    first.reset();
    std::unique_ptr<GLSLShaderDefaultGL32> third(ManagerShader::getDefaultShaderCopy());
    EXPECT_NE(third, nullptr);

    // The per-vertex-colour and single-colour shaders share the lit vertex file but not its program.
    std::unique_ptr<GLSLShaderDefaultGL32SingleColor> single1(GLSLShaderDefaultGL32SingleColor::New());
    std::unique_ptr<GLSLShaderDefaultGL32SingleColor> single2(GLSLShaderDefaultGL32SingleColor::New());
    ASSERT_NE(single1, nullptr);
    // Two single-colour shaders share one program of their own, apart from both the lit program
    // and the per-vertex-colour one.
    EXPECT_EQ(single1->getShaderHandle(), single2->getShaderHandle());
    EXPECT_NE(single1->getShaderHandle(), third->getShaderHandle());
    EXPECT_NE(single1->getShaderHandle(), ManagerShader::getDefaultPerVertexColorShader()->getShaderHandle());
    // clone keeps the single-colour type even when the result is held through the lit base type.
    const std::unique_ptr<GLSLShaderDefaultGL32> singleCopy(single1->clone());
    EXPECT_NE(dynamic_cast<GLSLShaderDefaultGL32SingleColor*>(singleCopy.get()), nullptr);
}

// Shutdown followed by both start-up calls must rebuild every default from its files and reset the
// current program record to 0.
TEST_P(ShadersOnGL, ShutdownThenStartRecreatesEveryDefaultFromItsFiles)
{
    const std::string again = captured([] {
        ManagerShader::shutdown();
        ManagerShader::init();
        ManagerShader::init_from_GLContext_Owning_Thread();
    });
    EXPECT_EQ(ManagerShader::getCurrentProgram(), 0u);
    // Fourteen files compile again, so shutdown left nothing in the cache to be reused.
    EXPECT_EQ(linesStartingWith(again, "Compiling Shader: ").size(), 14u) << again;
    EXPECT_NE(ManagerShader::getDefaultSelectionShader(), nullptr);
    const std::unique_ptr<GLSLShaderDefaultGL32> lit(ManagerShader::getDefaultShaderCopy());
    EXPECT_NE(lit, nullptr);
}

// A missing file yields null and a message naming the path; a broken source yields null after
// printing the whole failure sequence; and nothing is cached for a failure.
TEST_P(ShadersOnGL, MissingOrBrokenFilesPrintTheirMessagesAndYieldNoProgram)
{
    ScratchDirectory dir("kelm_shader");
    writeFile(dir.path("ok.frag"), testFragmentSource);
    // A vertex file whose body cannot compile, next to a fragment file that can.
    writeFile(dir.path("broken.vert"), "#version 330 core\nvoid main() { this is not GLSL }\n");

    GLSLShader* missing = nullptr;
    const std::string missingOutput = captured([&] {
        missing = GLSLShader::New(dir.path("none.vert"), dir.path("ok.frag"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    });
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(missingOutput.find("ERROR: The shader " + dir.path("none.vert") + " failed to open.\n"),
              std::string::npos)
        << missingOutput;

    GLSLShader* broken = nullptr;
    const std::string brokenOutput = captured([&] {
        broken = GLSLShader::New(dir.path("broken.vert"), dir.path("ok.frag"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    });
    EXPECT_EQ(broken, nullptr);
    // The failed vertex stage still lets the fragment stage compile and the link be tried.
    const std::vector<std::string> steps = {"Compiling Shader: '" + dir.path("broken.vert") + "'\n",
                                            "Vertex Shader compile log:\n",
                                            "Failed to compile shader ",
                                            "Press ENTER to continue without this shader...\n",
                                            "Compiling Shader: '" + dir.path("ok.frag") + "'\n",
                                            "Linking!\n",
                                            "Failed to link program ",
                                            "Hit ENTER to continue normally...Fix this prior to a release...\n"};
    // Each step is searched for from where the previous one was found, so the steps must appear in
    // exactly this order.
    std::size_t at = 0;
    for (const auto& step : steps)
    {
        at = brokenOutput.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << brokenOutput;
    }
    // Nothing entered the cache: the same request tries again.
    EXPECT_NE(captured([&] {
                  // The same request compiles again and fails again, which shows the failure was
                  // not cached; deleting the null result does nothing.
                  delete GLSLShader::New(dir.path("broken.vert"), dir.path("ok.frag"), "", GL_TRIANGLES,
                                         GL_TRIANGLE_STRIP, 3);
              }).find("Failed to compile shader "),
              std::string::npos);
}

// A program with only the camera block prints the LightInfo notice at the first bind of each
// shader object and not at later binds of the same object.
TEST_P(ShadersOnGL, AProgramWithoutTheLightBlockSaysSoAtTheFirstBindOfEachShader)
{
    if (std::string(GetParam().version) != "3.3")
        GTEST_SKIP() << "blocks are bound on the shader path";
    ScratchDirectory dir("kelm_shader");
    writeFile(dir.path("t.vert"), testVertexSource);
    writeFile(dir.path("t.frag"), testFragmentSource);
    std::unique_ptr<GLSLShader> first;
    std::unique_ptr<GLSLShader> second;
    (void)captured([&] {
        first.reset(GLSLShader::New(dir.path("t.vert"), dir.path("t.frag"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3));
        second.reset(GLSLShader::New(dir.path("t.vert"), dir.path("t.frag"), "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3));
    });
    ASSERT_TRUE(first && second);
    // The notice names the program handle, so the expected text is built from it.
    const std::string notice = "Shader (GLuint Handle" + std::to_string(first->getShaderHandle()) +
                               ") does NOT contain and is NOT using \"LightInfo\" Uniform Block...\n";
    EXPECT_EQ(captured([&] { first->bind(); }), notice);
    EXPECT_EQ(captured([&] { first->bind(); }), "");
    // The second shader shares the program but is a separate object, so its first bind prints
    // again.
    EXPECT_EQ(captured([&] { second->bind(); }), notice);
    // Only the block the program has is recorded in the bindings.
    ASSERT_EQ(first->getUniformBlockBindings().size(), 1u);
    EXPECT_EQ(first->getUniformBlockBindings()[0].blockName, "CameraTransforms");
    // A copy binds its blocks once more.
    const std::unique_ptr<GLSLShader> copy(first->clone());
    EXPECT_EQ(copy->getUniformBlockBindings().size(), 1u);
    EXPECT_EQ(captured([&] { copy->bind(); }), notice);
    EXPECT_EQ(copy->getUniformBlockBindings().size(), 2u);
    first->unbind();
}

// The geometry source declares triangles in and a line strip of at most three vertices out,
// matching GL_TRIANGLES, GL_LINE_STRIP and 3 passed to loadShader; the linked program must report
// GL_LINE_STRIP as its output type.
TEST_P(ShadersOnGL, AGeometryStageLinksWithThePrimitivesItsSourceDeclares)
{
    ScratchDirectory dir("kelm_shader");
    writeFile(dir.path("g.vert"), "#version 330 core\nlayout(location = 0) in vec3 VertexPosition;\n"
                                  "void main() { gl_Position = vec4(VertexPosition, 1.0); }\n");
    writeFile(dir.path("g.geom"), "#version 330 core\nlayout(triangles) in;\nlayout(line_strip, max_vertices = 3) "
                                  "out;\nvoid main() { for (int i = 0; i < 3; ++i) { gl_Position = "
                                  "gl_in[i].gl_Position; EmitVertex(); } EndPrimitive(); }\n");
    writeFile(dir.path("g.frag"), "#version 330 core\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0); }\n");
    GLSLShaderDataShared* program = nullptr;
    const std::string output = captured([&] {
        program = ManagerShader::loadShader(dir.path("g.vert"), dir.path("g.frag"), dir.path("g.geom"), GL_TRIANGLES,
                                            GL_LINE_STRIP, 3);
    });
    ASSERT_NE(program, nullptr) << output;
    // On a 3.3 context the geometry parameters must be set without the extension entry point's
    // missing-function message.
    EXPECT_EQ(output.find("glProgramParameteriEXT is NULL"), std::string::npos) << output;
    // Vertex, geometry, fragment: the order the stages compile in.
    EXPECT_EQ(linesStartingWith(output, "Compiling Shader: "),
              (std::vector<std::string>{"Compiling Shader: '" + dir.path("g.vert") + "'",
                                        "Compiling Shader: '" + dir.path("g.geom") + "'",
                                        "Compiling Shader: '" + dir.path("g.frag") + "'"}));
    GLint outputType = 0;
    glGetProgramiv(program->getProgramHandle(), GL_GEOMETRY_OUTPUT_TYPE, &outputType);
    EXPECT_EQ(outputType, GL_LINE_STRIP);
}

// Sampler uniform i reads back as texture unit i for each of the three, and the single attribute
// is 'tangent' at location 4.
TEST_P(ShadersOnGL, BumpMappingShaderHasItsThreeTextureUnitsAndTangent)
{
    const std::unique_ptr<GLSLShader> bump(ManagerShader::loadCrazyBumpShader());
    ASSERT_NE(bump, nullptr);
    ASSERT_EQ(bump->getNumUniforms(), 3u);
    for (GLint unit = 0; unit < 3; ++unit)
    {
        const auto& sampler = bump->getUniform(static_cast<std::size_t>(unit));
        GLint value = -1;
        glGetUniformiv(bump->getShaderHandle(), sampler.getLocation(), &value);
        EXPECT_EQ(value, unit) << sampler.getName();
    }
    ASSERT_EQ(bump->getNumAttributes(), 1u);
    EXPECT_EQ(bump->getAttribute(0).getName(), "tangent");
    EXPECT_EQ(bump->getAttribute(0).getLocation(), 4);
}

// Start-up is checked on all three kinds: a 2.1 request, 3.3 compatibility and 3.3 core.
INSTANTIATE_TEST_SUITE_P(GLPaths, ShaderManagerStartUp,
                         ::testing::Values(ContextKind{"2.1", "compatibility"}, ContextKind{"3.3", "compatibility"},
                                           ContextKind{"3.3", "core"}),
                         kindName);
// Programs exist on the shader path only.
INSTANTIATE_TEST_SUITE_P(GLPaths, ShadersOnGL,
                         ::testing::Values(ContextKind{"3.3", "compatibility"}), kindName);

// ---- Programming errors ---------------------------------------------------------------------

class ShaderDeathTest : public ::testing::Test
{
protected:
    // The threadsafe style re-runs the test binary for each death, so the child starts without the
    // parent's window or GL state.
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // Aborts inside a fresh window; what the child prints to standard output is matched.
    static void inWindow(const std::function<void()>& action)
    {
        // Death tests match what the child writes to standard error, so the abort messages printed
        // to standard output are routed there first.
        testing::sendStdoutToStderr();
        // A fresh 3.3 window gives the dying child a context of its own.
        test::GLTestWindow window("3.3");
        action();
    }
};

// The output type is checked before the input type: GL_TRIANGLES out is cited as 4 and GL_LINES
// out as 1, its standard enum values, while a valid GL_TRIANGLE_STRIP out leaves GL_TRIANGLE_STRIP
// in to be refused as 5.
TEST_F(ShaderDeathTest, LoadShaderRefusesGeometryPrimitiveTypesOutputFirst)
{
    // Parentheses are escaped because the death matcher reads the expected text as a regular
    // expression.
    const std::string output = "ERROR: Kelm::ManagerShader::loadShader\\(...\\):\nGeometry Shader Output Primitive "
                               "type must be either: \n   'GL_POINTS', 'GL_LINE_STRIP', or 'GL_TRIANGLE_STRIP'...\n"
                               "   Invalid output primitive type ' ";
    EXPECT_DEATH(inWindow([] { ManagerShader::loadShader("a", "b", "", GL_TRIANGLES, GL_TRIANGLES, 3); }),
                 output + "4'...\nPress ENTER to exit...\n");
    EXPECT_DEATH(inWindow([] { ManagerShader::loadShader("a", "b", "", GL_TRIANGLE_STRIP, GL_LINES, 3); }),
                 output + "1'...\nPress ENTER to exit...\n$");
    EXPECT_DEATH(inWindow([] { ManagerShader::loadShader("a", "b", "", GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP, 3); }),
                 "Geometry Shader Input Primitive type must be either: \n   'GL_POINTS', 'GL_LINES', "
                 "'GL_LINES_ADJACENCY_EXT',\n   'GL_TRIANGLES', or 'GL_TRIANGLES_ADJACENCY_EXT'...\n   Invalid input "
                 "primitive type ' 5'...\nPress ENTER to exit...\n");
}

// Each setter aborts on a uniform type it cannot take: a GLuint on a mat4, an int array on a mat4,
// and a float array on a sampler2D.
TEST_F(ShaderDeathTest, UniformSettersRefuseTypesTheyCannotSet)
{
    EXPECT_DEATH(inWindow([] { GLSLUniform("m", atMAT4, 0).setValue(GLuint{0}); }),
                 "ERROR: .*: Unsupported GLUniform type when calling setValue with GLuint\\*...Exiting Program...\n");
    EXPECT_DEATH(inWindow([] {
                     const int v[16] = {};
                     GLSLUniform("m", atMAT4, 0).setValue(v);
                 }),
                 "Unsupported GLUniform type when calling setValue with int\\*...Exiting Program...\n");
    EXPECT_DEATH(inWindow([] {
                     const float v[1] = {};
                     GLSLUniform("s", atSAMPLER2D, 0).setValue(v);
                 }),
                 "Unsupported GLUniform type when calling setValue with float\\*...Exiting Program...\n");
}

// ---- Without a context ----------------------------------------------------------------------

TEST(GLSLTypes, TypeCodesMapToTheirComponentTypes)
{
    // Each code is checked against the component type glslTypeToGLType returns; codes with no
    // mapping, and a negative one, give GL_INVALID_ENUM.
    const std::vector<std::pair<int, GLenum>> table = {
        {0, GL_FLOAT},         {1, GL_BOOL},         {2, GL_INT},    {4, GL_FLOAT},         {5, GL_FLOAT},
        {7, GL_BOOL},          {8, GL_BOOL},         {9, GL_INT},    {10, GL_INT},          {11, GL_INT},
        {12, GL_FLOAT},        {13, GL_FLOAT},       {14, GL_FLOAT}, {15, GL_INVALID_ENUM}, {17, GL_INVALID_ENUM},
        {21, GL_INVALID_ENUM}, {-1, GL_INVALID_ENUM}};
    for (const auto& [code, type] : table)
        EXPECT_EQ(glslTypeToGLType(code), type) << code;
}

// setValue writes x, y and z through the pointer at the given index and leaves every other
// pointer's floats alone; a copy keeps the same pointers; an array declared atVEC4 does not take a
// three-component Vector.
TEST(GLSLAttributeArray, WritesVec3ValuesThroughItsPointersAndNothingElse)
{
    std::array<float, 3> first{};
    std::array<float, 3> second{};
    GLSLAttributeArray tangents("tangent");
    // Two pointers into the test's own storage; index 1 is the second one.
    tangents.getValues() = {first.data(), second.data()};
    tangents.setValue(1, Vector(1, 2, 3));
    EXPECT_EQ(second, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(first, (std::array<float, 3>{0, 0, 0}));
    // Copying the attribute array copies the pointers, not the floats they point at.
    const GLSLAttributeArray copy = tangents;
    EXPECT_EQ(copy.getValues()[1], second.data());

    // Declared atVEC4, so the Vector is not written and first stays all zero.
    GLSLAttributeArray colours("c", atVEC4);
    colours.getValues() = {first.data()};
    colours.setValue(0, Vector(4, 5, 6));
    EXPECT_EQ(first, (std::array<float, 3>{0, 0, 0}));
}

// No window is made in this test, so loadShader and the lit copy both return null, and no compile
// is even attempted.
TEST(ManagerShaderWithoutContext, LoadsNothingAndPrintsNothing)
{
    EXPECT_EQ(captured([] {
                  EXPECT_EQ(ManagerShader::loadShader("a", "b", "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3), nullptr);
                  EXPECT_EQ(ManagerShader::getDefaultShaderCopy(), nullptr);
              }).find("Compiling"),
              std::string::npos);
}

} // namespace
} // namespace Kelm
