#pragma once

#include "scene/WO.h"

namespace Kelm
{

// A polyline through points, in per-point colours or without.
class WORawPolyline : public WO
{
public:
    static WORawPolyline* New(const Vector* points, const Vector* colors, unsigned count);
    static WORawPolyline* New(const Vector* points, unsigned count);

protected:
    WORawPolyline() = default;
    using WO::onCreate;
    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const Vector* points, unsigned count);
};

} // namespace Kelm
