#pragma once

#include <string>

namespace Kelm
{

// The engine's record of the OpenGL context (version, profile) and its default state.
class ManagerOpenGLState
{
public:
    enum class Profile
    {
        COMPATIBILITY,
        CORE,
        ES
    };

    static ManagerOpenGLState& init();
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

private:
    ManagerOpenGLState() = default;
    static ManagerOpenGLState& get();
    void readContext();

    int glMajorVersion = 2;
    int glMinorVersion = 1;
    Profile profile = Profile::COMPATIBILITY;
    float fovDeg = 65.0f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    bool frustumCullingEnabled = true;
    bool debugRenderMode = false;
};

} // namespace Kelm
