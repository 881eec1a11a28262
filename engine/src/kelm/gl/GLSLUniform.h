#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <memory>
#include <source_location>
#include <string>

namespace Kelm
{

class GLSLProgramUniformValues;

// One named uniform of one program with typed setters. A setter makes the uniform's program current
// for its call and then restores the program that was current before; given the program's recorded
// values, it leaves out a value that the program already holds.
class GLSLUniform
{
public:
    // Reads the location from the program.
    GLSLUniform(std::string name, int typeCode, GLuint program);
    virtual ~GLSLUniform();

    // A texture unit, for sampler codes only; any other code aborts.
    virtual void setValue(GLuint value);
    // bool and int codes, scalars and vectors; any other code aborts.
    virtual void setValue(const int* values);
    // Every non-sampler code; bool and int codes are set as integers. A sampler code aborts.
    virtual void setValue(const float* values);
    virtual GLint updateUniformGLIDfromStringName();
    virtual GLint getLocation() const { return location; }
    virtual int getType() const { return type; }
    virtual GLSLUniform* clone() const;
    // One float for float codes, one integer for bool and int codes.
    void setValue(float value);

    const std::string& getName() const { return name; }
    GLuint getProgram() const { return program; }
    // The record of the values its program holds, shared by every uniform of that program.
    void shareProgramValues(std::shared_ptr<GLSLProgramUniformValues> values);

protected:
    GLSLUniform(const GLSLUniform&) = default;
    GLSLUniform& operator=(const GLSLUniform&) = delete;

private:
    template <typename Call> void withProgramCurrent(const void* value, std::size_t bytes, Call&& call);
    [[noreturn]] static void abortUnsupported(const char* argumentKind,
                                              const std::source_location& caller = std::source_location::current());

    std::string name;
    GLint location = -1;
    GLuint program = 0;
    int type = 0;
    int savedProgram = -1;
    std::shared_ptr<GLSLProgramUniformValues> programValues;
};

} // namespace Kelm
