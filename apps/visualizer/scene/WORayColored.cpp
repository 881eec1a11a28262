/*
 * Builds a coloured line segment. New stores the end points and colours before onCreate runs.
 * onCreate passes them as two points and two colours to a primitive shape, which becomes the
 * object's model.
 */
#include "scene/WORayColored.h"

#include "model/MGLPrimitiveShape.h"

#include <vector>

namespace Kelm
{

WORayColored* WORayColored::New(const Vector& start, const Vector& end, const kelmColor4ub& startColour,
                                const kelmColor4ub& endColour)
{
    auto* wo = new WORayColored();
    wo->start = start;
    wo->end = end;
    wo->startColour = startColour;
    wo->endColour = endColour;
    wo->onCreate();
    return wo;
}

void WORayColored::onCreate()
{
    std::vector<Vector> points{start, end};
    std::vector<kelmColor4ub> colours{startColour, endColour};
    setModel(MGLPrimitiveShape::New(this, &points, &colours));
}

} // namespace Kelm
