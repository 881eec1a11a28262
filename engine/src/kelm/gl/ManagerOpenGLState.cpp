/*
 * Keeps one process-wide record of the OpenGL context and of the fixed-function state the engine
 * wants, and pushes that state to the driver. init resets the record to start-up values and then
 * calls reInitOpenGLState. That call reads the version and profile from SDL, puts stubs into GLEW
 * entry-point pointers that are null, and branches into core or compatibility set-up, which
 * installs the debug callback, depth test, blending and projection. applyGLState replays the
 * stored flags whenever it is called, and most of the fixed-function state is sent only on a
 * compatibility profile. The static accessors read and write the single instance returned by
 * get(), and the version fields stay at -1 until readContext has run.
 */
#include "gl/ManagerOpenGLState.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerLight.h"
#include "math/KelmGeometryFrustum.h"
#include "math/Mat4T.h"
#include "model/ManagerModelMultiplicity.h"

#include <GL/glew.h>
#include <SDL.h>
#include <fmt/core.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace Kelm
{

namespace
{

// The same tag goes to printOpenGLErrors with every drain made in this file.
constexpr int stateTag = -859603558;

// The default argument is evaluated at the call site, so each report names the line that called
// drainErrors rather than this function.
void drainErrors(const std::source_location& caller = std::source_location::current())
{
    printOpenGLErrors(stateTag, nullptr, caller);
}

// Both the C++ and the C stdout buffers are flushed so the prompt is visible before getchar
// blocks; it returns after reading one character, normally the Enter key.
void waitForOneStateCharacter()
{
    std::cout.flush();
    std::fflush(stdout);
    (void)std::getchar();
}

// Stand-ins for entry points the driver lacks, so callers never jump through a null pointer.
void GLAPIENTRY stubGLDebugMessageCallback(GLDEBUGPROC, const void*)
{
    std::cout << " stubGLDebugMessageCallback substituted\n";
}
void GLAPIENTRY stubGLActiveTexture(GLenum) {}
void GLAPIENTRY stubGLClientActiveTexture(GLenum) {}
// The start and end arguments only hint at the index bounds, so dropping them and calling
// glDrawElements draws the same primitives.
void GLAPIENTRY stubGLDrawRangeElements(GLenum mode, GLuint, GLuint, GLsizei count, GLenum type, const void* indices)
{
    glDrawElements(mode, count, type, indices);
}
void GLAPIENTRY stubGLGenerateMipmap(GLenum)
{
    std::cout << "stub glGenerateMipmap... Update your driver to OpenGL 3.0...\n";
}
void GLAPIENTRY stubGLDispatchCompute(GLuint x, GLuint y, GLuint z)
{
    std::cout << "stub glDispatchCompute( " << x << ", " << y << ", " << z << "\n";
}
void GLAPIENTRY stubGLDispatchComputeIndirect(GLintptr offset)
{
    std::cout << " stubGLDispatchComputeIndirect " << offset << "\n";
}

// GLEW's gl* names read these pointer variables, so a stub put there reaches every caller.
template <typename EntryPoint> bool stubWhenMissing(EntryPoint& entry, EntryPoint stub)
{
    // Returns true only when it installed the stub, so the caller can log the substitution; a
    // pointer the driver supplied is never overwritten.
    if (entry != nullptr)
        return false;
    entry = stub;
    return true;
}

// Each check skips pointers that are already non-null, so running again on a later
// reInitOpenGLState leaves earlier stubs in place and prints no new warning for them.
void stubMissingEntryPoints()
{
    (void)stubWhenMissing(__glewDebugMessageCallback, &stubGLDebugMessageCallback);
    if (__glewActiveTexture == nullptr)
    {
        std::cout << "GL WARNING: glActiveTexture is not supported on this hardware...\n";
        __glewActiveTexture = &stubGLActiveTexture;
        std::cout << "   glActiveTexture stubified...\n";
    }
    if (__glewClientActiveTexture == nullptr)
    {
        std::cout << "GL WARNING: glClientActiveTexture is not supported on this hardware...\n";
        __glewClientActiveTexture = &stubGLClientActiveTexture;
        std::cout << "   glClientActiveTexture stubified...\n";
    }
    if (stubWhenMissing(__glewDrawRangeElements, &stubGLDrawRangeElements))
        std::cout << "glDrawRangeElements is using stubGLDrawRangeElements as Range is not supported on your "
                     "hardware...\n";
    if (__glewGenerateMipmap == nullptr)
    {
        std::cout << "GL WARNING: glGenerateMipmap is not supported on this hardware...\n";
        __glewGenerateMipmap = &stubGLGenerateMipmap;
        std::cout << "glGenerateMipmap is using stubGLGenerateMipmap as glGenerateMipmap requires OpenGL 3.0, "
                     "which is not currently supported on your hardware...\n";
    }
    if (__glewDispatchCompute == nullptr)
    {
        std::cout << "GL WARNING: glDispatchCompute - OpenGL 4.3 Compute Shaders are not supported on this "
                     "hardware/driver... \n";
        __glewDispatchCompute = &stubGLDispatchCompute;
    }
    if (__glewDispatchComputeIndirect == nullptr)
    {
        std::cout << "GL WARNING: OpenGL 4.3 Compute Shaders are not supported on this hardware/driver... \n";
        __glewDispatchComputeIndirect = &stubGLDispatchComputeIndirect;
    }
    // This branch only reports: no stub is installed for glFramebufferRenderbuffer.
    if (__glewFramebufferRenderbuffer != nullptr)
        std::cout << "glFramebufferRenderbuffer is SUPPORTED...\n"
                  << "glDispatchCompute is SUPPORTED...\n";
    else
        std::cout << "GL WARNING: OpenGL 3.0 glFramebufferRenderbuffer not supported on this hardware/driver, may "
                     "need to use extension... \n";
}

// Tells a real driver function apart from the stub, so the debug-output enables and message
// control are sent only when the driver can honour them.
bool driverOwnsDebugMessageCallback()
{
    return __glewDebugMessageCallback != nullptr && __glewDebugMessageCallback != &stubGLDebugMessageCallback;
}

// For example, 1280 by 720 gives 1.7778; a zero width or height gives 16/9 instead of a division
// by zero or a zero aspect.
float aspectOrWidescreen(int width, int height)
{
    if (width == 0 || height == 0)
        return 16.0f / 9.0f;
    return static_cast<float>(width) / static_cast<float>(height);
}

// Decimal and hexadecimal of an enumerant the callback has no name for.
std::string unknownEnumText(const char* head, GLenum value)
{
    // For example, a value of 255 appends '255 (0xff)' after the head text.
    return fmt::format("{:s}'{:d} (0x{:x})'", head, value, value);
}

std::string debugTypeText(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR: return "ERROR";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "DEPRECATED_BEHAVIOR";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "UNDEFINED_BEHAVIOR";
    case GL_DEBUG_TYPE_PORTABILITY: return "PORTABILITY";
    case GL_DEBUG_TYPE_PERFORMANCE: return "PERFORMANCE";
    case GL_DEBUG_TYPE_OTHER: return "OTHER";
    case GL_DEBUG_TYPE_MARKER: return "MARKER";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "PUSH GROUP";
    case GL_DEBUG_TYPE_POP_GROUP: return "POP GROUP";
    default: return unknownEnumText("Unknown GL_DEBUG_TYPE_ Error ", type);
    }
}

std::string debugSeverityText(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_NOTIFICATION: return "NOTIFICATION:";
    case GL_DEBUG_SEVERITY_HIGH: return "HIGH";
    case GL_DEBUG_SEVERITY_MEDIUM: return "MEDIUM";
    case GL_DEBUG_SEVERITY_LOW: return "LOW";
    default: return unknownEnumText("Unknown GL_DEBUG_SEVERITY_ Level ", severity);
    }
}

