#pragma once

#include "scene/WO.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kelm
{

class FileBrowser;
class GLViewVuTovk;

// The glide-slope window: camera, terrain and DXF tools of the glide-slope mode. Drawn by the
// view's GUI root while that mode's switch is on.
class WOImGuiVuGS : public WO
{
public:
    static WOImGuiVuGS* New();
    ~WOImGuiVuGS() override;

    // The distance field steps by the whole part of a hundredth of the distance once that exceeds 1.
    static double distanceStep(double distance);
    // The camera circling (offset, setback, height) at the distance: azimuth from +x towards +y,
    // elevation above the ground, both in degrees.
    static Vector orbitPosition(double azimuthDeg, double elevationDeg, double distance, double offset,
                                double setback, double height);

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
    // What the last extraction or refused count said, shown under "Extract Data".
    std::string extractStatus;

protected:
    WOImGuiVuGS();

private:
    virtual void onUnused();
    void drawTerrainTab();
    void orbitCamera() const;
    void drawDxfPlotterTab();
    void drawExtractHeader(GLViewVuTovk& v);
    // False, with the refusal in extractStatus, for a count past the extraction limit.
    bool inputCutCount(const char* label, std::int32_t& count);
    void drawLayerSwitches(GLViewVuTovk& v) const;

    // Kept between frames, so that the folder it was taken to and the entry picked stay; it lists
    // its folder afresh every frame, as a browser made for each frame would.
    std::unique_ptr<FileBrowser> browser;
};

} // namespace Kelm
