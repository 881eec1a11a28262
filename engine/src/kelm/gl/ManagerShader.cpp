/*
 * Keeps one process-wide shader manager. It is a function-local singleton reached through static
 * methods. It caches compiled programs by their source paths and preamble, owns the default GL
 * 3.2+ shaders, and tracks the program bound in the context so that repeated glUseProgram calls
 * are skipped. init() releases everything; on 3.2+ it leaves the defaults to
 * init_from_GLContext_Owning_Thread(), which creates each one still missing. releaseAll runs at
 * init, at shutdown and at destruction, dropping owned shaders, defaults and cached programs and
 * unbinding any program.
 */
#include "gl/ManagerShader.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShader.h"
#include "gl/GLSLShaderDataShared.h"
#include "gl/GLSLShaderDefaultBoundingBoxLinesGL32.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultLoadingScreenGL32.h"
#include "gl/GLSLShaderDefaultOrthoStencilGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/GLSLTypes.h"
#include "gl/ManagerOpenGLState.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Kelm
{

namespace
{

// These are the only geometry output primitives loadShader accepts. Any other value aborts the
// process.
bool isGeometryOutputType(GLenum type)
{
    return type == GL_POINTS || type == GL_LINE_STRIP || type == GL_TRIANGLE_STRIP;
}

// These are the input primitives loadShader accepts, including the two adjacency types from the
// extension.
bool isGeometryInputType(GLenum type)
{
    return type == GL_POINTS || type == GL_LINES || type == GL_TRIANGLES || type == GL_LINES_ADJACENCY_EXT ||
           type == GL_TRIANGLES_ADJACENCY_EXT;
}

// This prints the error for one direction and ends the process. which must be "Output" or "Input";
// it picks the lowercase word used in the message.
[[noreturn]] void abortOnPrimitiveType(const char* which, const char* kinds, GLenum type)
{
    fmt::print("ERROR: Kelm::ManagerShader::loadShader(...):\nGeometry Shader {:s} Primitive type must be either: \n"
               "{:s}   Invalid {:s} primitive type ' {:d}'...\nPress ENTER to exit...\n",
               which, kinds, which == std::string_view("Output") ? "output" : "input", type);
    // The flush is needed because std::abort does not flush stdio buffers, and without it the
    // message could be lost.
    std::fflush(stdout);
    std::abort();
}

} // namespace

ManagerShader::ManagerShader()
{
    // The windowing record must outlive this one: programs ask it at exit whether a context remains.
    (void)ManagerWindowing::windowExists();
    fmt::print("ManagerShader::ManagerShader()...\n");
}

// Destruction goes through releaseAll, so it follows the same unbind rule as shutdown.
ManagerShader::~ManagerShader()
{
    fmt::print("ManagerShader::~ManagerShader()...\n");
    releaseAll();
}

ManagerShader& ManagerShader::get()
{
    // The manager is created on the first call and destroyed at static destruction.
    static ManagerShader instance;
    return instance;
}

void ManagerShader::init()
{
    auto& self = get();
    fmt::print("ManagerShader::init()...\n");
    // Everything is released before the version check, so a repeated init starts from an empty
    // cache on either path.
    self.releaseAll();
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        fmt::print("ManagerShader: Will load default OGL 3.2+ shaders during invocation of "
                   "ManagerShader::init_from_GLContext_Owning_Thread()...\n");
        return;
    }
    // releaseAll has just cleared defaultShader, so in practice the warning depends only on
    // createwindow not being "0".
    if (self.defaultShader == nullptr && ManagerEnvironmentConfiguration::getVariableValue("createwindow") != "0")
        fmt::print("WARNING: OpenGL Context Version is < 3.2 and Cannot load DEFAULT_SHADER...\n"
                   "Modern Shaders require a GL Context of 3.2+, only GLSL Shaders using #version 1.20 or earlier are "
                   "supported.\n"
                   "OpenGL Version | GLSL Version\n"
                   "    2.0        |    1.10\n"
                   "    2.1        |    1.20\n"
                   "    3.0        |    1.30\n"
                   "    3.1        |    1.40\n"
                   "    3.2        |    1.50\n"
                   "    4.x+       |    4.x+ (After 3.2, the OpenGL Version MATCHES the GLSL Version).\n");
}

