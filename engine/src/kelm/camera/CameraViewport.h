#pragma once

#include <cstdint>

namespace Kelm
{

// The pixel rectangle a camera draws into; (x, y) is the lower-left pixel.
struct CameraViewport
{
    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace Kelm