std::string debugSourceText(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "WINDOW_SYSTEM";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "SHADER_COMPILER";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "THIRD PARTY";
    case GL_DEBUG_SOURCE_APPLICATION: return "APPLICATION";
    case GL_DEBUG_SOURCE_OTHER: return "OTHER";
    default: return unknownEnumText("Unknown GL_DEBUG_SOURCE_ Origin ", source);
    }
}

std::string driverString(GLenum name)
{
    // glGetString hands back unsigned bytes, hence the cast; when it returns null, a message
    // replaces the text so no std::string is built from a null pointer.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    drainErrors();
    return text == nullptr ? std::string("glGetString() returned NULL") : std::string(text);
}

// Reuses the stream operator so the log shows the same enumerator names as other stream output.
std::string profileText(KELM_GL_CONTEXT_PROFILE profile)
{
    std::ostringstream text;
    text << profile;
    return text.str();
}

} // namespace

std::ostream& operator<<(std::ostream& out, KELM_GL_CONTEXT_PROFILE profile)
{
    switch (profile)
    {
    case KELM_GL_CONTEXT_PROFILE::COMPATIBILITY: return out << "KELM_GL_CONTEXT_PROFILE::COMPATIBILITY";
    case KELM_GL_CONTEXT_PROFILE::CORE: return out << "KELM_GL_CONTEXT_PROFILE::CORE";
    case KELM_GL_CONTEXT_PROFILE::ES: return out << "KELM_GL_CONTEXT_PROFILE::ES";
    case KELM_GL_CONTEXT_PROFILE::UNINITIALIZED: return out << "KELM_GL_CONTEXT_PROFILE::UNINITIALIZED";
    }
    // Reached only for a value that matches none of the four enumerators.
    return out << "KELM_GL_CONTEXT_PROFILE::  ERROR type not found for " << static_cast<char>(profile) << ", "
               << glErrorLocation() << "\n";
}