// An existing default is left alone. If New returns null, nothing is recorded and a later call
// tries again. A created shader is added to ownedShaders, which releaseAll clears.
template <typename T> void ManagerShader::createDefault(T*& reference)
{
    if (reference != nullptr)
        return;
    reference = T::New();
    if (reference != nullptr)
        ownedShaders.emplace_back(reference);
}

// Each default is made only if it is still missing, so a second call creates nothing new.
void ManagerShader::init_from_GLContext_Owning_Thread()
{
    auto& self = get();
    fmt::print("ManagerShader::init_from_GLContext_Owning_Thread(): This should be invoked on main thread *after* "
               "main() is executing...\n");
    self.createDefault(self.defaultShader);
    self.createDefault(self.defaultSelectionShader);
    self.createDefault(self.defaultLoadingScreenShader);
    self.createDefault(self.defaultIndexedGeometryLinesShader);
    self.createDefault(self.defaultBoundingBoxLinesShader);
    self.createDefault(self.defaultOrthoStencilShader);
    self.createDefault(self.defaultPerVertexColorShader);
}

// Shaders outside the owned list keep pointing at programs deleted here: their owners delete them
// first, which is why the engine shuts this manager down last.
void ManagerShader::releaseAll()
{
    // The shadow-map flag is reset along with the shaders, so it never outlives them.
    shadowMapInUse = false;
    ownedShaders.clear();
    defaultShader = nullptr;
    defaultSelectionShader = nullptr;
    defaultBoundingBoxLinesShader = nullptr;
    defaultOrthoStencilShader = nullptr;
    defaultLoadingScreenShader = nullptr;
    defaultIndexedGeometryLinesShader = nullptr;
    defaultPerVertexColorShader = nullptr;
    // A context made since the last release starts with no program; an old one keeps none either.
    if (programInContext != 0 && ManagerWindowing::windowExists())
        glUseProgram(0);
    // After this both the requested and the bound program are 0, which matches a context with
    // nothing bound.
    currentProgram = 0;
    programInContext = 0;
    programs.clear();
}

void ManagerShader::shutdown() { get().releaseAll(); }

GLSLShaderDataShared* ManagerShader::loadShader(const std::string& vertexShaderPath,
                                                const std::string& fragmentShaderPath,
                                                const std::string& geometryShaderPath, GLenum geometryInputType,
                                                GLenum geometryOutputType, int geometryMaxOutputVertices,
                                                const std::string& preamble)
{
    auto& self = get();
    // Below 3.2 the fixed-function path draws everything: a driver that offers programs anyway (Mesa
    // gives a 2.1 request a 4.5 compatibility context) gets none.
    if (!ManagerWindowing::windowExists() || glCreateShader == nullptr || !ManagerOpenGLState::isGL32OrGreater())
        return nullptr;
    // The primitive types are checked even when no geometry shader path is given.
    if (!isGeometryOutputType(geometryOutputType))
        abortOnPrimitiveType("Output", "   'GL_POINTS', 'GL_LINE_STRIP', or 'GL_TRIANGLE_STRIP'...\n",
                             geometryOutputType);
    if (!isGeometryInputType(geometryInputType))
        abortOnPrimitiveType("Input",
                             "   'GL_POINTS', 'GL_LINES', 'GL_LINES_ADJACENCY_EXT',\n"
                             "   'GL_TRIANGLES', or 'GL_TRIANGLES_ADJACENCY_EXT'...\n",
                             geometryInputType);
    // The fourth path is always empty. The geometry types and the vertex count are not part of the
    // key, so a second request with the same paths and preamble gets the first program whatever
    // types it passes.
    const ProgramPaths key = {vertexShaderPath, fragmentShaderPath, geometryShaderPath, "", preamble};
    if (const auto found = self.programs.find(key); found != self.programs.end())
        return found->second.get();
    auto program = std::make_unique<GLSLShaderDataShared>(vertexShaderPath, fragmentShaderPath, geometryShaderPath,
                                                          geometryInputType, geometryOutputType,
                                                          geometryMaxOutputVertices, "", preamble);
    // A program that fails to build is not cached: it is destroyed here, and the next request with
    // the same key tries again.
    if (!program->createProgram())
        return nullptr;
    // The map owns the program, so the returned pointer stays valid until releaseAll clears the
    // cache.
    return self.programs.emplace(key, std::move(program)).first->second.get();
}

