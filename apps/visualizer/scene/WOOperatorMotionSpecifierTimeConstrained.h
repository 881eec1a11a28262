#pragma once

#include "scene/WOOperatorMotionSpecifier.h"

#include <cstdint>

namespace Kelm
{

// Plays its motion over a fixed duration: t = elapsed / duration, and the frame that carries t
// out of [0, 1] only stops the motion.
class WOOperatorMotionSpecifierTimeConstrained : public WOOperatorMotionSpecifier
{
public:
    static WOOperatorMotionSpecifierTimeConstrained* New(WO* moved, KelmMotionData* motion, std::uint32_t durationMs);

    void onUpdateWO() override;
    void setMotionParameter(double t) override;
    double getMotionParameter() const override { return motionParameter; }
    virtual void setDurationMs(std::uint32_t duration) { durationMs = duration; }
    virtual std::uint32_t getDurationMs() const { return durationMs; }

    // One frame of dtMs milliseconds.
    void advance(std::uint32_t dtMs);

protected:
    WOOperatorMotionSpecifierTimeConstrained(WO* moved, KelmMotionData* motion, std::uint32_t duration);

private:
    double motionParameter = 0;
    double elapsedMs = 0;
    std::uint32_t durationMs = 0;
};

} // namespace Kelm