ManagerOpenGLState::ManagerOpenGLState() = default;

ManagerOpenGLState& ManagerOpenGLState::get()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe.
    static ManagerOpenGLState instance;
    return instance;
}

const std::set<unsigned>& ManagerOpenGLState::ignoredDebugMessageIds()
{
    // openGLDebugCallback checks incoming message ids against this set and drops any match before
    // formatting.
    static const std::set<unsigned> ids = {102, 2000, 131222, 131204, 131169, 131184, 131185, 131076};
    return ids;
}

// Assigning a freshly constructed instance puts every field back to its header default, so the
// versions become -1 and the profile UNINITIALIZED until readContext runs; fog mode and hint then
// receive GL enums, because their members default to 0.
void ManagerOpenGLState::setStartUpValues()
{
    *this = ManagerOpenGLState();
    fogMode = GL_LINEAR;
    fogHint = GL_NICEST;
}

ManagerOpenGLState& ManagerOpenGLState::init()
{
    auto& self = get();
    self.setStartUpValues();
    std::cout << " ManagerOpenGLState:: ManagerOpenGLState()...\n";
    const int width = ManagerWindowing::getWindowWidth();
    const int height = ManagerWindowing::getWindowHeight();
    // This only warns; aspectOrWidescreen later substitutes 16:9, so the projection set-up itself
    // does not divide by zero.
    if (width == 0 || height == 0)
        std::cout << "ERROR: ManagerOpenGLState: Window Width or Window Height is 0...\n"
                  << "The aspect ratio may divide by zero...\n";
    reInitOpenGLState(width, height);
    return self;
}

void ManagerOpenGLState::readContext()
{
    int mask = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &glMajorVersion);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &glMinorVersion);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &mask);
    // CORE is accepted only from 3.2 on, and isGL32OrGreater reads the versions stored just above.
    // A core mask on an older version falls into the else branch, which warns, waits for a key and
    // then treats the context as compatibility.
    if (mask == SDL_GL_CONTEXT_PROFILE_COMPATIBILITY)
        profile = KELM_GL_CONTEXT_PROFILE::COMPATIBILITY;
    else if (mask == SDL_GL_CONTEXT_PROFILE_CORE && isGL32OrGreater())
        profile = KELM_GL_CONTEXT_PROFILE::CORE;
    else if (mask == SDL_GL_CONTEXT_PROFILE_ES)
        profile = KELM_GL_CONTEXT_PROFILE::ES;
    else
    {
        std::cout << "WARNING: " << glErrorLocation()
                  << " Kelm::ManagerOpenGLState::reInitOpenGLState() has been called but\n"
                  << "SDL Reports the created GL Context is invalid (ie, not COMPATIBILITY, CORE, or ES)...\n"
                  << "Press ENTER to continue...\n";
        // Blocks on stdin until a character arrives, so headless runs stall here.
        waitForOneStateCharacter();
        profile = KELM_GL_CONTEXT_PROFILE::COMPATIBILITY;
    }
}