void ManagerShader::useProgram(GLuint program)
{
    auto& self = get();
    // The request is always recorded, even when the context keeps another program.
    self.currentProgram = program;
    if (program == self.programInContext)
        return;
    // Fixed-function drawing reads whatever program the context holds, so there leaving one cannot wait.
    if (program == 0 && ManagerOpenGLState::isGL32OrGreater())
        return;
    glUseProgram(program);
    self.programInContext = program;
}

GLuint ManagerShader::getCurrentProgram() { return get().currentProgram; }

// Unlike useProgram(0), this unbinds on every version, as long as something is bound.
void ManagerShader::releaseProgram()
{
    auto& self = get();
    self.currentProgram = 0;
    if (self.programInContext == 0)
        return;
    glUseProgram(0);
    self.programInContext = 0;
}

void ManagerShader::setShadowMapInUse(bool inUse) { get().shadowMapInUse = inUse; }

bool ManagerShader::isShadowMapInUse() { return get().shadowMapInUse; }

GLSLShaderDefaultGL32* ManagerShader::getDefaultShaderCopy()
{
    // The caller gets a new clone to own. The result is null when the defaults have not been
    // created.
    const auto* lit = get().defaultShader;
    return lit == nullptr ? nullptr : lit->clone();
}

GLSLShaderDefaultSelectionGL32* ManagerShader::getDefaultSelectionShader() { return get().defaultSelectionShader; }

GLSLShaderDefaultBoundingBoxLinesGL32* ManagerShader::getDefaultBoundingBoxLinesShader()
{
    return get().defaultBoundingBoxLinesShader;
}

GLSLShaderDefaultIndexedGeometryLinesGL32* ManagerShader::getDefaultIndexedGeometryLinesShader()
{
    return get().defaultIndexedGeometryLinesShader;
}

GLSLShaderDefaultLoadingScreenGL32* ManagerShader::getDefaultLoadingScreenShader()
{
    return get().defaultLoadingScreenShader;
}

GLSLShaderDefaultGL32PerVertexColor* ManagerShader::getDefaultPerVertexColorShader()
{
    return get().defaultPerVertexColorShader;
}

// This returns the largest size any cached program reports for the named block, or 0 if none has
// it. For example, programs reporting 64 and 128 give 128.
std::size_t ManagerShader::getUniformBlockDataSize(const std::string& blockName)
{
    std::size_t largest = 0;
    for (const auto& [paths, program] : get().programs)
    {
        const GLuint handle = program->getProgramHandle();
        const GLuint index = glGetUniformBlockIndex(handle, blockName.c_str());
        if (index == GL_INVALID_INDEX)
            continue;
        GLint size = 0;
        glGetActiveUniformBlockiv(handle, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        largest = std::max(largest, static_cast<std::size_t>(size));
    }
    return largest;
}

GLSLShader* ManagerShader::loadCrazyBumpShader()
{
    const std::string& mm = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
    // The geometry arguments pass the primitive checks even though no geometry shader path is
    // given.
    GLSLShader* shader =
        GLSLShader::New(mm + "/shaders/crazybump_DIFFUSE_NRM_SPEC.vert",
                        mm + "/shaders/crazybump_DIFFUSE_NRM_SPEC.frag", "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
    if (shader == nullptr)
        return nullptr;
    GLuint unit = 0;
    // The samplers get texture units in list order: diffuse 0, normal 1 and specular 2.
    for (const char* sampler : {"diffuseTexture", "normalTexture", "specularTexture"})
    {
        auto* uniform = new GLSLUniform(sampler, atSAMPLER2D, shader->getShaderHandle());
        uniform->setValue(unit++);
        shader->addUniform(uniform);
    }
    // The tangent attribute is added after the uniforms and takes the shader itself rather than
    // its handle.
    shader->addAttribute(new GLSLAttribute("tangent", atVEC3, shader));
    return shader;
}

} // namespace Kelm
