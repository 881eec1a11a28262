#pragma once

#include "scene/WO.h"

namespace Kelm
{

// The VOR antenna: a base (the counterpoise) with the antenna standing on it, two loaded models
// sized by the counterpoise value. Children: the base, then the antenna.
class WOAntennaVOR : public WO
{
public:
    static WOAntennaVOR* New(float counterpoise);

    void render(const Camera& cam) override;
    // The base stands at the VOR's position and the antenna on top of it, by their own scales.
    void onUpdateWO() override;

    virtual void setBaseScale(const Vector& scale);
    virtual void setAntennaScale(const Vector& scale);
    virtual WO* getBase();
    virtual WO* getAntenna();
    virtual void onCreate(float counterpoise);

    WO* antenna = nullptr;
    WO* base = nullptr;

protected:
    WOAntennaVOR() = default;
    using WO::onCreate;
};

} // namespace Kelm
