#include "post/ReferenceVariable.h"

#include <cmath>

namespace fenwave::post {

namespace {

// Azimuth from the reference point; its offset and wrap act on the value in
// the distance units, which are degrees when the table asks for degrees.
double azimuth(const PostParameters& params, double dx, double dy)
{
    const double angle = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    double value = angle * params.distanceFactor();
    if (params.backCourse != 0)
        value += 180.0;
    if (value < -90.0)
        value += 360.0;
    else if (value > 270.0)
        value -= 360.0;
    return value;
}

} // namespace

double referenceVariable(const PostParameters& params, double x, double y, double z)
{
    const double dx = x - params.referenceX;
    const double dy = y - params.referenceY;
    const double factor = params.distanceFactor();
    switch (params.referenceCode) {
    case 0:
        return (params.backCourse != 0 ? -(x + params.backCourseOffset) : x) * factor;
    case 1:
        return y * factor;
    case 10:
        return std::sqrt(dx * dx + dy * dy + z * z) * factor;
    case 11:
        return std::atan2(z, std::sqrt(dx * dx + dy * dy)) * factor;
    case 12:
    case 21:
        return azimuth(params, dx, dy);
    case 20:
        return std::sqrt(dx * dx + dy * dy) * factor;
    default: // 2 and 22
        return z * factor;
    }
}

} // namespace fenwave::post
