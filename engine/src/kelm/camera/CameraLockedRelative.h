#pragma once

#include "camera/CameraLockedGlobal.h"

namespace Kelm
{

// Sits at the actor plus a fixed offset in the actor's axes; its orientation is the user's.
class CameraLockedRelative : public CameraLockedGlobal
{
public:
    CameraLockedRelative(GLView* view, HandlerMouseState* mouse, const Vector& offset);
    ~CameraLockedRelative() override;

protected:
    Vector offsetInWorld(const WO& actor) const override;
};

} // namespace Kelm
