/*
 * Builds and tears down one GL program from up to four shader files. createProgram checks that the
 * shader entry points are loaded, reads and compiles each stage that has a path, inserting the
 * preamble after the first line of vertex and fragment sources, then creates the program, attaches
 * every stage object made and links it, preparing the geometry primitives first when there is a
 * geometry stage. A failure prints a message or the GL log and waits for a key, but the later
 * stages and the link still run. The destructor deletes the stage objects and the program only
 * while a window still exists.
 */
#include "gl/GLSLShaderDataShared.h"

#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"

#include <fmt/core.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

namespace Kelm
{

namespace
{


// The diagnostics wait for a key; a closed input returns at once.
void waitForKey()
{
    // Flushed first so the prompt is on screen before the read blocks.
    std::fflush(stdout);
    (void)std::getchar();
}

bool shaderEntryPointsExist()
{
    // GLEW leaves each of these pointers null when the driver lacks the function; all ten are
    // needed to build and link a program.
    return glCreateShader != nullptr && glShaderSource != nullptr && glCompileShader != nullptr &&
           glGetShaderiv != nullptr && glGetShaderInfoLog != nullptr && glCreateProgram != nullptr &&
           glAttachShader != nullptr && glGetProgramiv != nullptr && glGetProgramInfoLog != nullptr &&
           glLinkProgram != nullptr;
}

// The info log of a shader or program; empty when its length is 0.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    // GL counts the terminating null in this length; the extra byte keeps the buffer terminated
    // whatever the driver writes.
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    // Building the string from the char pointer stops at the first null.
    return log.data();
}

// GLSL wants the version line first: the preamble goes right after it.
std::string withPreamble(std::string source, const std::string& preamble)
{
    if (preamble.empty())
        return source;
    // Example: "#version 150\nvoid main()" with preamble "#define X\n" becomes "#version
    // 150\n#define X\nvoid main()".
    const std::size_t firstLineEnd = source.find('\n');
    if (firstLineEnd == std::string::npos)
        return source + "\n" + preamble;
    source.insert(firstLineEnd + 1, preamble);
    return source;
}

void deleteShader(GLuint& shader)
{
    if (shader != 0)
        glDeleteShader(shader);
    // Zeroed, so a second call finds 0 and deletes nothing.
    shader = 0;
}

} // namespace

GLSLShaderDataShared::GLSLShaderDataShared(std::string vertexPath, std::string fragmentPath, std::string geometryPath,
                                           GLenum inputType, GLenum outputType, int maxOutputVertices,
                                           std::string computePath, std::string stagePreamble)
    : vertexShaderPath(std::move(vertexPath)), fragmentShaderPath(std::move(fragmentPath)),
      geometryShaderPath(std::move(geometryPath)), computeShaderPath(std::move(computePath)),
      preamble(std::move(stagePreamble)),
      geometryInputType(inputType), geometryOutputType(outputType), geometryMaxOutputVertices(maxOutputVertices)
{
}

// After the context is gone its objects are gone with it, and no GL call may follow.
GLSLShaderDataShared::~GLSLShaderDataShared()
{
    if (!ManagerWindowing::windowExists())
        return;
    // Each deletion is guarded by its entry point, which GLEW may have left null.
    if (glDeleteShader != nullptr)
    {
        deleteShader(vertexShader);
        deleteShader(geometryShader);
        deleteShader(fragmentShader);
        deleteShader(computeShader);
    }
    if (glDeleteProgram != nullptr && program != 0)
        glDeleteProgram(program);
}

bool GLSLShaderDataShared::lessThan(const GLSLShaderDataShared& other) const
{
    // std::tie compares in order: the vertex paths decide unless equal, then fragment, geometry
    // and compute; the preamble and geometry settings take no part, so two programs differing only
    // in those are neither less than the other.
    return std::tie(vertexShaderPath, fragmentShaderPath, geometryShaderPath, computeShaderPath) <
           std::tie(other.vertexShaderPath, other.fragmentShaderPath, other.geometryShaderPath,
                    other.computeShaderPath);
}

