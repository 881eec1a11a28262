#pragma once

#include "scene/WO.h"

#include <cstdint>

namespace Kelm
{

// The lab window: runs of the ILS library and their iso-surfaces. Drawn by the view's GUI root
// while the lab mode is on.
class WOImGuiVarlo : public WO
{
public:
    static WOImGuiVarlo* New();

    virtual void drawImGui_for_this_frame();
    // Once per frame: the view's current field follows the field choice.
    void onUpdateWO() override;

    std::int32_t scenarioChoice = 0;
    std::int32_t fieldChoice = 0;
    float signalStrength = 1e-5f;
    float cacheStart = 1e-6f;
    float cacheStop = 2e-5f;
    float cacheIncrement = 1e-6f;

protected:
    WOImGuiVarlo() = default;

private:
    virtual void onUnused();
};

} // namespace Kelm
