#include "gl/KelmOpenGLErrors.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "scene/WO.h"

#include <GL/glew.h>
#include <fmt/core.h>

namespace Kelm
{

namespace
{

const char* glErrorKind(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "UNKNOWN_GL_ERROR";
    }
}

} // namespace

std::size_t printOpenGLErrors(int tag, const WO* wo, const std::string& location)
{
    // Without a current context glGetError has nothing to report and may not be callable.
    if (!ManagerWindowing::windowExists())
        return 0;
    const bool silent = toBool(ManagerEnvironmentConfiguration::getVariableValue("glDebug_DisablePrintOpenGLErrors"));
    std::size_t count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        if (silent)
            continue;
        ++count;
        fmt::print("GL Error #{:d}: {:s} (tag {:d}) at {:s}", count, glErrorKind(error), tag, location);
        if (wo != nullptr)
            fmt::print(" WO '{:s}' id {:d}", wo->getLabel(), wo->getID());
        fmt::print("\n");
    }
    return count;
}

std::size_t printOpenGLErrors(const std::string& location) { return printOpenGLErrors(0, nullptr, location); }

std::string glErrorLocation(const std::source_location& caller)
{
    return fmt::format("{:s}:{:d}", caller.file_name(), caller.line());
}

} // namespace Kelm