bool GLSLShaderDataShared::createProgram()
{
    if (!shaderEntryPointsExist())
    {
        fmt::print("WARNING: Your graphics card does not support necessary functions to\n"
                   "   instantiate an OpenGL Shader program...\n   NOT creating GLSLShader...\n");
        return false;
    }
    printOpenGLErrors(201214, nullptr);
    // A failed stage does not stop the later ones, nor the link.
    bool ok = true;
    if (!vertexShaderPath.empty())
        ok = compileShader(GL_VERTEX_SHADER, vertexShaderPath, vertexShader);
    if (!geometryShaderPath.empty())
        ok = compileShader(GL_GEOMETRY_SHADER, geometryShaderPath, geometryShader) && ok;
    if (!fragmentShaderPath.empty())
        ok = compileShader(GL_FRAGMENT_SHADER, fragmentShaderPath, fragmentShader) && ok;
    if (!computeShaderPath.empty())
    {
        printOpenGLErrors(0, nullptr);
        ok = compileShader(GL_COMPUTE_SHADER, computeShaderPath, computeShader) && ok;
    }
    // The program is made and linked whatever the stage results; only ok carries their failure.
    program = glCreateProgram();
    // A stage that compiled with errors is non-zero and still attached; only an empty path or a
    // file that did not open leaves 0.
    for (const GLuint shader : {vertexShader, geometryShader, fragmentShader, computeShader})
        if (shader != 0)
            glAttachShader(program, shader);
    printOpenGLErrors(123456, nullptr);
    // Linked before the results are combined, so a failed compile still links and prints the link
    // log.
    const bool linked = linkProgram();
    return ok && linked;
}

bool GLSLShaderDataShared::compileShader(GLenum stage, const std::string& path, GLuint& shader)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        fmt::print("ERROR: The shader {:s} failed to open.\n", path);
        waitForKey();
        return false;
    }
    // Lines joined with "\n" give back the file's bytes, carriage returns included.
    std::ostringstream text;
    text << file.rdbuf();
    // Geometry and compute sources get an empty preamble, which leaves them unchanged.
    const bool takesPreamble = stage == GL_VERTEX_SHADER || stage == GL_FRAGMENT_SHADER;
    const std::string source = withPreamble(text.str(), takesPreamble ? preamble : "");

    // The member is set before compiling, so a failed compile still leaves a handle that
    // createProgram attaches and the destructor deletes.
    shader = glCreateShader(stage);
    fmt::print("Compiling Shader: '{:s}'\n", path);
    const char* sourcePointer = source.c_str();
    glShaderSource(shader, 1, &sourcePointer, nullptr);
    glCompileShader(shader);

    if (const std::string log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog); !log.empty())
        fmt::print("Vertex Shader compile log:\n{:s}\n", log);
    printOpenGLErrors(2012141, nullptr);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // A status of 0 is GL_FALSE: the stage did not compile.
    if (status == 0)
    {
        fmt::print("Failed to compile shader {:d}\nPress ENTER to continue without this shader...\n", shader);
        waitForKey();
        return false;
    }
    return true;
}

// The legacy extension sets the primitives from outside; a 3.2 or later context links the core
// geometry stage, whose source declares them. Only without either can the stage not be linked.
bool GLSLShaderDataShared::prepareGeometryStage()
{
    if (glProgramParameteriEXT != nullptr)
    {
        // Without a compatibility profile the extension is present but its parameters are left
        // unset, and the stage's source must declare its primitives.
        if (ManagerOpenGLState::isCompatibilityProfile())
        {
            glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, static_cast<GLint>(geometryInputType));
            glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, static_cast<GLint>(geometryOutputType));
            glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, geometryMaxOutputVertices);
        }
        return true;
    }
    if (GLEW_VERSION_3_2 || ManagerOpenGLState::isGL32OrGreater())
        return true;
    fmt::print("glProgramParameteriEXT is NULL, cannot create a geometry shader on this hardware. Geometry Shader\n"
               "will not be linked...");
    return false;
}

bool GLSLShaderDataShared::linkProgram()
{
    // A geometry stage that cannot be prepared leaves the program unlinked and returns false
    // without a link log.
    if (geometryShader != 0 && !prepareGeometryStage())
        return false;
    glLinkProgram(program);
    printOpenGLErrors(98765, nullptr);
    fmt::print("Linking!\n");
    if (const std::string log = infoLog(program, glGetProgramiv, glGetProgramInfoLog); !log.empty())
        fmt::print("Program link log:\n{:s}\n", log);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    // A non-zero link status is GL_TRUE.
    if (status != 0)
    {
        fmt::print("Link successful for program {:d}\n", program);
        return true;
    }
    fmt::print("Failed to link program {:d}. Status returned is {:d}\nHit ENTER to continue normally...Fix this prior "
               "to a release...\n",
               program, status);
    waitForKey();
    return false;
}

} // namespace Kelm
