#pragma once

#include "gl/TexDataShared.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"

#include <memory>
#include <string>

namespace Kelm
{

// A value-type handle on shared texture data, with its own transform, environment mode, wrap modes
// and filters. Every bind writes this handle's settings into the shared GL texture: the last bound
// handle wins.
class Tex
{
public:
    // A copy of the texture manager's default texture (no data before the manager has made it).
    Tex();
    explicit Tex(std::shared_ptr<TexDataShared> data);

    void bind();
    void unbind();

    std::string getFileName() const;
    GLuint getGLTex() const;
    std::shared_ptr<TexDataShared> getTexDataShared() const { return texData; }

    // The texture matrix the shaders use: R diag(scale), translation column scale * translation.
    Mat4 getTexMatrix() const;

    void setWrapS(GLint mode);
    void setWrapT(GLint mode);
    void setMagFilter(GLint filter) { magFilter = filter; }
    void setMinFilter(GLint filter) { minFilter = filter; }
    void setEnvironmentMode(GLint mode) { envMode = mode; }
    void setScale(float s);
    void setScaleU(float s);
    void setScaleV(float s);
    void translate(const Vector& d);

    GLint getWrapS() const { return wrapS; }
    GLint getWrapT() const { return wrapT; }
    GLint getMagFilter() const { return magFilter; }
    GLint getMinFilter() const { return minFilter; }
    GLint getEnvironmentMode() const { return envMode; }
    const Vector& getScale() const { return scale; }
    const Vector& getTranslation() const { return translation; }
    bool isUsingScale() const { return useScale; }
    bool isUsingTranslation() const { return useTranslation; }

    std::string toString() const;

private:
    bool usesTextureMatrix() const { return useRotation || useTranslation || useScale; }
    void bindFixedFunction();

    std::shared_ptr<TexDataShared> texData;
    Mat4 rotation;
    Vector translation{0, 0, 0};
    Vector scale{1, 1, 1};
    Vector center{0.5f, 0.5f, 0.5f};
    bool useRotation = false;
    bool useTranslation = false;
    bool useScale = false;
    GLint envMode = GL_MODULATE;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    GLint magFilter = GL_LINEAR;
    GLint minFilter = GL_LINEAR;
};

} // namespace Kelm
