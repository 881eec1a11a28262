#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

// The one SDL window with its OpenGL context; without "createwindow" the engine runs windowless.
class ManagerWindowing
{
public:
    static void init();
    static void shutdown_impl();

    static bool windowExists();
    static SDL_Window* getWindow();
    static SDL_GLContext getGLContext();
    // Counts the contexts this process has made: objects made under one number mean nothing under
    // another, even where a name happens to exist there too.
    static std::uint64_t getContextSerial();
    static int getWindowWidth();
    static int getWindowHeight();
    static int getRenderTargetWidth();
    static int getRenderTargetHeight();

    static bool resize(int width, int height);
    static void setWindowTitle(const std::string& title);
    static void setWindowTitleFromArgs(const std::vector<std::string>& args);
    static void setWindowIcon(SDL_Window* window);

    static bool isStereoEnabled();
    static bool isStereoSplitHorizontal();
    static bool isStereoSplitVertical();

    static void drawLoadingScreen();

    // "Kelmforge Engine (Build <date>/<time>)"
    static std::string engineBuildText();

private:
    // Clears, draws the corner-coloured quad and leaves the frame unswapped.
    static void drawMonoLoadingScreen();
    ManagerWindowing();
    static ManagerWindowing& get();
    void init_impl();
    void requestMultisampling();
    void requestStereo();
    void requestContextVersion(int major, int minor);
    bool createContextAndLoadGL();
    void printContextReport(int requestedMajor, int requestedMinor);
    bool loadGLEntryPoints();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::uint64_t contextSerial = 0;
    bool windowExistsFlag = false;
    bool stereoEnabled = false;
    bool stereoSplitVertical = false;
    bool stereoSplitHorizontal = false;
    std::uint32_t windowFlags = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
};

} // namespace Kelm
