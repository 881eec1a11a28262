#pragma once

#include "input/FlightSegmentRecord.h"
#include "physics/Vec3.h"

namespace torvane {

// An observation point in metres (x east, y north, z above sea level) and
// the first value of its result row.
struct ObservationPoint {
    Vec3 position;
    double abscissa = 0.0;
};

// Turns one flight segment into its observation points.
class FlightSegment {
public:
    // vorEast and vorNorth are the VOR position in feet.
    FlightSegment(const FlightSegmentRecord& record, double vorEast, double vorNorth);

    // The point count before it is made an int: trunc(... + 1.5). It can be
    // infinite, not a number, or beyond an int for hostile records.
    static double rawPointCount(const FlightSegmentRecord& record);

    int segmentType() const { return segmentType_; }
    int pointCount() const { return pointCount_; }

    // i runs from 0 to pointCount() - 1.
    ObservationPoint pointAt(int i) const;

private:
    int segmentType_;
    int pointCount_ = 0;
    double radius_ = 0.0;
    double startAngle_ = 0.0;
    double x1_ = 0.0, y1_ = 0.0, z1_ = 0.0;
    double step_ = 0.0;
    double dx_ = 0.0, dy_ = 0.0, dz_ = 0.0;
    double x2_ = 0.0, y2_ = 0.0;
    double vorEast_;
    double vorNorth_;
};

}  // namespace torvane
