/*
 * Wraps one named uniform of one program. The location is read once, at construction, and each
 * typed setter picks the GL call for the stored type code. A setter skips a value the shared
 * record reports unchanged; otherwise it switches to the uniform's program for the call and back.
 * A setter given a type it does not handle aborts the process.
 */
#include "gl/GLSLUniform.h"

#include "gl/GLSLProgramUniformValues.h"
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
    // GL returns -1 when the name is no active uniform, and GL ignores uniform calls at location
    // -1.
    location = glGetUniformLocation(program, name.c_str());
}

GLSLUniform::~GLSLUniform() = default;

// The default copy keeps the name, location, type and shared values record, so the clone sets the
// same program's uniform.
GLSLUniform* GLSLUniform::clone() const { return new GLSLUniform(*this); }

namespace
{

// The floats a float-array setter reads for the type code.
std::size_t floatsRead(int type)
{
    // Counts the elements a pointer setter reads, which sizes the bytes compared against the
    // record: vec3 or ivec3 give 3, mat4 gives 16, and scalars and unlisted codes give 1.
    switch (type)
    {
    case atVEC2:
    case atBVEC2:
    case atIVEC2: return 2;
    case atVEC3:
    case atBVEC3:
    case atIVEC3: return 3;
    case atVEC4:
    case atBVEC4:
    case atIVEC4:
    case atMAT2: return 4;
    case atMAT3: return 9;
    case atMAT4: return 16;
    default: return 1;
    }
}

} // namespace

void GLSLUniform::shareProgramValues(std::shared_ptr<GLSLProgramUniformValues> values)
{
    programValues = std::move(values);
}

template <typename Call> void GLSLUniform::withProgramCurrent(const void* value, std::size_t bytes, Call&& call)
{
    // Records the current program so it can be put back after the call.
    savedProgram = static_cast<int>(ManagerShader::getCurrentProgram());
    if (programValues != nullptr && !programValues->changes(location, value, bytes))
        return;
    // Switches only when another program is current; e.g. with program 7 current and this uniform
    // on 7, neither a switch nor a restore happens.
    if (static_cast<GLuint>(savedProgram) != program)
        ManagerShader::useProgram(program);
    call();
    // Puts the earlier program back, so setting this uniform leaves whatever program the caller
    // had bound.
    if (program != static_cast<GLuint>(savedProgram))
    {
        ManagerShader::releaseProgram();
        ManagerShader::useProgram(static_cast<GLuint>(savedProgram));
    }
}

void GLSLUniform::abortUnsupported(const char* argumentKind, const std::source_location& caller)
{
    // The default source_location argument is filled at the setter that called, so the message
    // names that call site; the flush gets the message out before abort ends the process.
    fmt::print("ERROR: {:s}: Unsupported GLUniform type when calling setValue with {:s}...Exiting Program...\n",
               glErrorLocation(caller), argumentKind);
    std::fflush(stdout);
    std::abort();
}

void GLSLUniform::setValue(GLuint value)
{
    // Codes below atSAMPLER_FIRST are the non-sampler types; only sampler codes take a texture
    // unit.
    if (type < atSAMPLER_FIRST)
        abortUnsupported("GLuint*");
    withProgramCurrent(&value, sizeof value, [&] { glUniform1i(location, static_cast<GLint>(value)); });
}

void GLSLUniform::setValue(const int* v)
{
    // floatsRead counts elements, so the bytes here are that count times sizeof(int), e.g. 12 for
    // an ivec3.
    const std::size_t bytes = floatsRead(type) * sizeof(int);
    switch (type)
    {
    case atBOOL:
    case atINT: withProgramCurrent(v, bytes, [&] { glUniform1iv(location, 1, v); }); break;
    case atBVEC2:
    case atIVEC2: withProgramCurrent(v, bytes, [&] { glUniform2iv(location, 1, v); }); break;
    case atBVEC3:
    case atIVEC3: withProgramCurrent(v, bytes, [&] { glUniform3iv(location, 1, v); }); break;
    case atBVEC4:
    case atIVEC4: withProgramCurrent(v, bytes, [&] { glUniform4iv(location, 1, v); }); break;
    default: abortUnsupported("int*");
    }
}

// GL refuses float setters on integer uniforms, which would leave them silently unset: bool and
// int codes are set with the integer calls.
void GLSLUniform::setValue(const float* v)
{
    // The float-to-GLint conversion truncates toward zero, so 2.7 becomes 2 and 0.5 for a bool
    // becomes false.
    const auto i = [&](std::size_t k) { return static_cast<GLint>(v[k]); };
    const std::size_t bytes = floatsRead(type) * sizeof(float);
    switch (type)
    {
    case atFLOAT: withProgramCurrent(v, bytes, [&] { glUniform1f(location, v[0]); }); break;
    case atBOOL:
    case atINT: withProgramCurrent(v, bytes, [&] { glUniform1i(location, i(0)); }); break;
    case atVEC2: withProgramCurrent(v, bytes, [&] { glUniform2f(location, v[0], v[1]); }); break;
    case atBVEC2:
    case atIVEC2: withProgramCurrent(v, bytes, [&] { glUniform2i(location, i(0), i(1)); }); break;
    case atVEC3: withProgramCurrent(v, bytes, [&] { glUniform3fv(location, 1, v); }); break;
    case atBVEC3:
    case atIVEC3: withProgramCurrent(v, bytes, [&] { glUniform3i(location, i(0), i(1), i(2)); }); break;
    case atVEC4: withProgramCurrent(v, bytes, [&] { glUniform4fv(location, 1, v); }); break;
    case atBVEC4:
    case atIVEC4: withProgramCurrent(v, bytes, [&] { glUniform4i(location, i(0), i(1), i(2), i(3)); }); break;
    case atMAT2: withProgramCurrent(v, bytes, [&] { glUniformMatrix2fv(location, 1, GL_FALSE, v); }); break;
    case atMAT3: withProgramCurrent(v, bytes, [&] { glUniformMatrix3fv(location, 1, GL_FALSE, v); }); break;
    case atMAT4: withProgramCurrent(v, bytes, [&] { glUniformMatrix4fv(location, 1, GL_FALSE, v); }); break;
    default: abortUnsupported("float*");
    }
}

void GLSLUniform::setValue(float value)
{
    // Bool and int codes take the value truncated through glUniform1i; every other code is sent
    // with glUniform1f.
    if (type == atBOOL || type == atINT)
        withProgramCurrent(&value, sizeof value, [&] { glUniform1i(location, static_cast<GLint>(value)); });
    else
        withProgramCurrent(&value, sizeof value, [&] { glUniform1f(location, value); });
}

GLint GLSLUniform::updateUniformGLIDfromStringName()
{
    // A program of -1 or an empty name only prints a message; the lookup still runs, and its
    // result is stored and returned.
    if (program == static_cast<GLuint>(-1) || name.empty())
        fmt::print("ERROR: GLSLUniform::updateUniformGLIDfromStringName()...\nInvalid ProgramShaderHandle or invalid "
                   "uniform name...\n");
    location = glGetUniformLocation(program, name.c_str());
    return location;
}

} // namespace Kelm
