#pragma once

#include "gl/GLSLShader.h"
#include "gl/kelmColor4f.h"

#include <memory>

namespace Kelm
{

// The lit, textured default: model, normal, texture and MVP matrices, the material, a texture unit and
// the shadow map. Every mesh skin binds its own copy with its model, camera and material. A material
// without specular colour, drawn while no shadow map is in use, is drawn by the default's matte twin:
// a program on the same vertex file whose fragment file leaves out the highlights and the shadow
// lookup, which cost a software rasteriser most of its time per pixel; the setters then set the twin.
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
    // Made at the first matte draw; null for programs without a twin or when its file is missing.
    GLSLShaderDefaultGL32* matteTwin();
    const GLSLShaderDefaultGL32& boundShader() const { return matteBound ? *matte : *this; }
    GLSLShaderDefaultGL32& boundShader() { return matteBound ? *matte : *this; }

    std::unique_ptr<GLSLShaderDefaultGL32> matte;
    bool matteLookedFor = false;
    bool matteBound = false;
};

} // namespace Kelm