// Without a window there is no context to read or set up: the record stays as init left it.
void ManagerOpenGLState::reInitOpenGLState(int width, int height)
{
    if (!ManagerWindowing::windowExists())
        return;
    auto& self = get();
    self.readContext();
    // The drains on either side of the stubbing report whatever the context read or the stubbing
    // left queued, each at its own call site.
    drainErrors();
    stubMissingEntryPoints();
    drainErrors();
    std::cout << "Unsupported functions stubified.\n";
    // ES and compatibility contexts both take the compatibility path.
    if (self.profile == KELM_GL_CONTEXT_PROFILE::CORE)
        self.setUpCore();
    else
        self.setUpCompatibility(width, height);
}

// The projection matrix is reset to identity and multiplied by the perspective, then the mode goes
// back to modelview so later transforms land there. On 3.2 or newer, applyPerspectiveGL returns
// early, which leaves the projection at identity.
void ManagerOpenGLState::setUpCompatibility(int width, int height)
{
    setUpDebugCallback(ManagerEnvironmentConfiguration::isGLDebugMessageCallbackEnabled());
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    applyPerspectiveGL(fovDeg, aspectOrWidescreen(width, height), nearPlane, farPlane);
    glClearColor(0.195489f, 0.345865f, 0.68421f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Chooses which material parameters follow glColor once applyGLState enables
    // GL_COLOR_MATERIAL.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

// A core context has no matrix stack: the perspective routine leaves it alone from 3.2 on.
void ManagerOpenGLState::setUpCore()
{
    // A drain between each step reports an error at the step that raised it.
    drainErrors();
    setUpDebugCallback(ManagerEnvironmentConfiguration::isGLDebugMessageCallbackEnabled());
    drainErrors();
    glEnable(GL_DEPTH_TEST);
    drainErrors();
    // The aspect comes from the window directly, since this path receives no width or height.
    applyPerspectiveGL(fovDeg,
                       aspectOrWidescreen(ManagerWindowing::getWindowWidth(), ManagerWindowing::getWindowHeight()),
                       nearPlane, farPlane);
    drainErrors();
    glClearColor(0.195489f, 0.345865f, 0.68421f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drainErrors();
}

void ManagerOpenGLState::setUpDebugCallback(bool enabled)
{
    // When disabled, debug output is switched off only if a real driver function exists; the stub
    // path leaves it alone.
    if (!enabled)
    {
        if (driverOwnsDebugMessageCallback())
            glDisable(GL_DEBUG_OUTPUT);
        return;
    }
    // Read only on the enabled path; otherwise the flag keeps its start-up value of true.
    haltOnEachDebugMessage =
        toBool(ManagerEnvironmentConfiguration::getVariableValue("glDebugMessageCallbackIsEnabled_HaltOnEachMessage"));
    if (driverOwnsDebugMessageCallback())
    {
        // Synchronous output makes the callback run inside the GL call that caused it, so a halt
        // and the reported location line up with that call.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&ManagerOpenGLState::openGLDebugCallback, nullptr);
        // The GL_DONT_CARE filters with a null id list enable messages of every source, type and
        // severity.
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    }
    // The callback reports what the polled error report would, so the polled one falls silent.
    ManagerEnvironmentConfiguration::setVariableValue("glDebug_DisablePrintOpenGLErrors", "1");
}

void ManagerOpenGLState::openGLDebugCallback(unsigned source, unsigned type, unsigned id, unsigned severity,
                                             int /*length*/, const char* message, const void* /*userParam*/)
{
    // Ignored ids are filtered first so they cost no string building.
    if (ignoredDebugMessageIds().contains(id))
        return;
    std::string text = "---------------------OpenGL Debug Callback Event Info------------\n";
    text += "GL_DEBUG_SEVERITY_: " + debugSeverityText(severity) + "\n";
    text += "GL_DEBUG_TYPE_    : " + debugTypeText(type) + "\n";
    text += "GL_DEBUG_SOURCE_  : " + debugSourceText(source) + "\n";
    text += "\n";
    text += "id: " + std::to_string(id) + "\n";
    // Guards against a null message pointer before building the string.
    text += "MESSAGE:\n" + std::string(message == nullptr ? "" : message) + "\n";
    text += "-----------------------------------\n";
    std::cout << text;
    // The callback is static and is registered with a null userParam, so it reaches the halt flag
    // through get().
    if (get().haltOnEachDebugMessage)
    {
        std::cout << fmt::format("Press ENTER to continue... {:s}...\n", glErrorLocation());
        waitForOneStateCharacter();
    }
}

// Blend and depth test are applied for every profile; everything after the profile check is
// fixed-function and runs only on compatibility.
void ManagerOpenGLState::applyGLState()
{
    if (!ManagerWindowing::windowExists())
        return;
    const auto& self = get();
    self.blendEnabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    self.depthTestEnabled ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (self.profile != KELM_GL_CONTEXT_PROFILE::COMPATIBILITY)
        return;
    // 3D texturing is switched off only when the driver exposes glTexImage3D.
    if (__glewTexImage3D != nullptr)
        glDisable(GL_TEXTURE_3D);
    self.texture2DEnabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);

    static constexpr float openGLDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    // With global ambient off, the GL default ambient is sent, so a custom value set earlier does
    // not linger.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, self.globalAmbientEnabled ? self.globalAmbient : openGLDefaultAmbient);

    if (self.fogEnabled)
    {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, static_cast<GLint>(self.fogMode));
        glFogfv(GL_FOG_COLOR, self.fogColor);
        glFogf(GL_FOG_DENSITY, self.fogDensity);
        glHint(GL_FOG_HINT, self.fogHint);
        glFogf(GL_FOG_START, self.fogStart);
        glFogf(GL_FOG_END, self.fogEnd);
    }
    else
        glDisable(GL_FOG);

    // Lighting turns on when any light exists or global ambient is enabled; color material follows
    // its flag only in that case and is forced off otherwise.
    if (ManagerLight::getNumLights() > 0 || self.globalAmbientEnabled)
    {
        glEnable(GL_LIGHTING);
        self.colorMaterialEnabled ? glEnable(GL_COLOR_MATERIAL) : glDisable(GL_COLOR_MATERIAL);
    }
    else
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
    }

    // Shininess and specular are sent only while enabled; turning a flag off does not restore the
    // material, which keeps the last value sent.
    if (self.shininessEnabled)
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, self.shininess);
    if (self.specularEnabled)
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, self.specular);
}

