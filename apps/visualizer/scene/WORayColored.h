#pragma once

#include "gl/kelmColor4ub.h"
#include "math/VectorT.h"
#include "scene/WO.h"

namespace Kelm
{

// One segment of a swept reflection ray: a line from start to end whose colour runs from the start
// colour to the end colour.
class WORayColored : public WO
{
public:
    static WORayColored* New(const Vector& start, const Vector& end, const kelmColor4ub& startColour,
                             const kelmColor4ub& endColour);

    const Vector& getStart() const { return start; }
    const Vector& getEnd() const { return end; }
    const kelmColor4ub& getStartColour() const { return startColour; }
    const kelmColor4ub& getEndColour() const { return endColour; }

protected:
    WORayColored() = default;
    using WO::onCreate;
    void onCreate() override;

private:
    Vector start;
    Vector end;
    kelmColor4ub startColour;
    kelmColor4ub endColour;
};

} // namespace Kelm
