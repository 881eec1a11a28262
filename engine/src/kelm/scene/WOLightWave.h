#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

#include <cstdint>

namespace Kelm
{

class Camera;
class Tex;

// A camera-facing textured strip between two world objects whose texture scrolls: every 33 ms or
// more of world time it moves by one period's worth of its speeds. A strip whose skin has no texture
// warns once and neither scales nor scrolls.
class WOLightWave : public WO
{
public:
    // Speeds in texture units per second; scales of the texture along and across the strip.
    static WOLightWave* New(WO* from, WO* to, Camera** camera, float width, float scaleU, float scaleV, float speedU,
                            float speedV);

    void onUpdateWO() override;

    float getSpeedU() const { return speedU; }
    float getSpeedV() const { return speedV; }
    std::uint32_t getElapsedMs() const { return elapsedMs; }

protected:
    WOLightWave() = default;
    using WO::onCreate;
    virtual void onCreate(const Vector& from, const Vector& to, Camera** camera, float width, float scaleU,
                          float scaleV, float speedU, float speedV);
    virtual void onCreate(WO* from, WO* to, Camera** camera, float width, float scaleU, float scaleV, float speedU,
                          float speedV);

private:
    // The first texture of the model's current skin; null, with a warning the first time, when it has none.
    Tex* scrolledTexture();
    void scaleTexture(float scaleU, float scaleV);

    float speedU = 1.0f;
    float speedV = 1.0f;
    std::uint32_t elapsedMs = 0;
    float scrollPeriodMs = 33.333f;
    bool warnedNoTexture = false;
};

} // namespace Kelm
