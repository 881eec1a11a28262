#include "camera/Camera.h"

#include "core/ManagerWindowing.h"
#include "model/Model.h"

namespace Kelm
{

Camera::Camera(GLView* view, HandlerMouseState* mouse) : glView(view), mouseHandler(mouse)
{
    const int width = ManagerWindowing::getWindowWidth();
    const int height = ManagerWindowing::getWindowHeight();
    aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    viewport = {0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    setModel(new Model(this));
}

Camera::~Camera() = default;

void Camera::startCameraBehavior() {}

void Camera::detachCameraFromWO() {}

} // namespace Kelm
