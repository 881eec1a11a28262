#include "gl/ManagerOpenGLState.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "model/ManagerModelMultiplicity.h"
#include "core/ManagerWindowing.h"

#include <GL/glew.h>
#include <SDL.h>
#include <fmt/core.h>

namespace Kelm
{

namespace
{

std::string glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text == nullptr ? std::string("(none)") : std::string(text);
}

} // namespace

ManagerOpenGLState& ManagerOpenGLState::get()
{
    static ManagerOpenGLState instance;
    return instance;
}

ManagerOpenGLState& ManagerOpenGLState::init()
{
    auto& self = get();
    self.debugRenderMode = false;
    reInitOpenGLState(ManagerWindowing::getWindowWidth(), ManagerWindowing::getWindowHeight());
    return self;
}

// With a window the context tells its version; without one the configured request stands in.
void ManagerOpenGLState::readContext()
{
    if (!ManagerWindowing::windowExists())
    {
        glMajorVersion = ManagerEnvironmentConfiguration::getGLContextVersionMajor();
        glMinorVersion = ManagerEnvironmentConfiguration::getGLContextVersionMinor();
        profile = ManagerEnvironmentConfiguration::isGLContextProfileCore() ? Profile::CORE
                  : ManagerEnvironmentConfiguration::isGLContextProfileES() ? Profile::ES
                                                                            : Profile::COMPATIBILITY;
        return;
    }
    int sdlProfile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &glMajorVersion);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &glMinorVersion);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &sdlProfile);
    profile = sdlProfile == SDL_GL_CONTEXT_PROFILE_CORE ? Profile::CORE
              : sdlProfile == SDL_GL_CONTEXT_PROFILE_ES ? Profile::ES
                                                        : Profile::COMPATIBILITY;
}

void ManagerOpenGLState::reInitOpenGLState(int /*width*/, int /*height*/)
{
    get().readContext();
    if (ManagerWindowing::windowExists())
        glClearColor(0.195489f, 0.345865f, 0.68421f, 1.0f);
    applyGLState();
}

void ManagerOpenGLState::applyGLState()
{
    if (!ManagerWindowing::windowExists())
        return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

std::string ManagerOpenGLState::toString()
{
    const auto& self = get();
    const char* profileName = self.profile == Profile::CORE ? "CORE"
                              : self.profile == Profile::ES ? "ES"
                                                            : "COMPATIBILITY";
    std::string text = fmt::format("ManagerOpenGLState::toString():\n   Context Version: {:d}.{:d}\n   Profile: {:s}\n",
                                   self.glMajorVersion, self.glMinorVersion, profileName);
    if (ManagerWindowing::windowExists())
        text += fmt::format("   GL_VENDOR: {:s}\n   GL_RENDERER: {:s}\n   GL_VERSION: {:s}\n", glText(GL_VENDOR),
                            glText(GL_RENDERER), glText(GL_VERSION));
    return text;
}

int ManagerOpenGLState::getGLMajorVersion() { return get().glMajorVersion; }

bool ManagerOpenGLState::isGL32OrGreater()
{
    const auto& self = get();
    return self.glMajorVersion > 3 || (self.glMajorVersion == 3 && self.glMinorVersion >= 2);
}

bool ManagerOpenGLState::isCompatibilityProfile() { return get().profile == Profile::COMPATIBILITY; }
bool ManagerOpenGLState::isCoreProfile() { return get().profile == Profile::CORE; }
float ManagerOpenGLState::getFOV() { return get().fovDeg; }
float ManagerOpenGLState::getNearPlane() { return get().nearPlane; }
void ManagerOpenGLState::setNearPlane(float nearPlane) { get().nearPlane = nearPlane; }
float ManagerOpenGLState::getFarPlane() { return get().farPlane; }
void ManagerOpenGLState::setFarPlane(float farPlane) { get().farPlane = farPlane; }
bool ManagerOpenGLState::isFrustumCullingEnabled() { return get().frustumCullingEnabled; }
void ManagerOpenGLState::setFrustumCulling(bool enabled) { get().frustumCullingEnabled = enabled; }
bool ManagerOpenGLState::isDebugRenderMode() { return get().debugRenderMode; }
void ManagerOpenGLState::setDebugRenderMode(bool enabled) { get().debugRenderMode = enabled; }
bool ManagerOpenGLState::isRenderingSelectionColors() { return false; }

bool ManagerOpenGLState::isFBOSupported()
{
    return ManagerWindowing::windowExists() && glCheckFramebufferStatusEXT != nullptr;
}

bool ManagerOpenGLState::isUsingVBOs() { return ManagerModelMultiplicity::isUsingVBOs(); }

} // namespace Kelm
