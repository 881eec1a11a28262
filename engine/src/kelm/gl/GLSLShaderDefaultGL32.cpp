#include "gl/GLSLShaderDefaultGL32.h"

#include "camera/Camera.h"
#include "gl/GLSLTypes.h"
#include "gl/kelmColor4f.h"
#include "model/ModelMeshSkin.h"

#include <array>

namespace Kelm
{

namespace
{

std::array<float, 4> rgba(const kelmColor4f& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

GLSLShaderDataShared* GLSLShaderDefaultGL32::loadProgram(const char* fragmentFile)
{
    return loadDefaultProgram("shaders/defaultGL32.vert", fragmentFile);
}

GLSLShaderDefaultGL32* GLSLShaderDefaultGL32::New()
{
    GLSLShaderDataShared* shared = loadProgram("shaders/defaultGL32.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultGL32(shared);
}

GLSLShaderDefaultGL32::GLSLShaderDefaultGL32(GLSLShaderDataShared* shared) : GLSLShader(shared)
{
    addAttribute(new GLSLAttribute("VertexPosition", atVEC3, this));
    addAttribute(new GLSLAttribute("VertexNormal", atVEC3, this));
    addAttribute(new GLSLAttribute("VertexTexCoord", atVEC2, this));
    addAttribute(new GLSLAttribute("VertexColor", atVEC4, this));
    const GLuint program = getShaderHandle();
    addUniform(new GLSLUniform("ModelMat", atMAT4, program));
    addUniform(new GLSLUniform("NormalMat", atMAT4, program));
    addUniform(new GLSLUniform("TexMat0", atMAT4, program));
    addUniform(new GLSLUniform("MVPMat", atMAT4, program));
    addUniform(new GLSLUniform("TexUnit0", atSAMPLER2D, program));
    addUniform(new GLSLUniform("Material.Ka", atVEC4, program));
    addUniform(new GLSLUniform("Material.Kd", atVEC4, program));
    addUniform(new GLSLUniform("Material.Ks", atVEC4, program));
    addUniform(new GLSLUniform("Material.SpecularCoeff", atFLOAT, program));
    addUniform(new GLSLUniform("ShadowMap", atSAMPLER2DSHADOW, program));
}

GLSLShaderDefaultGL32::~GLSLShaderDefaultGL32() = default;

GLSLShaderDefaultGL32* GLSLShaderDefaultGL32::clone() const { return cloneOf(*this); }

// A skin without textures draws with the identity texture matrix.
void GLSLShaderDefaultGL32::bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam,
                                 const ModelMeshSkin& skin)
{
    bind();
    setModelMatrix(modelMatrix);
    setNormalMatrix(normalMatrix);
    setTexMatrix(skin.getTextures().empty() ? Mat4() : skin.getTextures().front().getTexMatrix());
    setMVPMatrix((cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * modelMatrix);
    setMaterialAmbient(skin.getAmbient());
    setMaterialDiffuse(skin.getDiffuse());
    setMaterialSpecular(skin.getSpecular());
    setSpecularCoefficient(skin.getShininess());
}

void GLSLShaderDefaultGL32::setModelMatrix(const Mat4& m) { getUniform(ModelMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setNormalMatrix(const Mat4& m) { getUniform(NormalMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setTexMatrix(const Mat4& m) { getUniform(TexMat0).setValue(m.data()); }
void GLSLShaderDefaultGL32::setMVPMatrix(const Mat4& m) { getUniform(MVPMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setMaterialAmbient(const kelmColor4f& c)
{
    getUniform(MaterialKa).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setMaterialDiffuse(const kelmColor4f& c)
{
    getUniform(MaterialKd).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setMaterialSpecular(const kelmColor4f& c)
{
    getUniform(MaterialKs).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setSpecularCoefficient(float coefficient)
{
    getUniform(MaterialSpecularCoeff).setValue(coefficient);
}

} // namespace Kelm
