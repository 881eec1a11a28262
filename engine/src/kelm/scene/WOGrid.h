#pragma once

#include "model/MGLGrid.h"
#include "scene/WO.h"

namespace Kelm
{

// A mesh over a grid of points, scaled, in per-point colours; one mesh, never split. Drawn even
// outside the camera's frustum.
class WOGrid : public WO
{
public:
    static WOGrid* New(const GridPoints& points, const VectorT<double>& scale, const GridColors& colors);
    ~WOGrid() override;

protected:
    WOGrid();
    using WO::onCreate;
    virtual void onCreate(const GridPoints& points, const VectorT<double>& scale, const GridColors& colors);
};

} // namespace Kelm
