#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

#include <limits>
#include <string>
#include <utility>

namespace Kelm
{

class WOFTGLString;

// The runway of the airport scene: a road model stretched along x and centred on its origin, a
// threshold marking at each end and the runway numbers; its model is loaded at once, so its extents
// are known as soon as it exists.
class WORunway : public WO
{
public:
    // dimensions: length, width, thickness in metres (thickness unused).
    static WORunway* New(const VectorT<float>& dimensions);

    // Renumbers both ends from the heading in degrees.
    void setRunwayHeading(float headingDeg);

    void render(const Camera& cam) override;

    // The numbers of the +x and the -x end: heading / 10 cut toward zero, and that plus 18 with C's
    // remainder by 36, both plain integers (so -90 gives "-9" and "9"). Both are ints for headings
    // up to LargestNumberedHeadingDeg in magnitude.
    static std::pair<std::string, std::string> endNumbers(float headingDeg);
    // The largest float whose tenth, as a float, cut toward zero and plus 18 still fits an int.
    static constexpr float LargestNumberedHeadingDeg = 21474834432.0f;
    // The largest sizes whose layout stays within the floats: the numbers stand two widths in from
    // the ends, and the road's box, which the next resize reads, may round past the length.
    static constexpr float LargestLength = std::numeric_limits<float>::max() / 2;
    static constexpr float LargestWidth = std::numeric_limits<float>::max() / 4;
    // Centres of the threshold markings, +x end first, in the runway's frame.
    static std::pair<Vector, Vector> thresholdMarkingCentres(float length, float width);
    // Number positions of a new runway, +x end first.
    static std::pair<Vector, Vector> newLabelPositions(float length, float width);
    // Number positions after a renumbering, from the lengths of the road mesh's box.
    static std::pair<Vector, Vector> headingLabelPositions(const Vector& meshLengths);

    // While set, the runway is drawn over whatever lies in front of it.
    bool depthAlways = true;
    // The number at the +x end (label "label1") and at the -x end (label "label2").
    WOFTGLString* endLabel1 = nullptr;
    WOFTGLString* endLabel2 = nullptr;

protected:
    WORunway() = default;
    virtual void onCreate(const VectorT<float>& dimensions);

private:
    void loadRoad(float length, float width);
    // Stripes across each end, a width square, the +x end first.
    void addThresholdMarkings(float length, float width);
    void addEndLabels(const std::string& plusXEnd, const std::string& minusXEnd,
                      const std::pair<Vector, Vector>& positions);
    void removeEndLabels();
};

} // namespace Kelm