std::string ManagerOpenGLState::toString()
{
    const auto& self = get();
    // This also catches -1, the value before any context has been read.
    if (self.glMajorVersion <= 1)
        return "GL Major Version is 1, ignoring state query to avoid glew null pointers...\n";

    // The result is only logged; the queries below run either way.
    if (SDL_GL_GetProcAddress("glGetString") != nullptr)
        std::cout << "Graphics driver supports glGetString()...\n";
    else
        std::cout << "Graphics driver does not support function glGetString()...\n";

    std::string text = "ManagerOpenGLState::toString():\n";
    text += "Current OpenGL Context Information:\n";
    text += fmt::format("   Current Context GL Version    : {:d}.{:d}\n", self.glMajorVersion, self.glMinorVersion);
    text += "   Current OpenGL Context Profile: " + profileText(self.profile) + "\n";
    text += "OpenGL VENDOR '" + driverString(GL_VENDOR) + "'...\n";
    text += "OpenGL RENDERER '" + driverString(GL_RENDERER) + "'...\n";
    text += "OpenGL VERSION '" + driverString(GL_VERSION) + "'...\n";
    text += "OpenGL SHADING LANG VERSION '" + driverString(GL_SHADING_LANGUAGE_VERSION) + "'...\n";
    // Listing the shading-language versions needs 4.3, for example 4.3 or 5.0 but not 4.2.
    if (self.glMajorVersion > 4 || (self.glMajorVersion == 4 && self.glMinorVersion >= 3))
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_SHADING_LANGUAGE_VERSIONS, &count);
        drainErrors();
        // If the query fails, count stays 0 and the loop is skipped.
        for (GLint i = 0; i < count; ++i)
        {
            const auto* version = reinterpret_cast<const char*>(glGetStringi(GL_SHADING_LANGUAGE_VERSION,
                                                                              static_cast<GLuint>(i)));
            drainErrors();
            text += fmt::format("OpenGL SHADER LANG VERSION [{:d}] '{:s}'...\n", i,
                                version == nullptr ? "glGetString() returned NULL" : version);
        }
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    drainErrors();
    text += fmt::format("ManagerOpenGLState GL_MAX_TEXTURE_SIZE is {:d}...\n", maxTextureSize);
    return text;
}

