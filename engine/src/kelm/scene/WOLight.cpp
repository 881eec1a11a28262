/*
 * Creates lights and keeps their fixed-function GL state in step. New registers the light with
 * ManagerLight before filling in its colours and its marker model. Each setter stores its value,
 * then setLightParameter sets GL_LIGHT0 plus the index only when hasFixedFunctionLight holds.
 */
#include "scene/WOLight.h"

#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "model/MGLLight.h"

#include <GL/glew.h>

#include <array>

namespace Kelm
{

namespace
{

// Packs a colour in r, g, b, a order for glLightfv.
std::array<float, 4> rgba(const kelmColor4f& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

WOLight* WOLight::New(const kelmColor4f& lightColor, const kelmColor4f& diffuseColor, const kelmColor4f& ambientColor,
                      const kelmColor4f& specularColor)
{
    auto* light = new WOLight();
    ManagerLight::addLight(light);
    light->renderOrderClass = 0;
    // The colours go straight into the fields, not through the setters, so no GL light parameter
    // is set here.
    light->lightColor = lightColor;
    light->diffuseColor = diffuseColor;
    light->ambientColor = ambientColor;
    light->specularColor = specularColor;
    light->onCreate();
    return light;
}

// Lights are drawn first and never culled.
WOLight::WOLight()
{
    useFrustumCulling = false;
    renderOrderClass = 0;
}

WOLight::~WOLight() { ManagerLight::removeLight(this); }

void WOLight::onCreate() { setModel(new MGLLight(this)); }

bool WOLight::hasFixedFunctionLight() const
{
    return !ManagerOpenGLState::isGL32OrGreater() && lightIndex >= 0 &&
           lightIndex < ManagerLight::getMaxFixedFunctionLights();
}

void WOLight::setLightParameter(unsigned int parameter, const float* values) const
{
    if (hasFixedFunctionLight())
        glLightfv(GL_LIGHT0 + static_cast<GLenum>(lightIndex), parameter, values);
}

void WOLight::setPose(const Mat4& pose)
{
    // The elements at (3, 0), (3, 1) and (3, 2) are taken as the translation. setPosition
    // refreshes GL_POSITION before WO::setPose stores the whole pose.
    setPosition({pose.at(3, 0), pose.at(3, 1), pose.at(3, 2)});
    WO::setPose(pose);
}

void WOLight::setPosition(const Vector& position)
{
    WO::setPosition(position);
    // A point light at (1, 2, 3) sends (1, 2, 3, 1). A distant light sends its look direction with
    // w = 0.
    const Vector p = isPositional ? position : getLookDirection();
    const std::array<float, 4> glPosition = {p.x, p.y, p.z, isPositional ? 1.0f : 0.0f};
    setLightParameter(GL_POSITION, glPosition.data());
}

void WOLight::setAmbientColor(const kelmColor4f& c)
{
    ambientColor = c;
    setLightParameter(GL_AMBIENT, rgba(c).data());
}

void WOLight::setDiffuseColor(const kelmColor4f& c)
{
    diffuseColor = c;
    setLightParameter(GL_DIFFUSE, rgba(c).data());
}

void WOLight::setSpecularColor(const kelmColor4f& c)
{
    specularColor = c;
    setLightParameter(GL_SPECULAR, rgba(c).data());
}

void WOLight::setConstantAttenuation(float a)
{
    constantAttenuation = a;
    setLightParameter(GL_CONSTANT_ATTENUATION, &a);
}

void WOLight::setLinearAttenuation(float a)
{
    linearAttenuation = a;
    setLightParameter(GL_LINEAR_ATTENUATION, &a);
}

void WOLight::setQuadraticAttenuation(float a)
{
    quadraticAttenuation = a;
    setLightParameter(GL_QUADRATIC_ATTENUATION, &a);
}

} // namespace Kelm
