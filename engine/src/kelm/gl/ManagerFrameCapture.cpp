/*
 * Captures the window's pixels into an in-memory list of frames held by a single
 * ManagerFrameCapture, and writes frames out as 24-bit BMP files. captureFrame appends a frame
 * read through readWindowPixels and returns its index. eraseFrame removes a frame and shifts the
 * indices of later frames down. captureFrameToFile chains naming, capture, writing and optional
 * removal. Pixels are read as BGR with pack alignment 1 from the bottom row up, which is the order
 * of a bottom-up BMP, so writeBMP only has to add each row's padding. init and shutdown make and
 * delete a frame buffer object and need a current GL context.
 */
#include "gl/ManagerFrameCapture.h"

#include "core/ManagerWindowing.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace Kelm
{

namespace
{

// 14 bytes of file header plus 40 bytes of information header; the pixel rows start at this
// offset.
constexpr std::uint32_t bmpHeadersSize = 14 + 40;

// Reads the window's own frame buffer, whatever is bound for drawing, and leaves the read state as
// it found it. The back buffer, not the front: Mesa's software GLX reads its front buffer as black,
// and its swap copies the back buffer to the window, so between frames the back buffer holds what
// the window shows and inside a frame the frame being finished.
void readWindowPixels(const CapturedFrame& frame)
{
    GLint previousReadFramebuffer = 0;
    GLint previousReadBuffer = 0;
    GLint previousAlignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousReadFramebuffer);
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // GLEW leaves the pointer null when frame buffer objects are unavailable; the default frame
    // buffer is then the only one there is.
    const bool haveFramebuffers = glBindFramebuffer != nullptr;
    if (haveFramebuffers)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Alignment 1 keeps rows tightly packed at width × 3 bytes, which is the stride writeBMP steps
    // by.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.width, frame.height, GL_BGR, GL_UNSIGNED_BYTE, frame.pixels.get());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    if (haveFramebuffers)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousReadFramebuffer));
    glReadBuffer(static_cast<GLenum>(previousReadBuffer));
}

// Black until read, and never read without a window to read from.
CapturedFrame captureWindow()
{
    CapturedFrame frame;
    frame.width = ManagerWindowing::getWindowWidth();
    frame.height = ManagerWindowing::getWindowHeight();
    frame.pixels = std::make_shared<std::uint8_t[]>(static_cast<std::size_t>(frame.width) *
                                                    static_cast<std::size_t>(frame.height) * 3);
    if (ManagerWindowing::windowExists())
        readWindowPixels(frame);
    return frame;
}

// Writes the low sizeof(T) bytes, least significant first. For example, 54 as uint32 becomes 36 00
// 00 00 in hexadecimal.
template <typename T> void putLittleEndian(std::vector<char>& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

// File header and information header of a 24-bit bottom-up BMP.
std::vector<char> bmpHeaders(int width, int height, std::uint32_t rowBytes)
{
    std::vector<char> out;
    out.reserve(bmpHeadersSize);
    out.push_back('B');
    out.push_back('M');
    // Total file size. For example, width 5 and height 2 give rows of 16 bytes, so 54 + 32 = 86.
    putLittleEndian<std::uint32_t>(out, bmpHeadersSize + rowBytes * static_cast<std::uint32_t>(height));
    putLittleEndian<std::uint16_t>(out, 0);
    putLittleEndian<std::uint16_t>(out, 0);
    // Two reserved zero fields come before this value, which is where the pixels begin.
    putLittleEndian<std::uint32_t>(out, bmpHeadersSize);
    putLittleEndian<std::uint32_t>(out, 40);
    putLittleEndian<std::int32_t>(out, width);
    // A positive height marks the rows as bottom-up, the order glReadPixels returns them in.
    putLittleEndian<std::int32_t>(out, height);
    putLittleEndian<std::uint16_t>(out, 1);
    putLittleEndian<std::uint16_t>(out, 24);
    for (int field = 0; field < 6; ++field) // compression, image size, two resolutions, colour counts
        putLittleEndian<std::uint32_t>(out, 0);
    return out;
}

} // namespace

ManagerFrameCapture& ManagerFrameCapture::get()
{
    static ManagerFrameCapture instance;
    return instance;
}

void ManagerFrameCapture::init()
{
    ManagerFrameCapture& self = get();
    // Without frame buffer support, captureFramebuffer stays 0, and shutdown then skips the
    // delete.
    if (glGenFramebuffers == nullptr)
        return;
    glGenFramebuffers(1, &self.captureFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, self.captureFramebuffer);
    // The frame buffer is only made here: what is drawn next belongs in the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ManagerFrameCapture::shutdown()
{
    ManagerFrameCapture& self = get();
    // The null check covers a context that never loaded the function.
    if (self.captureFramebuffer != 0 && glDeleteFramebuffers != nullptr)
        glDeleteFramebuffers(1, &self.captureFramebuffer);
    self.captureFramebuffer = 0;
    // Drops every captured frame, so indices handed out earlier no longer refer to anything.
    self.frames.clear();
}

std::size_t ManagerFrameCapture::captureFrame()
{
    ManagerFrameCapture& self = get();
    self.frames.push_back(captureWindow());
    // The new frame is always last, so its index is the size minus one.
    return self.frames.size() - 1;
}

ManagerFrameCapture::FileResult ManagerFrameCapture::captureFrameToFile(const std::string& path,
                                                                        bool removeAfterWrite, int* outIndex)
{
    std::string name = path;
    if (name.empty())
    {
        try
        {
            name = nextFreeFileName();
        }
        catch (const std::filesystem::filesystem_error& error)
        {
            // nextFreeFileName lets exists throw; the path that failed is returned in place of a
            // name, marked as not written.
            return {error.path1().string(), false};
        }
    }
    const std::size_t index = captureFrame();
    // A returned message means the write failed; the frame stays in the list and outIndex is left
    // untouched.
    if (writeBMP(name, get().frames[index]).has_value())
        return {name, false};
    if (outIndex != nullptr)
        *outIndex = static_cast<int>(index);
    if (removeAfterWrite)
    {
        (void)eraseFrame(index);
        if (outIndex != nullptr)
            *outIndex = -1;
    }
    return {name, true};
}

bool ManagerFrameCapture::eraseFrame(std::size_t index)
{
    auto& frames = get().frames;
    if (index >= frames.size())
        return false;
    frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::size_t ManagerFrameCapture::getFrameCount() { return get().frames.size(); }

// at throws std::out_of_range for an index not below getFrameCount.
const CapturedFrame& ManagerFrameCapture::getFrame(std::size_t index) { return get().frames.at(index); }

std::string ManagerFrameCapture::nextFreeFileName()
{
    // Tries 00000.bmp, 00001.bmp and so on, relative to the working directory, and returns the
    // first name not in use.
    for (unsigned n = 0;; ++n)
    {
        std::string name = fmt::format("{:05d}.bmp", n);
        if (!std::filesystem::exists(name))
            return name;
    }
}

std::optional<std::string> ManagerFrameCapture::writeBMP(const std::string& path, const CapturedFrame& frame)
{
    std::error_code ignored;
    // The error_code form does not throw, so a path that cannot be checked is simply written.
    if (std::filesystem::exists(path, ignored))
        std::cout << fmt::format("WARNING: {:s} already exists, overwritting\n", path);
    const auto failure = [&] {
        return fmt::format("Failed to write {:s} img wxh {:d}x{:d}, with {:d} channels, and first byte at {}", path,
                           frame.width, frame.height, frame.channels, fmt::ptr(frame.pixels.get()));
    };
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return failure();
    const auto packedRow = static_cast<std::size_t>(frame.width) * 3;
    // For example, width 5 gives 15 packed bytes plus 1 padding byte, making the 16 bytes that BMP
    // rows need.
    const auto pad = static_cast<std::size_t>(frame.width % 4); // brings 3 x width up to a multiple of 4
    const std::vector<char> headers =
        bmpHeaders(frame.width, frame.height, static_cast<std::uint32_t>(packedRow + pad));
    out.write(headers.data(), static_cast<std::streamsize>(headers.size()));
    const std::array<char, 3> zeros{};
    const char* row = reinterpret_cast<const char*>(frame.pixels.get());
    for (int y = 0; y < frame.height; ++y, row += packedRow)
    {
        out.write(row, static_cast<std::streamsize>(packedRow));
        out.write(zeros.data(), static_cast<std::streamsize>(pad));
    }
    out.close();
    // Checked after close because close flushes, and a failed write or flush sets the stream's
    // fail state.
    if (!out)
        return failure();
    // No value means success; a string holds the failure message.
    return std::nullopt;
}

} // namespace Kelm
