#pragma once

#include <GL/glew.h>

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
                         std::string computeShaderPath, std::string vertexPreamble = {});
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
    // Lines put after the vertex file's first (version) line when it is compiled.
    const std::string& getVertexPreamble() const { return vertexPreamble; }
    GLenum getGeometryInputType() const { return geometryInputType; }
    GLenum getGeometryOutputType() const { return geometryOutputType; }
    int getGeometryMaxOutputVertices() const { return geometryMaxOutputVertices; }

private:
    bool compileShader(GLenum stage, const std::string& path, GLuint& shader);
    bool linkProgram();
    bool prepareGeometryStage();

    std::string vertexShaderPath;
    std::string fragmentShaderPath;
    std::string geometryShaderPath;
    std::string computeShaderPath;
    std::string vertexPreamble;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint geometryShader = 0;
    GLenum geometryInputType;
    GLenum geometryOutputType;
    int geometryMaxOutputVertices;
    GLuint computeShader = 0;
    GLuint program = 0;
};

} // namespace Kelm
