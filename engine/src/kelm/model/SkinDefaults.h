#pragma once

#include "gl/Tex.h"

#include <memory>

namespace Kelm
{

class GLSLShaderDefaultGL32;

// Where a new skin takes its defaults from: the GL path, a copy of the lit default program, the
// built-in white texture and the engine's default texture. On the main thread they come from the
// running engine's managers. A model-loading thread reads those of the engine that asked for the
// load, taken when it asked: a reset meanwhile replaces the managers under the thread, and deletes
// the program and textures it would otherwise copy.
class SkinDefaults
{
public:
    // What the running engine offers now; main thread.
    static std::shared_ptr<const SkinDefaults> ofRunningEngine();
    ~SkinDefaults();

    SkinDefaults(const SkinDefaults&) = delete;
    SkinDefaults& operator=(const SkinDefaults&) = delete;

    // While it lives, skins made on this thread take their defaults from the given ones.
    class Scope
    {
    public:
        explicit Scope(const SkinDefaults& defaults);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const SkinDefaults* previous;
    };

    static bool onShaderPath();
    // A new copy, owned by the caller; null on the fixed-function path or without the program.
    static GLSLShaderDefaultGL32* newLitShader();
    static Tex whiteTexture();
    static Tex defaultTexture();

private:
    SkinDefaults(bool shaderPath, GLSLShaderDefaultGL32* litShader, Tex white, Tex fallback);

    bool shaderPath;
    std::unique_ptr<GLSLShaderDefaultGL32> litShader;
    Tex white;
    Tex fallback;
};

} // namespace Kelm
