#include "model/MGLLightWave.h"

namespace Kelm
{

namespace
{

// Unit length, or unchanged when too short to tell a direction.
Vector unit(Vector v)
{
    v.normalize();
    return v;
}

} // namespace

LightWavePose lightWavePose(const Vector& from, const Vector& to, const Vector& cameraPosition)
{
    const Vector d = to - from;
    LightWavePose pose;
    pose.length = d.magnitude();
    pose.middle = from + d * 0.5f;
    const Vector x = unit(d);
    const float along = (cameraPosition - from).dotProduct(x);
    const Vector n = unit(cameraPosition - (from + x * along));
    const Vector columns[3] = {x, n.crossProduct(x), n};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            pose.orientation.at(c, r) = columns[c][r];
    return pose;
}

} // namespace Kelm
