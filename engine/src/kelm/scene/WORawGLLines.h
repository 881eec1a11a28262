#pragma once

#include "scene/WO.h"

namespace Kelm
{

// Separate line segments between pairs of points, in per-point colours or without.
class WORawGLLines : public WO
{
public:
    static WORawGLLines* New(const float* points, unsigned count);

protected:
    WORawGLLines() = default;
    using WO::onCreate;
    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const float* points, unsigned count);
};

} // namespace Kelm
