#include "gl/KelmOpenGLErrors.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "scene/WO.h"

#include <GL/glew.h>

#include <iostream>

namespace Kelm
{

namespace
{

// The kind's text with its trailing blank, as it stands before the tag; empty for an unknown value.
const char* errorKindText(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "] - INVALID ENUM ";
    case GL_INVALID_VALUE: return "] - INVALID VALUE ";
    case GL_INVALID_OPERATION: return "] - INVALID OPERATION ";
    case GL_STACK_OVERFLOW: return "] - GL_STACK_OVERFLOW ";
    case GL_STACK_UNDERFLOW: return "] - GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "] - GL_OUT_OF_MEMORY ";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "] - GL_INVALID_FRAMEBUFFER_OPERATION ";
    case GL_CONTEXT_LOST: return "] - GL_CONTEXT_LOST ";
    default: return "";
    }
}

const std::string& locationText(const std::string& location) { return location; }
std::string locationText(const std::source_location& caller) { return glErrorLocation(caller); }

template <typename Location>
void printOneError(std::size_t index, GLenum error, int tag, const WO* wo, const Location& location)
{
    std::cout << " KELM GL ERROR[" << index;
    if (const std::string kind = errorKindText(error); !kind.empty())
        std::cout << kind << tag;
    else
        std::cout << "] - glGetError returned undefined error 0x" << std::hex << error << std::dec;
    std::cout << " - " << locationText(location) << "\n";
    if (wo != nullptr)
        std::cout << wo->getLabel() << " " << wo->getID() << "\n";
}

bool printingDisabled()
{
    // Asked after every draw: a key long enough to need the heap is made once.
    static const std::string key = "glDebug_DisablePrintOpenGLErrors";
    return toBool(ManagerEnvironmentConfiguration::getVariableValue(key));
}

// The location's text is made only for an error that is printed: most calls find the queue empty.
template <typename Location> std::size_t drainAndPrintErrors(int tag, const WO* wo, const Location& location)
{
    if (printingDisabled())
        return 0;
    // Without a current context there is no queue to read.
    if (!ManagerWindowing::windowExists())
        return 0;
    std::size_t printed = 0;
    int invalidOperations = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        // A driver in trouble can repeat one failure without end; two of them say enough.
        if (invalidOperations >= 2)
            break;
        printOneError(printed, error, tag, wo, location);
        if (error == GL_INVALID_OPERATION)
            ++invalidOperations;
        ++printed;
    }
    return printed;
}

} // namespace

std::size_t printOpenGLErrors(int tag, const WO* wo, const std::string& location)
{
    return drainAndPrintErrors(tag, wo, location);
}

std::size_t printOpenGLErrors(int tag, const WO* wo, const std::source_location& caller)
{
    return drainAndPrintErrors(tag, wo, caller);
}

std::size_t printOpenGLErrors(const std::string& location) { return printOpenGLErrors(0, nullptr, location); }

std::string glErrorLocation(const std::source_location& caller)
{
    return std::string(caller.file_name()) + ":" + std::to_string(caller.line());
}

} // namespace Kelm
