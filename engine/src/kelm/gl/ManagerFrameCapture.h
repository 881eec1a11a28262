#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{

// The window's pixels as read back: rows from the bottom of the window up, tightly packed, each
// pixel blue, green, red; the byte order and row order of a BMP file.
struct CapturedFrame
{
    int width = 0;
    int height = 0;
    int channels = 3;
    std::shared_ptr<std::uint8_t[]> pixels;
};

// Frame captures kept in memory and screenshots written as 24-bit BMP files.
class ManagerFrameCapture
{
public:
    struct FileResult
    {
        std::string path;
        bool success = false;
    };

    static void init();
    static void shutdown();

    // Reads the window into a new frame kept in memory; returns its index.
    static std::size_t captureFrame();
    // An empty path takes the next free numbered name. A written frame is dropped when asked to be
    // (outIndex then -1); a frame that could not be written stays.
    static FileResult captureFrameToFile(const std::string& path, bool removeAfterWrite, int* outIndex);
    // False when there is no such frame; later frames move down by one.
    static bool eraseFrame(std::size_t index);
    static std::size_t getFrameCount();
    static const CapturedFrame& getFrame(std::size_t index);
    // The first of 00000.bmp, 00001.bmp, ... that names no entry of the working directory; throws
    // std::filesystem::filesystem_error when a name cannot be tested.
    static std::string nextFreeFileName();
    // The error text, none when the file was written.
    static std::optional<std::string> writeBMP(const std::string& path, const CapturedFrame& frame);

private:
    ManagerFrameCapture() = default;
    static ManagerFrameCapture& get();

    std::vector<CapturedFrame> frames;
    unsigned captureFramebuffer = 0;
};

} // namespace Kelm
