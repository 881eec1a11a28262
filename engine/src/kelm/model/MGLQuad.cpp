#include "model/MGLQuad.h"

#include "core/KelmUtils.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelm
{

Vector quadBoxLengths(QuadOrientation orientation, float p, float q)
{
    switch (orientation)
    {
    case XY:
        return {p, q, 0};
    case XZ:
        return {p, 0, q};
    case YZ:
        return {0, p, q};
    }
    fmt::print("ERROR: {:s}: Invalid QuadOrientation passed in... Aborting...\n", sourceLocationToString());
    std::fflush(stdout);
    std::abort();
}

namespace
{

// Unit length, or unchanged when too short to tell a direction.
Vector unit(Vector v)
{
    v.normalize();
    return v;
}

} // namespace

Mat4 quadPlaneOrientation(const Vector& planeNormal)
{
    const Vector n = unit(planeNormal);
    // The look and normal directions of an unturned model.
    Vector look(1, 0, 0);
    if (std::fabs(std::fabs(n.dotProduct(look)) - 1.0f) <= 1e-5f)
        look = -Vector(0, 0, 1);
    const Vector y = n.crossProduct(look);
    const Vector x = y.crossProduct(n);
    Mat4 m;
    const Vector columns[3] = {unit(x), unit(y), n};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            m.at(c, r) = columns[c][r];
    return m;
}

} // namespace Kelm
