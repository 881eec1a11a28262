#pragma once

#include "scene/WO.h"

#include <vector>

namespace Kelm
{

class IndexedGeometry;

// The glide-slope antenna array: a grey mast, course and clearance element panels, and a red beam
// that leaves the array at the glide-path angle and the array rotation and reaches 17 nautical
// miles out.
class WOAntennaGS : public WO
{
public:
    // Element lists: x, y, z per element in the array's frame (a trailing partial triple is ignored).
    static WOAntennaGS* New(const std::vector<float>& course, const std::vector<float>& clearance, float mastHeight);

    void render(const Camera& cam) override;
    // The beam follows the angles; its ends never show.
    void onUpdateWO() override;

    // Replaces every element and the mast; the mast stands at the first clearance element, or at
    // the array's origin without one.
    virtual void setElementPositions(const std::vector<float>& course, const std::vector<float>& clearance);
    virtual void setGlidePathAngle(float degrees);
    virtual void setArrayRotationDeg(float degrees);
    virtual void onCreate(const std::vector<float>& course, const std::vector<float>& clearance, float mastHeight);
    // Grows the model's box over the geometry's vertices, taken in the geometry's own frame.
    virtual void addGeometryToBoundingBox(const IndexedGeometry& geometry);
    virtual void updateGlidePath();

    WO* mast = nullptr;
    float arrayRotationDeg = 0;
    float glidePathAngleDeg = 0;
    std::vector<WO*> courseElements;
    std::vector<WO*> clearanceElements;
    WO* glidePathBeam = nullptr;
    WO* glidePathFarEnd = nullptr;
    WO* glidePathNearEnd = nullptr;

    // Beam ends this far apart: 17 nautical miles.
    static constexpr float beamLength = 31484.0f;

protected:
    WOAntennaGS() = default;
    using WO::onCreate;

private:
    void buildArray(const std::vector<float>& course, const std::vector<float>& clearance, float mastHeight);
    // Panels are drawn larger with the camera's distance in glide-slope mode when its window asks.
    static double elementScale();
    WO* newMast(float radius, float height, const Vector& at);
    void removeChild(WO*& child);
    void addChild(WO* child, bool lock);
};

} // namespace Kelm
