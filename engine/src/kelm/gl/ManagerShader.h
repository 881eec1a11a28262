#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class GLSLShader;
class GLSLShaderDataShared;
class GLSLShaderDefaultGL32;
class GLSLShaderDefaultSelectionGL32;
class GLSLShaderDefaultBoundingBoxLinesGL32;
class GLSLShaderDefaultOrthoStencilGL32;
class GLSLShaderDefaultLoadingScreenGL32;
class GLSLShaderDefaultIndexedGeometryLinesGL32;
class GLSLShaderDefaultGL32PerVertexColor;

// Owner of the compiled programs (one per set of shader files) and of the engine's default shaders;
// keeps the program current in the context so that glUseProgram is issued only on a change. On the
// shader path leaving a program (program 0) reaches the context only at `releaseProgram`: every
// drawable binds its own program before it draws, and a switch to no program and back before each
// draw makes software drivers rebuild their shader state per draw (about ten times the frame time for
// a few hundred objects on llvmpipe). On the fixed-function path it reaches the context at once.
// Main thread only, except the default-shader copies, which model readers take from their tasks.
class ManagerShader
{
public:
    ~ManagerShader();

    static void init();
    // Creates the default shaders that are still missing; needs the context.
    static void init_from_GLContext_Owning_Thread();
    static void shutdown();

    // The shared program for these files, created on first request; null when it cannot be built.
    // Output and input primitive types outside the geometry stage's kinds abort. Lines of the preamble
    // follow the version line of the vertex and fragment files, and each preamble makes a program of
    // its own.
    static GLSLShaderDataShared* loadShader(const std::string& vertexShaderPath, const std::string& fragmentShaderPath,
                                            const std::string& geometryShaderPath, GLenum geometryInputType,
                                            GLenum geometryOutputType, int geometryMaxOutputVertices,
                                            const std::string& preamble = {});
    static void useProgram(GLuint program);
    // The program last asked for: 0 after an unbind, even while the context still holds the last one.
    static GLuint getCurrentProgram();
    // Makes no program current in the context now, for what follows the engine's drawing (the end of
    // a frame) or needs the context itself without a program.
    static void releaseProgram();
    // Whether the frame being drawn has a shadow map for the programs to look up; the renderer says
    // so as it fills the camera block, and the lit defaults leave their lookup out while it has none.
    static void setShadowMapInUse(bool inUse);
    static bool isShadowMapInUse();

    // A new copy of the lit default, owned by the caller; null without one.
    static GLSLShaderDefaultGL32* getDefaultShaderCopy();
    static GLSLShaderDefaultSelectionGL32* getDefaultSelectionShader();
    static GLSLShaderDefaultBoundingBoxLinesGL32* getDefaultBoundingBoxLinesShader();
    static GLSLShaderDefaultIndexedGeometryLinesGL32* getDefaultIndexedGeometryLinesShader();
    static GLSLShaderDefaultLoadingScreenGL32* getDefaultLoadingScreenShader();
    static GLSLShaderDefaultGL32PerVertexColor* getDefaultPerVertexColorShader();
    // The largest GL_UNIFORM_BLOCK_DATA_SIZE that a loaded program reports for the block; 0 when none has it.
    static std::size_t getUniformBlockDataSize(const std::string& blockName);
    // The bump-mapping shader with its three texture units and tangent attribute, owned by the caller.
    static GLSLShader* loadCrazyBumpShader();

private:
    // The four stages' paths and the preamble.
    using ProgramPaths = std::array<std::string, 5>;

    ManagerShader();
    static ManagerShader& get();
    void releaseAll();
    template <typename T> void createDefault(T*& reference);

    std::map<ProgramPaths, std::unique_ptr<GLSLShaderDataShared>> programs;
    GLuint currentProgram = 0;
    GLuint programInContext = 0;
    bool shadowMapInUse = false;
    GLSLShaderDefaultGL32* defaultShader = nullptr;
    GLSLShaderDefaultSelectionGL32* defaultSelectionShader = nullptr;
    GLSLShaderDefaultBoundingBoxLinesGL32* defaultBoundingBoxLinesShader = nullptr;
    GLSLShaderDefaultOrthoStencilGL32* defaultOrthoStencilShader = nullptr;
    GLSLShaderDefaultLoadingScreenGL32* defaultLoadingScreenShader = nullptr;
    GLSLShaderDefaultIndexedGeometryLinesGL32* defaultIndexedGeometryLinesShader = nullptr;
    GLSLShaderDefaultGL32PerVertexColor* defaultPerVertexColorShader = nullptr;
    std::vector<std::unique_ptr<GLSLShader>> ownedShaders;
};

} // namespace Kelm
