#pragma once

#include "scene/WO.h"

#include <cstdint>

namespace Kelm
{

// The glide-slope window: camera, terrain and DXF tools of the glide-slope mode. Drawn by the
// view's GUI root while that mode's switch is on; its widgets are not there yet.
class WOImGuiVuGS : public WO
{
public:
    static WOImGuiVuGS* New();

    virtual void drawImGui_for_this_frame();

    // Read by the glide-slope array when it rebuilds its elements.
    bool scaleAntennaWithDistance = false;
    double azimuthDeg = 0;
    double elevationDeg = 10;
    double setback = 0;
    double offset = 0;
    double height = 0;
    double distance = 100;
    bool cameraControl = false;
    bool showRunway = false;
    double referenceX = 0;
    double referenceY = 0;
    double referenceZ = 0;
    double referenceHeadingDeg = 0;
    std::int32_t extractMinX = 0;
    std::int32_t extractMinY = 0;
    std::int32_t extractMaxX = 0;
    std::int32_t extractMaxY = 0;
    std::int32_t extractStepX = 0;
    std::int32_t extractStepY = 0;
    std::int32_t cuts = 0;
    std::int32_t samples = 0;

protected:
    WOImGuiVuGS() = default;

private:
    virtual void onUnused();
};

} // namespace Kelm
