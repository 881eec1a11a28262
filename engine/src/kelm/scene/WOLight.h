#pragma once

#include "gl/kelmColor4f.h"
#include "scene/WO.h"

namespace Kelm
{

// A light source: its colours and attenuations, handed to the light manager, which numbers it. On
// the fixed-function path every setter also sets the matching parameter of its GL light.
class WOLight : public WO
{
public:
    // Registers the light with the light manager; the colours in the order light, diffuse, ambient, specular.
    static WOLight* New(const kelmColor4f& lightColor, const kelmColor4f& diffuseColor, const kelmColor4f& ambientColor,
                        const kelmColor4f& specularColor);
    // Leaves the light manager, which renumbers the remaining lights.
    ~WOLight() override;

    using WO::setPosition;
    void setPose(const Mat4& pose) override;
    // Fixed-function path: GL_POSITION is (position, 1) for a point light, else (look direction, 0).
    void setPosition(const Vector& position) override;

    void setAmbientColor(const kelmColor4f& c);
    void setDiffuseColor(const kelmColor4f& c);
    void setSpecularColor(const kelmColor4f& c);
    void setConstantAttenuation(float a);
    void setLinearAttenuation(float a);
    void setQuadraticAttenuation(float a);
    void setLightIndex(int index) { lightIndex = index; }
    // A point light at the object's position, or a distant light along its look direction.
    void setIsPositional(bool positional) { isPositional = positional; }

    const kelmColor4f& getLightColor() const { return lightColor; }
    const kelmColor4f& getDiffuseColor() const { return diffuseColor; }
    const kelmColor4f& getAmbientColor() const { return ambientColor; }
    const kelmColor4f& getSpecularColor() const { return specularColor; }
    int getLightIndex() const { return lightIndex; }
    bool isPositionalLight() const { return isPositional; }
    float getConstantAttenuation() const { return constantAttenuation; }
    float getLinearAttenuation() const { return linearAttenuation; }
    float getQuadraticAttenuation() const { return quadraticAttenuation; }

protected:
    WOLight();
    // The light's marker.
    void onCreate() override;

private:
    // The GL light this light sets on the fixed-function path; none on the shader path, before the
    // manager numbered it, or past the driver's number of lights.
    bool hasFixedFunctionLight() const;
    void setLightParameter(unsigned int parameter, const float* values) const;

    kelmColor4f lightColor{1.0f, 1.0f, 1.0f, 1.0f};
    kelmColor4f diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    kelmColor4f ambientColor{0.0f, 0.0f, 0.0f, 0.0f};
    kelmColor4f specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    int lightIndex = -1;
    bool isPositional = true;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

} // namespace Kelm
