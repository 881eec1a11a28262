#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"

namespace Kelm
{

// Where a strip between two ends stands for a camera: at the middle of the ends, its X axis along
// them and its Z axis from the strip's axis towards the camera, so that it faces the camera.
struct LightWavePose
{
    Vector middle;
    Mat4 orientation;
    float length = 0.0f;
};
LightWavePose lightWavePose(const Vector& from, const Vector& to, const Vector& cameraPosition);

} // namespace Kelm
