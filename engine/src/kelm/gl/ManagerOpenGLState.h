#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

namespace Kelm
{

enum class KELM_GL_CONTEXT_PROFILE : std::uint8_t
{
    COMPATIBILITY = 0,
    CORE = 1,
    ES = 2,
    UNINITIALIZED = 3
};

// "KELM_GL_CONTEXT_PROFILE::CORE" and the like.
std::ostream& operator<<(std::ostream& out, KELM_GL_CONTEXT_PROFILE profile);

// The process-wide record of the current OpenGL context (version, profile) and of the fixed state the
// engine applies, with the default projection values. Drawables ask it at draw time which path to take.
class ManagerOpenGLState
{
public:
    static ManagerOpenGLState& init();
    // Re-reads the context, stubs missing entry points and applies the start-up state; runs on every resize.
    static void reInitOpenGLState(int width, int height);
    static void applyGLState();
    static std::string toString();

    static int getGLMajorVersion();
    static bool isGL32OrGreater();
    static bool isCompatibilityProfile();
    static bool isCoreProfile();

    static float getFOV();
    static float getNearPlane();
    static void setNearPlane(float nearPlane);
    static float getFarPlane();
    static void setFarPlane(float farPlane);
    static bool isFrustumCullingEnabled();
    static void setFrustumCulling(bool enabled);
    static bool isDebugRenderMode();
    static void setDebugRenderMode(bool enabled);
    static bool isRenderingSelectionColors();
    static bool isFBOSupported();
    static bool isUsingVBOs();

    // The driver's debug messages arrive here, synchronously on the context's thread.
    static void openGLDebugCallback(unsigned source, unsigned type, unsigned id, unsigned severity, int length,
                                    const char* message, const void* userParam);
    // Message ids the debug callback drops without a word.
    static const std::set<unsigned>& ignoredDebugMessageIds();

private:
    ManagerOpenGLState();
    static ManagerOpenGLState& get();
    void setStartUpValues();
    void readContext();
    void setUpCompatibility(int width, int height);
    void setUpCore();
    void setUpDebugCallback(bool enabled);

    bool blendEnabled = true;
    bool depthTestEnabled = true;
    bool texture2DEnabled = false;
    bool globalAmbientEnabled = false;
    bool fogEnabled = false;
    unsigned fogMode = 0;
    float fogColor[4] = {0.5f, 0.5f, 0.5f, 0.9f};
    float fogDensity = 0.5f;
    unsigned fogHint = 0;
    float fogStart = 5.0f;
    float fogEnd = 905.0f;
    float globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    bool specularEnabled = false;
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool shininessEnabled = false;
    float shininess = 0.0f;
    bool colorMaterialEnabled = true;
    bool frustumCullingEnabled = true;
    float fovDeg = 65.0f;
    float farPlane = 1000.0f;
    float nearPlane = 0.1f;
    bool debugRenderMode = false;
    bool renderSelectionColors = false;
    int glMajorVersion = -1;
    int glMinorVersion = -1;
    KELM_GL_CONTEXT_PROFILE profile = KELM_GL_CONTEXT_PROFILE::UNINITIALIZED;
    bool haltOnEachDebugMessage = true;
};

} // namespace Kelm
