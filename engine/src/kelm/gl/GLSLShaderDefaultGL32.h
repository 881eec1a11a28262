#pragma once

#include "gl/GLSLShader.h"
#include "gl/kelmColor4f.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace Kelm
{

// The lit, textured default: model, normal, texture and MVP matrices, the material, a texture unit and
// the shadow map. Every mesh skin binds its own copy with its model, camera and material. A material
// without specular colour, drawn while no shadow map is in use, is drawn by the default's matte twin:
// a program on the same vertex file whose fragment file leaves out the highlights and the shadow
// lookup, which cost a software rasteriser most of its time per pixel, and whose vertex stage is
// compiled for the number of lights in the light block; the setters then set the twin.
class GLSLShaderDefaultGL32 : public GLSLShader
{
public:
    enum Uniform : std::size_t
    {
        ModelMat,
        NormalMat,
        TexMat0,
        MVPMat,
        TexUnit0,
        MaterialKa,
        MaterialKd,
        MaterialKs,
        MaterialSpecularCoeff,
        ShadowMap
    };

    static GLSLShaderDefaultGL32* New();
    explicit GLSLShaderDefaultGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultGL32(GLSLShaderDataShared* shared, Unfilled unfilled) : GLSLShader(shared, unfilled) {}
    ~GLSLShaderDefaultGL32() override;

    GLSLShaderDefaultGL32* clone() const override;
    void bind() override;
    void bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, const ModelMeshSkin& skin) override;
    // The program that the last bind made current: this shader's own or its matte twin's.
    GLuint getBoundProgram() const { return boundShader().getShaderHandle(); }

    // Each sets its uniform without making the program current: the uniform switches for its call.
    virtual void setModelMatrix(const Mat4& m);
    virtual void setNormalMatrix(const Mat4& m);
    virtual void setTexMatrix(const Mat4& m);
    virtual void setMVPMatrix(const Mat4& m);
    virtual void setMaterialAmbient(const kelmColor4f& c);
    virtual void setMaterialDiffuse(const kelmColor4f& c);
    virtual void setMaterialSpecular(const kelmColor4f& c);
    virtual void setSpecularCoefficient(float coefficient);

protected:
    // The lit uniforms and attributes on a program whose fragment file differs.
    static GLSLShaderDataShared* loadProgram(const char* fragmentFile);

private:
    static bool drawsMatte(const ModelMeshSkin& skin);
    // The twin's fragment file beside this program's; empty for programs without a twin or when its
    // file is missing.
    std::string matteFragmentPath() const;
    // The twin for this many lights, made at its first draw; null when there is none.
    GLSLShaderDefaultGL32* matteTwin(std::size_t lights);
    const GLSLShaderDefaultGL32& boundShader() const { return matteBound == nullptr ? *this : *matteBound; }
    GLSLShaderDefaultGL32& boundShader() { return matteBound == nullptr ? *this : *matteBound; }

    std::map<std::size_t, std::unique_ptr<GLSLShaderDefaultGL32>> matteTwins;
    GLSLShaderDefaultGL32* matteBound = nullptr;
};

} // namespace Kelm
