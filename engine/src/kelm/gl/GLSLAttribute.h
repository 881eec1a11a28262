#pragma once

#include <GL/glew.h>

#include <string>

namespace Kelm
{

class GLSLShader;

// One named vertex attribute of the program of its owning shader.
class GLSLAttribute
{
public:
    // Reads the location from the owner's program.
    GLSLAttribute(std::string name, int typeCode, GLSLShader* owner);
    virtual ~GLSLAttribute();
    virtual GLSLAttribute* clone() const;

    const std::string& getName() const { return name; }
    GLSLShader* getOwner() const { return owner; }
    void setOwner(GLSLShader* shader) { owner = shader; }
    int getType() const { return type; }
    GLint getLocation() const { return location; }

protected:
    GLSLAttribute(const GLSLAttribute&) = default;
    GLSLAttribute& operator=(const GLSLAttribute&) = delete;

private:
    std::string name;
    GLSLShader* owner = nullptr;
    int type = 0;
    GLint location = -1;
};

} // namespace Kelm
