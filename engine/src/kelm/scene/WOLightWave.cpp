/*
 * Builds a scrolling light-wave strip. onCreate stores the speeds, gives the object an
 * MGLLightWave between the two ends and scales the first texture of the current skin. Each
 * onUpdateWO gathers world time; once a scroll period has passed, it moves that texture by one
 * period's worth of the speeds.
 */
#include "scene/WOLightWave.h"

#include "core/KelmUtils.h"
#include "core/ManagerSDLTime.h"
#include "gl/Tex.h"
#include "model/MGLLightWave.h"
#include "model/ModelMeshSkin.h"

#include <fmt/core.h>

namespace Kelm
{

WOLightWave* WOLightWave::New(WO* from, WO* to, Camera** camera, float width, float scaleU, float scaleV, float speedU,
                              float speedV)
{
    auto* wave = new WOLightWave();
    wave->onCreate(from, to, camera, width, scaleU, scaleV, speedU, speedV);
    return wave;
}

void WOLightWave::onCreate(WO* from, WO* to, Camera** camera, float width, float scaleU, float scaleV, float u,
                           float v)
{
    speedU = u;
    speedV = v;
    setModel(new MGLLightWave(this, from, to, camera, width));
    scaleTexture(scaleU, scaleV);
}

void WOLightWave::onCreate(const Vector& from, const Vector& to, Camera** camera, float width, float scaleU,
                           float scaleV, float u, float v)
{
    speedU = u;
    speedV = v;
    setModel(new MGLLightWave(this, from, to, camera, width));
    scaleTexture(scaleU, scaleV);
}

Tex* WOLightWave::scrolledTexture()
{
    std::vector<ModelMeshSkin>& skins = getModel()->getSkins(0);
    const std::size_t current = getModel()->getCurrentSkinIndex(0);
    // An out-of-range skin index or a skin without textures falls through to the warning.
    if (current < skins.size() && !skins[current].getTextures().empty())
        return &skins[current].getTextures().front();
    if (!warnedNoTexture)
        fmt::print("WARNING: {:s}: WOLightWave id {:d}: its skin has no texture to scale or scroll...\n",
                   sourceLocationToString(), getID());
    // Set after the print, so only the first miss warns.
    warnedNoTexture = true;
    return nullptr;
}

void WOLightWave::scaleTexture(float scaleU, float scaleV)
{
    if (Tex* texture = scrolledTexture(); texture != nullptr)
    {
        texture->setScaleU(scaleU);
        texture->setScaleV(scaleV);
    }
}

void WOLightWave::onUpdateWO()
{
    WO::onUpdateWO();
    elapsedMs += ManagerSDLTime::getDeltaT();
    if (elapsedMs < static_cast<std::uint32_t>(scrollPeriodMs))
        return;
    // Speeds (-1, 0) never scroll; (-1, 1) scrolls both axes, including the negative u.
    if (speedU > 0.0f || speedV > 0.0f)
        if (Tex* texture = scrolledTexture(); texture != nullptr)
            texture->translate(Vector(scrollPeriodMs / 1000.0f * speedU, scrollPeriodMs / 1000.0f * speedV, 0.0f));
    // Reset to 0 rather than reduced by the period, so time gathered beyond the period is dropped;
    // this also happens when there is no texture.
    elapsedMs = 0;
}

} // namespace Kelm
