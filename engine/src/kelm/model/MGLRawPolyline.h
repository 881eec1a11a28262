#pragma once

#include "model/MGLRawLineModel.h"

namespace Kelm
{

// One line strip through a list of points, optionally coloured per point. The arrays are read, not
// kept.
class MGLRawPolyline : public MGLRawLineModel
{
public:
    static MGLRawPolyline* New(WO* parent, const Vector* points, const Vector* colors, unsigned count);
    static MGLRawPolyline* New(WO* parent, const Vector* points, unsigned count);

    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const Vector* points, unsigned count);

protected:
    using MGLRawLineModel::MGLRawLineModel;
};

} // namespace Kelm
