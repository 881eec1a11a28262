#pragma once

#include "scene/WO.h"

namespace Kelm
{

class MGLAxes;

// Three coloured axis lines of their own lengths and line width, on an axes model.
class WOAxes : public WO
{
public:
    static WOAxes* New(const Vector& lengths, float lineWidth);

    // The model's own line width.
    virtual void setLineWidth(float width);
    virtual float getLineWidth() const;

protected:
    WOAxes() = default;
    using WO::onCreate;
    virtual void onCreate(const Vector& lengths, float lineWidth);

private:
    MGLAxes& axesModel() const;
};

} // namespace Kelm
