#pragma once

#include <cstdint>
#include <string>

namespace Kelm
{

// The pixel rectangle a camera draws into; (x, y) is the lower-left pixel.
struct CameraViewport
{
    // The whole window.
    CameraViewport();
    CameraViewport(int xIn, int yIn, std::uint32_t widthIn, std::uint32_t heightIn)
        : x(xIn), y(yIn), width(widthIn), height(heightIn)
    {
    }

    std::string toString() const;

    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace Kelm
