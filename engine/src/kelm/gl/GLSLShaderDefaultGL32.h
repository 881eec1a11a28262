#pragma once

#include "gl/GLSLShader.h"
#include "gl/kelmColor4f.h"

namespace Kelm
{

// The lit, textured default: model, normal, texture and MVP matrices, the material, a texture unit and
// the shadow map. Every mesh skin binds its own copy with its model, camera and material.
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
    using GLSLShader::bind;
    void bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, const ModelMeshSkin& skin) override;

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
};

} // namespace Kelm
