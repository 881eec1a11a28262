#include "gl/GLSLUniform.h"

#include "gl/GLSLTypes.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerShader.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>

namespace Kelm
{

GLSLUniform::GLSLUniform(std::string uniformName, int typeCode, GLuint programName)
    : name(std::move(uniformName)), program(programName), type(typeCode)
{
    location = glGetUniformLocation(program, name.c_str());
}

GLSLUniform::~GLSLUniform() = default;

GLSLUniform* GLSLUniform::clone() const { return new GLSLUniform(*this); }

template <typename Call> void GLSLUniform::withProgramCurrent(Call&& call)
{
    savedProgram = static_cast<int>(ManagerShader::getCurrentProgram());
    if (static_cast<GLuint>(savedProgram) != program)
        ManagerShader::useProgram(program);
    call();
    if (program != static_cast<GLuint>(savedProgram))
    {
        ManagerShader::releaseProgram();
        ManagerShader::useProgram(static_cast<GLuint>(savedProgram));
    }
}

void GLSLUniform::abortUnsupported(const char* argumentKind, const std::source_location& caller)
{
    fmt::print("ERROR: {:s}: Unsupported GLUniform type when calling setValue with {:s}...Exiting Program...\n",
               glErrorLocation(caller), argumentKind);
    std::fflush(stdout);
    std::abort();
}

void GLSLUniform::setValue(GLuint value)
{
    if (type < atSAMPLER_FIRST)
        abortUnsupported("GLuint*");
    withProgramCurrent([&] { glUniform1i(location, static_cast<GLint>(value)); });
}

void GLSLUniform::setValue(const int* v)
{
    switch (type)
    {
    case atBOOL:
    case atINT: withProgramCurrent([&] { glUniform1iv(location, 1, v); }); break;
    case atBVEC2:
    case atIVEC2: withProgramCurrent([&] { glUniform2iv(location, 1, v); }); break;
    case atBVEC3:
    case atIVEC3: withProgramCurrent([&] { glUniform3iv(location, 1, v); }); break;
    case atBVEC4:
    case atIVEC4: withProgramCurrent([&] { glUniform4iv(location, 1, v); }); break;
    default: abortUnsupported("int*");
    }
}

// GL refuses float setters on integer uniforms, which would leave them silently unset: bool and
// int codes are set with the integer calls.
void GLSLUniform::setValue(const float* v)
{
    const auto i = [&](std::size_t k) { return static_cast<GLint>(v[k]); };
    switch (type)
    {
    case atFLOAT: withProgramCurrent([&] { glUniform1f(location, v[0]); }); break;
    case atBOOL:
    case atINT: withProgramCurrent([&] { glUniform1i(location, i(0)); }); break;
    case atVEC2: withProgramCurrent([&] { glUniform2f(location, v[0], v[1]); }); break;
    case atBVEC2:
    case atIVEC2: withProgramCurrent([&] { glUniform2i(location, i(0), i(1)); }); break;
    case atVEC3: withProgramCurrent([&] { glUniform3fv(location, 1, v); }); break;
    case atBVEC3:
    case atIVEC3: withProgramCurrent([&] { glUniform3i(location, i(0), i(1), i(2)); }); break;
    case atVEC4: withProgramCurrent([&] { glUniform4fv(location, 1, v); }); break;
    case atBVEC4:
    case atIVEC4: withProgramCurrent([&] { glUniform4i(location, i(0), i(1), i(2), i(3)); }); break;
    case atMAT2: withProgramCurrent([&] { glUniformMatrix2fv(location, 1, GL_FALSE, v); }); break;
    case atMAT3: withProgramCurrent([&] { glUniformMatrix3fv(location, 1, GL_FALSE, v); }); break;
    case atMAT4: withProgramCurrent([&] { glUniformMatrix4fv(location, 1, GL_FALSE, v); }); break;
    default: abortUnsupported("float*");
    }
}

void GLSLUniform::setValue(float value)
{
    if (type == atBOOL || type == atINT)
        withProgramCurrent([&] { glUniform1i(location, static_cast<GLint>(value)); });
    else
        withProgramCurrent([&] { glUniform1f(location, value); });
}

GLint GLSLUniform::updateUniformGLIDfromStringName()
{
    if (program == static_cast<GLuint>(-1) || name.empty())
        fmt::print("ERROR: GLSLUniform::updateUniformGLIDfromStringName()...\nInvalid ProgramShaderHandle or invalid "
                   "uniform name...\n");
    location = glGetUniformLocation(program, name.c_str());
    return location;
}

} // namespace Kelm
