#pragma once

#include "scene/WO.h"

#include <memory>

namespace Kelm
{

class KelmMotionData;

// An invisible world object that, while active, moves another object along a motion.
class WOOperatorMotionSpecifier : public WO
{
public:
    ~WOOperatorMotionSpecifier() override;

    // An operator has no update of its own and moves no children or joint of its own.
    void onUpdateWO() override {}

    virtual void setMotionParameter(double t) = 0;
    virtual double getMotionParameter() const = 0;
    virtual void startMotion() { motionActive = true; }
    virtual void stopMotion() { motionActive = false; }
    virtual bool toggleMotion() { return motionActive = !motionActive; }
    virtual void setMotionActive(bool active) { motionActive = active; }
    virtual bool isMotionActive() const { return motionActive; }
    // A speed within 1e-5 of zero is refused with a warning: pause with stopMotion instead.
    virtual void setMotionPlaybackSpeed(double newTimeMultiplier);
    virtual double getMotionPlaybackSpeed() const { return timeMultiplier; }
    virtual double reverseMotionDirection() { return timeMultiplier = -timeMultiplier; }
    // Takes ownership; the motion it replaces is deleted.
    virtual void setMotionData(KelmMotionData* data);
    virtual void setMovedWO(WO* wo) { movedWO = wo; }
    virtual WO* getMovedWO() const { return movedWO; }

protected:
    WOOperatorMotionSpecifier(WO* moved, KelmMotionData* data);

    WO* movedWO = nullptr; // not owned
    std::unique_ptr<KelmMotionData> motionData;
    double timeMultiplier = 1.0;
    bool motionActive = false;
};

} // namespace Kelm
