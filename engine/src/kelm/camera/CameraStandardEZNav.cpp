#include "camera/CameraStandardEZNav.h"

namespace Kelm
{

CameraStandardEZNav::CameraStandardEZNav(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse) {}

CameraStandardEZNav::~CameraStandardEZNav() = default;

} // namespace Kelm
