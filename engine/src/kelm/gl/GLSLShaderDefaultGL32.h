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
// the shadow map. Every mesh skin binds its own copy with its model, camera and material. A default
// program draws through a twin compiled for the number of lights in the light block, and without the
// shadow lookup while no shadow map is in use: a loop of known length and no lookup cost a software
// rasteriser far less per pixel. A material without specular colour, drawn while no shadow map is in
// use, takes the matte twin, whose fragment file also leaves out the highlights. The setters then set
// the twin.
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
    // The program that the last bind made current: this shader's own or a twin's.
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
    // A copy that draws through the source's twins: a scene of many copies of one default then binds
    // the same few twin objects draw after draw, not a twin of each copy's own scattered in memory.
    template <typename T> static T* cloneSharingTwins(const T& source)
    {
        T* copy = cloneOf(source);
        static_cast<GLSLShaderDefaultGL32&>(*copy).twins = static_cast<const GLSLShaderDefaultGL32&>(source).twins;
        return copy;
    }

private:
    // Which twin draws: matte or lit, for how many lights, with or without the shadow lookup.
    struct TwinKind
    {
        bool matte = false;
        std::size_t lights = 0;
        bool shadowMap = false;
        auto operator<=>(const TwinKind&) const = default;
    };
    static TwinKind twinKindFor(const ModelMeshSkin& skin);
    // The fragment file of the twin beside this program's; empty for programs without twins or when
    // the matte file is missing.
    std::string twinFragmentPath(bool matte) const;
    // The twin of this kind, made at its first draw; null when there is none.
    GLSLShaderDefaultGL32* twin(const TwinKind& kind);
    const GLSLShaderDefaultGL32& boundShader() const { return twinBound == nullptr ? *this : *twinBound; }
    GLSLShaderDefaultGL32& boundShader() { return twinBound == nullptr ? *this : *twinBound; }

    using Twins = std::map<TwinKind, std::unique_ptr<GLSLShaderDefaultGL32>>;
    std::shared_ptr<Twins> twins = std::make_shared<Twins>();
    GLSLShaderDefaultGL32* twinBound = nullptr;
};

} // namespace Kelm
