#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// The engine's default orbit-and-fly camera.
class CameraStandardEZNav : public Camera
{
public:
    CameraStandardEZNav(GLView* view, HandlerMouseState* mouse);
    ~CameraStandardEZNav() override;
};

} // namespace Kelm
