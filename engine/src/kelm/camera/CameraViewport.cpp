/*
 * Builds a viewport that defaults to the whole window, reading the current width and height from
 * ManagerWindowing at construction. It prints the rectangle as one text line.
 */
#include "camera/CameraViewport.h"

#include "core/ManagerWindowing.h"

#include <sstream>

namespace Kelm
{

CameraViewport::CameraViewport()
    : width(static_cast<std::uint32_t>(ManagerWindowing::getWindowWidth())),
      height(static_cast<std::uint32_t>(ManagerWindowing::getWindowHeight()))
{
}

std::string CameraViewport::toString() const
{
    std::ostringstream text;
    text << "CameraViewport Info: Lower Left pixel is ( " << x << ", " << y << " ). Width x Height is " << width
         << " x " << height << "...\n";
    return text.str();
}

} // namespace Kelm
