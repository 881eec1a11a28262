/*
 * Ties a shared linked program to one drawable's own uniform and attribute objects. New asks the
 * shader manager for a program built from the files and wraps it, and subclasses add their
 * uniforms and attributes at construction. The first bind on a 3.2 or later context binds the
 * CameraTransforms and LightInfo blocks to points 0 and 1, then each bind makes the program
 * current through the manager. Copies go through cloneOf, which builds an unfilled subclass and
 * runs the base assignment to clone the parts.
 */
#include "gl/GLSLShader.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/GLSLShaderDataShared.h"
#include "gl/GLSLTypes.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"

#include <fmt/core.h>

namespace Kelm
{

GLSLShader* GLSLShader::New(const std::string& vertexShaderPath, const std::string& fragmentShaderPath,
                            const std::string& geometryShaderPath, GLenum geometryInputType, GLenum geometryOutputType,
                            int geometryMaxOutputVertices)
{
    GLSLShaderDataShared* shared =
        ManagerShader::loadShader(vertexShaderPath, fragmentShaderPath, geometryShaderPath, geometryInputType,
                                  geometryOutputType, geometryMaxOutputVertices);
    // A null program means loading failed, so no shader object is made.
    return shared == nullptr ? nullptr : new GLSLShader(shared);
}

GLSLShader::GLSLShader(GLSLShaderDataShared* sharedProgram) : shared(sharedProgram) {}

GLSLShader::~GLSLShader() = default;

GLSLShader& GLSLShader::operator=(const GLSLShader& other)
{
    if (this == &other)
        return *this;
    // The unique_ptr members destroy this shader's own uniforms and attributes before the other's
    // are cloned in.
    uniforms.clear();
    attributes.clear();
    uniformBlockBindings.clear();
    shared = other.shared;
    for (const auto& uniform : other.uniforms)
        uniforms.emplace_back(uniform->clone());
    for (const auto& attribute : other.attributes)
    {
        attributes.emplace_back(attribute->clone());
        // A cloned attribute still points at the source shader, so each is pointed at this one.
        attributes.back()->setOwner(this);
    }
    uniformBlockBindings = other.uniformBlockBindings;
    return *this;
}

GLSLShader* GLSLShader::clone() const { return cloneOf(*this); }

void GLSLShader::addUniform(GLSLUniform* uniform)
{
    // Only a uniform made on this shader's own program gets that program's shared record of last
    // values.
    if (shared != nullptr && uniform->getProgram() == shared->getProgramHandle())
        uniform->shareProgramValues(shared->getUniformValues());
    uniforms.emplace_back(uniform);
}

void GLSLShader::addAttribute(GLSLAttribute* attribute) { attributes.emplace_back(attribute); }

GLuint GLSLShader::getShaderHandle() const { return shared == nullptr ? 0 : shared->getProgramHandle(); }

bool GLSLShader::bindUniformBlock(const std::string& blockName, int bindingPoint)
{
    const GLuint index = glGetUniformBlockIndex(getShaderHandle(), blockName.c_str());
    // GL returns GL_INVALID_INDEX, all bits set, for a block the program lacks, which reads as -1
    // once cast to GLint.
    if (static_cast<GLint>(index) < 0)
        return false;
    glUniformBlockBinding(getShaderHandle(), index, static_cast<GLuint>(bindingPoint));
    uniformBlockBindings.push_back({bindingPoint, static_cast<int>(index), blockName});
    return true;
}

void GLSLShader::bindUniformBlocks()
{
    // A missing block is reported and skipped; the other is still tried.
    for (const auto& [block, binding] : {std::pair{"CameraTransforms", 0}, std::pair{"LightInfo", 1}})
        if (!bindUniformBlock(block, binding))
            fmt::print("Shader (GLuint Handle{:d}) does NOT contain and is NOT using \"{:s}\" Uniform Block...\n",
                       getShaderHandle(), block);
    // Set even when a block was missing, so the lookup runs once per shader.
    uniformBlocksBound = true;
}

void GLSLShader::bind(const Mat4&, const Mat4&, const Camera&, const ModelMeshSkin&) { bind(); }

void GLSLShader::bind()
{
    // On contexts older than 3.2 the blocks are never looked up.
    if (!uniformBlocksBound && ManagerOpenGLState::isGL32OrGreater())
        bindUniformBlocks();
    ManagerShader::useProgram(getShaderHandle());
}

void GLSLShader::unbind() { ManagerShader::useProgram(0); }

GLSLShaderDataShared* GLSLShader::loadDefaultProgram(const std::string& vertexFile, const std::string& fragmentFile)
{
    const std::string& mm = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
    // Both files are resolved under the shared multimedia path by plain concatenation, so each
    // file name is relative to it.
    return ManagerShader::loadShader(mm + vertexFile, mm + fragmentFile, "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
}

void GLSLShader::addPositionColorInputs(const char* mvpUniformName)
{
    addAttribute(new GLSLAttribute("VertexPosition", atVEC3, this));
    addAttribute(new GLSLAttribute("VertexColor", atVEC4, this));
    // This is uniform 0, as bindWithMVP expects, only when no uniform was added before it.
    addUniform(new GLSLUniform(mvpUniformName, atMAT4, getShaderHandle()));
}

void GLSLShader::bindWithMVP(const Mat4& mvp)
{
    // Qualified so that the base bind runs, not a subclass override, and the program is current
    // before uniform 0 is set.
    GLSLShader::bind();
    getUniform(0).setValue(mvp.data());
}

} // namespace Kelm
