#pragma once

#include "gl/GLSLProgramUniformValues.h"

#include <GL/glew.h>

#include <memory>
#include <string>

namespace Kelm
{

// One compiled and linked GL program built from up to four shader files. The shader manager owns
// every instance and hands the same one to every shader object that asks for the same files.
class GLSLShaderDataShared
{
public:
    GLSLShaderDataShared(std::string vertexShaderPath, std::string fragmentShaderPath, std::string geometryShaderPath,
                         GLenum geometryInputType, GLenum geometryOutputType, int geometryMaxOutputVertices,
                         std::string computeShaderPath, std::string preamble = {});
    virtual ~GLSLShaderDataShared();

    GLSLShaderDataShared(const GLSLShaderDataShared&) = delete;
    GLSLShaderDataShared& operator=(const GLSLShaderDataShared&) = delete;

    // Compiles every stage that has a path, attaches and links; false when a stage or the link failed.
    bool createProgram();
    GLuint getProgramHandle() const { return program; }

    // Order of the four paths taken as a tuple (vertex, fragment, geometry, compute).
    bool lessThan(const GLSLShaderDataShared& other) const;

    const std::string& getVertexShaderPath() const { return vertexShaderPath; }
    const std::string& getFragmentShaderPath() const { return fragmentShaderPath; }
    const std::string& getGeometryShaderPath() const { return geometryShaderPath; }
    const std::string& getComputeShaderPath() const { return computeShaderPath; }
    // Lines put after the first (version) line of the vertex and fragment files when they are compiled.
    const std::string& getPreamble() const { return preamble; }
    GLenum getGeometryInputType() const { return geometryInputType; }
    GLenum getGeometryOutputType() const { return geometryOutputType; }
    int getGeometryMaxOutputVertices() const { return geometryMaxOutputVertices; }
    // The values this program's uniforms hold, for every uniform object made on it.
    const std::shared_ptr<GLSLProgramUniformValues>& getUniformValues() const { return uniformValues; }

private:
    bool compileShader(GLenum stage, const std::string& path, GLuint& shader);
    bool linkProgram();
    bool prepareGeometryStage();

    std::string vertexShaderPath;
    std::string fragmentShaderPath;
    std::string geometryShaderPath;
    std::string computeShaderPath;
    std::string preamble;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint geometryShader = 0;
    GLenum geometryInputType;
    GLenum geometryOutputType;
    int geometryMaxOutputVertices;
    GLuint computeShader = 0;
    GLuint program = 0;
    std::shared_ptr<GLSLProgramUniformValues> uniformValues = std::make_shared<GLSLProgramUniformValues>();
};

} // namespace Kelm
