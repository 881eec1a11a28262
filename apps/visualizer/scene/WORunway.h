#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

#include <string>
#include <utility>

namespace Kelm
{

// The runway of the airport scene: lies along x, centred on its origin, numbered at both ends.
class WORunway : public WO
{
public:
    // dimensions: length, width, thickness in metres (thickness unused).
    static WORunway* New(const VectorT<float>& dimensions);

    // Renumbers both ends from the heading in degrees.
    void setRunwayHeading(float headingDeg);

    // The numbers of the +x and the -x end: heading / 10 cut toward zero, and that plus 18 with C's
    // remainder by 36, both plain integers (so -90 gives "-9" and "9").
    static std::pair<std::string, std::string> endNumbers(float headingDeg);
    // Centres of the threshold markings, +x end first, in the runway's frame.
    static std::pair<Vector, Vector> thresholdMarkingCentres(float length, float width);
    // Number positions of a new runway, +x end first.
    static std::pair<Vector, Vector> newLabelPositions(float length, float width);
    // Number positions after a renumbering, from the lengths of the road mesh's box.
    static std::pair<Vector, Vector> headingLabelPositions(const Vector& meshLengths);

    // While set, the runway is drawn over whatever lies in front of it.
    bool depthAlways = true;

protected:
    WORunway() = default;
    virtual void onCreate(const VectorT<float>& dimensions);

private:
    void setNumbers(const std::string& plusXEnd, const std::string& minusXEnd);
};

} // namespace Kelm