int ManagerOpenGLState::getGLMajorVersion() { return get().glMajorVersion; }

// For example, 3.1 gives false, while 3.2 and 4.0 give true; the -1.-1 held before readContext
// gives false.
bool ManagerOpenGLState::isGL32OrGreater()
{
    const auto& self = get();
    return self.glMajorVersion > 3 || (self.glMajorVersion == 3 && self.glMinorVersion >= 2);
}

bool ManagerOpenGLState::isCompatibilityProfile() { return get().profile == KELM_GL_CONTEXT_PROFILE::COMPATIBILITY; }
bool ManagerOpenGLState::isCoreProfile() { return get().profile == KELM_GL_CONTEXT_PROFILE::CORE; }
float ManagerOpenGLState::getFOV() { return get().fovDeg; }
float ManagerOpenGLState::getNearPlane() { return get().nearPlane; }
// Nothing is reapplied here; the new value reaches the projection on the next reInitOpenGLState
// and is used by any default frustum built afterwards.
void ManagerOpenGLState::setNearPlane(float nearPlane) { get().nearPlane = nearPlane; }
float ManagerOpenGLState::getFarPlane() { return get().farPlane; }
void ManagerOpenGLState::setFarPlane(float farPlane) { get().farPlane = farPlane; }
bool ManagerOpenGLState::isFrustumCullingEnabled() { return get().frustumCullingEnabled; }
void ManagerOpenGLState::setFrustumCulling(bool enabled) { get().frustumCullingEnabled = enabled; }
bool ManagerOpenGLState::isDebugRenderMode() { return get().debugRenderMode; }
void ManagerOpenGLState::setDebugRenderMode(bool enabled) { get().debugRenderMode = enabled; }
bool ManagerOpenGLState::isRenderingSelectionColors() { return get().renderSelectionColors; }
// GLEW keeps its pointers after the context is gone; without a window there is nothing to draw into.
bool ManagerOpenGLState::isFBOSupported()
{
    return ManagerWindowing::windowExists() && __glewCheckFramebufferStatusEXT != nullptr;
}
// Delegates entirely to the model manager; this record holds no VBO flag.
bool ManagerOpenGLState::isUsingVBOs() { return ManagerModelMultiplicity::isUsingVBOs(); }

// The math folder declares these two; they live here because they read this state.
void applyPerspectiveGL(float fovyDeg, float aspect, float nearPlane, float farPlane)
{
    // Below 3.2, the perspective multiplies the current matrix, so the caller chooses the matrix
    // mode and loads identity first, as setUpCompatibility does.
    if (ManagerOpenGLState::isGL32OrGreater())
        return;
    glMultMatrixf(perspectiveMatrix(fovyDeg, aspect, nearPlane, farPlane).data());
}

// The default frustum takes the window's aspect and this record's field of view and near and far
// planes, so it reflects their values at construction time.
KelmGeometryFrustum::KelmGeometryFrustum()
    : KelmGeometryFrustum(static_cast<float>(ManagerWindowing::getWindowWidth()) /
                              static_cast<float>(ManagerWindowing::getWindowHeight()),
                          ManagerOpenGLState::getFOV(), ManagerOpenGLState::getNearPlane(),
                          ManagerOpenGLState::getFarPlane(), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, 0, 0))
{
}

} // namespace Kelm
