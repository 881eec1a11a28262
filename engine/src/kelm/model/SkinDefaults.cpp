/*
 * Holds a snapshot of the skin defaults and installs it for one thread at a time. ofRunningEngine
 * captures the GL path, a copy of the lit program when on that path, and the two textures. A Scope
 * points the thread-local at a snapshot and puts the previous one back when it ends. Each static
 * getter reads the installed snapshot, or asks the live managers when none is installed.
 */
#include "model/SkinDefaults.h"

#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"

#include <utility>

namespace Kelm
{

namespace
{

// The defaults of the load this thread runs; none on the main thread.
thread_local const SkinDefaults* installed = nullptr;

} // namespace

SkinDefaults::SkinDefaults(bool onShaderPath, GLSLShaderDefaultGL32* lit, Tex whiteTex, Tex fallbackTex)
    : shaderPath(onShaderPath), litShader(lit), white(std::move(whiteTex)), fallback(std::move(fallbackTex))
{
}

SkinDefaults::~SkinDefaults() = default;

std::shared_ptr<const SkinDefaults> SkinDefaults::ofRunningEngine()
{
    // The program is copied only on the shader path, so on the fixed-function path the snapshot
    // holds null and newLitShader gives null.
    const bool shaderPath = ManagerOpenGLState::isGL32OrGreater();
    return std::shared_ptr<const SkinDefaults>(
        new SkinDefaults(shaderPath, shaderPath ? ManagerShader::getDefaultShaderCopy() : nullptr,
                         ManagerTex::getDefaultWhiteTexture(), ManagerTex::getDefaultTexture()));
}

// Because the previous pointer is saved, scopes nest; they must end in reverse order on the same
// thread, and the defaults must outlive the scope.
SkinDefaults::Scope::Scope(const SkinDefaults& defaults) : previous(std::exchange(installed, &defaults)) {}

SkinDefaults::Scope::~Scope() { installed = previous; }

bool SkinDefaults::onShaderPath()
{
    return installed != nullptr ? installed->shaderPath : ManagerOpenGLState::isGL32OrGreater();
}

GLSLShaderDefaultGL32* SkinDefaults::newLitShader()
{
    if (installed == nullptr)
        return ManagerOpenGLState::isGL32OrGreater() ? ManagerShader::getDefaultShaderCopy() : nullptr;
    // A fresh clone on each call, so every skin owns its own program and the snapshot keeps the
    // original.
    return installed->litShader == nullptr ? nullptr : installed->litShader->clone();
}

Tex SkinDefaults::whiteTexture()
{
    return installed != nullptr ? installed->white : ManagerTex::getDefaultWhiteTexture();
}

Tex SkinDefaults::defaultTexture()
{
    return installed != nullptr ? installed->fallback : ManagerTex::getDefaultTexture();
}

} // namespace Kelm
