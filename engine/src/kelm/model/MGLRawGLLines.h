#pragma once

#include "model/MGLRawLineModel.h"

namespace Kelm
{

// Independent line segments, one per consecutive pair of points (0-1, 2-3, ...), optionally coloured
// per point. The arrays are read, not kept.
class MGLRawGLLines : public MGLRawLineModel
{
public:
    static MGLRawGLLines* New(WO* parent, const Vector* points, const Vector* colors, unsigned count);
    // Three floats per point.
    static MGLRawGLLines* New(WO* parent, const float* points, unsigned count);

    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const float* points, unsigned count);

protected:
    using MGLRawLineModel::MGLRawLineModel;
};

} // namespace Kelm
