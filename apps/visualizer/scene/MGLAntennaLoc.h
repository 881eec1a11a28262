#pragma once

#include "model/MGL.h"

namespace Kelm
{

// The localizer array's model: it draws nothing; its own box, grown over the elements, serves the
// array's box queries and camera moves.
class MGLAntennaLoc : public MGL
{
public:
    static MGLAntennaLoc* New(WO* parent);
    ~MGLAntennaLoc() override;

    void render(const Camera& cam) override;
    // A derived model's creation step; this one has none.
    virtual void onCreate();

protected:
    explicit MGLAntennaLoc(WO* parent);
};

} // namespace Kelm
