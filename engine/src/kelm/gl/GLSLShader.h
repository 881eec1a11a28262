#pragma once

#include "gl/GLSLAttribute.h"
#include "gl/GLSLUniform.h"
#include "math/Mat4T.h"

#include <GL/glew.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class Camera;
class GLSLShaderDataShared;
class ModelMeshSkin;

// What a drawable holds on the shader path: a shared program, its own uniform and attribute objects,
// and the two engine uniform blocks bound at its first bind.
class GLSLShader
{
public:
    struct UniformBlockBinding
    {
        int bindingPoint = 0;
        int blockIndex = 0;
        std::string blockName;
    };

    // Null when the program cannot be loaded.
    static GLSLShader* New(const std::string& vertexShaderPath, const std::string& fragmentShaderPath,
                           const std::string& geometryShaderPath, GLenum geometryInputType, GLenum geometryOutputType,
                           int geometryMaxOutputVertices);
    explicit GLSLShader(GLSLShaderDataShared* shared);
    virtual ~GLSLShader();

    GLSLShader(const GLSLShader&) = delete;
    // Fresh copies of the other's uniforms and attributes on its program; the blocks bind again.
    GLSLShader& operator=(const GLSLShader& other);

    virtual GLSLShader* clone() const;
    virtual void bindUniformBlocks();
    // The base ignores the draw's data; subclasses load it into their uniforms.
    virtual void bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, const ModelMeshSkin& skin);
    virtual void bind();
    virtual void unbind();

    // The shader takes ownership.
    void addUniform(GLSLUniform* uniform);
    void addAttribute(GLSLAttribute* attribute);
    bool bindUniformBlock(const std::string& blockName, int bindingPoint);

    GLuint getShaderHandle() const;
    GLSLShaderDataShared* getSharedData() const { return shared; }
    std::size_t getNumUniforms() const { return uniforms.size(); }
    std::size_t getNumAttributes() const { return attributes.size(); }
    GLSLUniform& getUniform(std::size_t index) const { return *uniforms.at(index); }
    GLSLAttribute& getAttribute(std::size_t index) const { return *attributes.at(index); }
    const std::vector<UniformBlockBinding>& getUniformBlockBindings() const { return uniformBlockBindings; }

protected:
    // Construction of a shader that a clone fills from its source, without asking GL for locations.
    struct Unfilled
    {
    };
    GLSLShader(GLSLShaderDataShared* sharedProgram, Unfilled) : shared(sharedProgram) {}
    // A default program: the two files under the shared multimedia path, without a geometry stage.
    static GLSLShaderDataShared* loadDefaultProgram(const std::string& vertexFile, const std::string& fragmentFile);
    // "VertexPosition" and "VertexColor" attributes and the model-view-projection uniform as uniform 0.
    void addPositionColorInputs(const char* mvpUniformName);
    // Makes the program current and sets uniform 0 to the matrix.
    void bindWithMVP(const Mat4& mvp);
    template <typename T> static T* cloneOf(const T& source)
    {
        auto* copy = new T(source.getSharedData(), Unfilled{});
        copy->GLSLShader::operator=(source);
        return copy;
    }

private:
    GLSLShaderDataShared* shared = nullptr;
    std::vector<std::unique_ptr<GLSLUniform>> uniforms;
    std::vector<std::unique_ptr<GLSLAttribute>> attributes;
    std::vector<UniformBlockBinding> uniformBlockBindings;
    bool uniformBlocksBound = false;
};

} // namespace Kelm
