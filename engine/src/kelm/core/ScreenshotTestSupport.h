#pragma once

// Screenshots of the engine window as the X server shows it, for tests that check drawn pixels.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Kelm::test
{

using Rgb = std::array<int, 3>;

// The window's pixels, rows from the top.
struct Screenshot
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Channel value of a pixel under an X visual's mask, scaled to 0..255.
inline int channelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / max);
}

inline std::optional<std::pair<Display*, Window>> x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return std::pair{info.info.x11.display, info.info.x11.window};
}

// Tests share one X screen and their windows overlap; the server keeps what is drawn into a window
// with backing store even where another covers it. A frame swapped before the window is mapped is
// lost: draw only after this returns true.
inline bool prepareWindowForScreenshots(SDL_Window* window, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto x11 = x11WindowOf(window);
    if (!x11)
        return false;
    XSetWindowAttributes keep{};
    keep.backing_store = Always;
    XChangeWindowAttributes(x11->first, x11->second, CWBackingStore, &keep);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        XWindowAttributes attributes;
        XSync(x11->first, False);
        if (XGetWindowAttributes(x11->first, x11->second, &attributes) != 0 && attributes.map_state == IsViewable)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Empty when the window is not an X11 window or the server does not hand its image out.
inline std::optional<Screenshot> screenshotWindow(SDL_Window* window)
{
    const auto x11 = x11WindowOf(window);
    if (!x11)
        return std::nullopt;
    Display* display = x11->first;
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, x11->second, &attributes) == 0)
        return std::nullopt;
    XImage* image = XGetImage(display, x11->second, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.pixels.push_back({channelOf(pixel, image->red_mask), channelOf(pixel, image->green_mask),
                                   channelOf(pixel, image->blue_mask)});
        }
    XDestroyImage(image);
    return shot;
}

} // namespace Kelm::test
