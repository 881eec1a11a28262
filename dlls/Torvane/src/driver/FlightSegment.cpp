/*
 * Turns a flight segment record into evenly spaced observation points around a VOR, in metres. An
 * orbit keeps its radius, start radial and step in degrees and works out each point's azimuth when
 * it is asked for. A radial or RNAV segment stores both ends and the per-point increments once,
 * then steps along the straight line. Every point is shifted by the VOR position, converted from
 * feet, after its abscissa has been taken.
 */
#include "driver/FlightSegment.h"

#include "physics/Numerics.h"

#include <climits>
#include <cmath>

namespace torvane {

namespace {

constexpr double kMetresPerNmi = 1852.0;
constexpr double kMetresPerFoot = 0.3048;

// Turns a radial (clockwise from north) into a mathematical angle (anticlockwise from east):
// radial 90 gives 0 and radial 0 gives pi / 2.
double radialToAngle(double radialDegrees)
{
    return (90.0 - radialDegrees) * kPi / 180.0;
}

// For example, 350 to 10 becomes 350 to 370, and 90 to 90 becomes 90 to 450.
double orbitalEndRadial(const FlightSegmentRecord& r)
{
    // Equal radials fly the full circle.
    return r.startRadial >= r.endRadial ? r.endRadial + 360.0 : r.endRadial;
}

struct LineEnds {
    double x1, y1, x2, y2;
};

// Both ends are relative to the VOR, in metres, from each radial and DME distance.
LineEnds lineEnds(const FlightSegmentRecord& r)
{
    const double start = radialToAngle(r.startRadial);
    const double end = radialToAngle(r.endRadial);
    const double r1 = r.startDme * kMetresPerNmi;
    const double r2 = r.endDme * kMetresPerNmi;
    return {r1 * std::cos(start), r1 * std::sin(start), r2 * std::cos(end), r2 * std::sin(end)};
}

// Infinite, NaN, negative, below-one or over-INT_MAX counts all become 0, so the segment yields no
// points.
int usablePointCount(double raw)
{
    if (!std::isfinite(raw) || raw < 1.0 || raw > static_cast<double>(INT_MAX))
        return 0;
    return static_cast<int>(raw);
}

}  // namespace

// Adding 1.5 and truncating gives the number of intervals rounded to the nearest whole, plus one
// for the start point: for example, 8 NMi in 1 NMi steps gives trunc(9.5) = 9.
double FlightSegment::rawPointCount(const FlightSegmentRecord& r)
{
    if (r.segmentType == kSegmentOrbital)
        return std::trunc((orbitalEndRadial(r) - r.startRadial) / r.step + 1.5);
    const LineEnds ends = lineEnds(r);
    return std::trunc(std::hypot(ends.x2 - ends.x1, ends.y2 - ends.y1) / (r.step * kMetresPerNmi) + 1.5);
}

FlightSegment::FlightSegment(const FlightSegmentRecord& r, double vorEast, double vorNorth)
    : segmentType_(r.segmentType), vorEast_(vorEast), vorNorth_(vorNorth)
{
    pointCount_ = usablePointCount(rawPointCount(r));
    z1_ = r.startAltitude * kMetresPerFoot;
    if (segmentType_ == kSegmentOrbital) {
        radius_ = r.startDme * kMetresPerNmi;
        // For an orbit the start and the step stay in degrees, and pointAt converts each azimuth.
        startAngle_ = r.startRadial;
        step_ = r.step;
        return;
    }
    startAngle_ = radialToAngle(r.startRadial);
    const LineEnds ends = lineEnds(r);
    x1_ = ends.x1;
    y1_ = ends.y1;
    x2_ = ends.x2;
    y2_ = ends.y2;
    // With 0 or 1 points the increments stay zero, which avoids dividing by zero; a single point
    // then sits at the start altitude.
    if (pointCount_ > 1) {
        const double intervals = pointCount_ - 1;
        dx_ = (x2_ - x1_) / intervals;
        dy_ = (y2_ - y1_) / intervals;
        dz_ = (r.endAltitude * kMetresPerFoot - z1_) / intervals;
    }
}

ObservationPoint FlightSegment::pointAt(int i) const
{
    ObservationPoint point;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = z1_;
    if (segmentType_ == kSegmentOrbital) {
        // An orbit keeps the start altitude throughout, and its abscissa is the azimuth without
        // wrapping.
        const double azimuth = startAngle_ + i * step_;
        const double angle = radialToAngle(azimuth);
        offsetX = radius_ * std::cos(angle);
        offsetY = radius_ * std::sin(angle);
        point.abscissa = azimuth;
    } else {
        offsetX = x1_ + i * dx_;
        offsetY = y1_ + i * dy_;
        offsetZ = z1_ + i * dz_;
        // A radial measures the distance from the VOR; any other line type measures the distance
        // left to its end point.
        point.abscissa = segmentType_ == kSegmentRadial
                             ? std::hypot(offsetX, offsetY) / kMetresPerNmi
                             : std::hypot(x2_ - offsetX, y2_ - offsetY) / kMetresPerNmi;
    }
    // Only x and y are shifted by the VOR; the abscissas above are unaffected.
    point.position = {offsetX + vorEast_ * kMetresPerFoot, offsetY + vorNorth_ * kMetresPerFoot, offsetZ};
    return point;
}

}  // namespace torvane
