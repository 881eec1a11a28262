/*
 * Tests the frame capture manager in a scratch working directory. The BMP writer's headers, row
 * padding and row order are checked byte by byte, as are the numbered free-name search, keeping or
 * dropping a frame after writing it, and erasing frames by index. A last test checks that init
 * leaves the window's own framebuffer bound. Each fixture test runs between two shutdown calls, so
 * it starts and ends with an empty frame list. The window test runs once per GL path and is
 * skipped without an X display.
 */
#include "gl/ManagerFrameCapture.h"

#include "core/BmpTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;
using Capture = ManagerFrameCapture;

// Writes one byte so that the name exists as a regular file; the content is never read.
void touch(const std::string& name) { std::ofstream(name) << "x"; }

// A frame whose bytes count 0, 1, 2, ... so that every byte's place in the file shows.
CapturedFrame countingFrame(int width, int height)
{
    CapturedFrame frame;
    frame.width = width;
    frame.height = height;
    // The product is taken in int before the cast; for 4x2 it is 24 bytes, and for 1281x1 it is
    // 3843 bytes.
    const auto size = static_cast<std::size_t>(width * height * 3);
    frame.pixels = std::make_shared<std::uint8_t[]>(size);
    // The uint8_t counter wraps after 255, so frames wider than 85 pixels repeat the pattern every
    // 256 bytes.
    std::iota(frame.pixels.get(), frame.pixels.get() + size, std::uint8_t{0});
    return frame;
}

// Runs in a scratch working directory with no frames kept; without a window a capture is black.
class FrameCapture : public test::InScratchWorkDirectory
{
protected:
    FrameCapture() : InScratchWorkDirectory("kelm_capture") {}
    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        Capture::shutdown();
    }
    void TearDown() override
    {
        // Shutdown runs before the base TearDown, which leaves the scratch directory.
        Capture::shutdown();
        InScratchWorkDirectory::TearDown();
    }
};

TEST_F(FrameCapture, FileHasTheBitmapHeadersAndBottomUpRowsPaddedToFourBytes)
{
    struct Case
    {
        int width;
        int height;
        std::size_t padBytes; // 3 x width rounded up to a multiple of 4
    };
    // Packed row to padded row: 4 gives 12 to 12 (pad 0), 5 gives 15 to 16 (pad 1), 6 gives 18 to
    // 20 (pad 2), 7 gives 21 to 24 (pad 3), and 1281 gives 3843 to 3844 (pad 1).
    const Case cases[] = {{4, 2, 0}, {5, 2, 1}, {6, 3, 2}, {7, 2, 3}, {1281, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        const CapturedFrame frame = countingFrame(c.width, c.height);
        const std::string name = std::to_string(c.width) + ".bmp";
        ASSERT_FALSE(Capture::writeBMP(name, frame).has_value());
        const auto file = test::readBmp(name);
        ASSERT_TRUE(file.has_value());
        const std::size_t packedRow = static_cast<std::size_t>(c.width) * 3;
        const std::size_t row = packedRow + c.padBytes;
        EXPECT_EQ(row % 4, 0u);
        EXPECT_EQ(file->rowBytes(), row);

        EXPECT_EQ(file->bytes[0], 'B');
        EXPECT_EQ(file->bytes[1], 'M');
        // The file size field counts the 54 header bytes (a 14-byte file header and a 40-byte info
        // header) plus every padded row; for 5x2 that is 54 + 16 x 2 = 86.
        EXPECT_EQ(file->u32(2), 54 + row * static_cast<std::size_t>(c.height));
        EXPECT_EQ(file->bytes.size(), file->u32(2));
        EXPECT_EQ(file->u16(6), 0);
        EXPECT_EQ(file->u16(8), 0);
        EXPECT_EQ(file->pixelOffset(), 54u);
        EXPECT_EQ(file->u32(14), 40u);
        EXPECT_EQ(file->width(), c.width);
        EXPECT_EQ(file->height(), c.height);
        EXPECT_EQ(file->u16(26), 1);
        EXPECT_EQ(file->u16(28), 24);
        // The six 4-byte fields from 30 to 50 (compression, image size, the two resolutions and
        // the two colour counts) are all expected to be zero.
        for (std::size_t at = 30; at < 54; at += 4)
            EXPECT_EQ(file->u32(at), 0u) << "header field at " << at;

        // The frame's rows are already bottom first and blue, green, red: each goes out as it is.
        for (int y = 0; y < c.height; ++y)
        {
            // A positive height makes the file bottom-up as well, so frame row y lands at file row
            // y without any flip.
            const std::size_t fileRow = 54 + row * static_cast<std::size_t>(y);
            for (std::size_t i = 0; i < packedRow; ++i)
                ASSERT_EQ(file->bytes[fileRow + i], frame.pixels[packedRow * static_cast<std::size_t>(y) + i])
                    << "row " << y << " byte " << i;
            for (std::size_t i = packedRow; i < row; ++i)
                EXPECT_EQ(file->bytes[fileRow + i], 0) << "pad of row " << y;
        }
    }
}

TEST_F(FrameCapture, ExistingFileIsOverwrittenWithAWarningAndAnUnopenableOneGivesTheErrorText)
{
    touch("old.bmp");
    const std::string warning = test::captured([] { (void)Capture::writeBMP("old.bmp", countingFrame(2, 1)); });
    // The message is matched exactly, newline included.
    EXPECT_EQ(warning, "WARNING: old.bmp already exists, overwritting\n");
    // A 2x1 frame is 6 bytes padded to 8, so a size of 62 shows that the one-byte old file was
    // replaced rather than appended to.
    EXPECT_EQ(fs::file_size("old.bmp"), 54u + 8u);

    const CapturedFrame frame = countingFrame(2, 1);
    // The scratch directory has no "missing" subdirectory, so the file cannot be opened.
    const auto error = Capture::writeBMP("missing/frame.bmp", frame);
    ASSERT_TRUE(error.has_value());
    // rfind at 0 is a starts-with test; the text after 0x is the pixel buffer's address, which
    // changes from run to run.
    EXPECT_EQ(error->rfind("Failed to write missing/frame.bmp img wxh 2x1, with 3 channels, and first byte at 0x", 0),
              0u)
        << *error;
}

TEST_F(FrameCapture, NextFreeNameIsTheFirstNumberNoEntryHas)
{
    EXPECT_EQ(Capture::nextFreeFileName(), "00000.bmp");
    touch("00000.bmp");
    touch("00002.bmp");
    EXPECT_EQ(Capture::nextFreeFileName(), "00001.bmp");
    // A directory is an entry too.
    fs::create_directory("00001.bmp");
    EXPECT_EQ(Capture::nextFreeFileName(), "00003.bmp");
}

TEST_F(FrameCapture, NameThatCannotBeTestedRaisesAFileSystemErrorAndNoFrameIsTaken)
{
    // Following a link to itself fails with "too many levels", which is not "not found".
    fs::create_symlink("00000.bmp", "00000.bmp");
    EXPECT_THROW((void)Capture::nextFreeFileName(), fs::filesystem_error);

    // The index is preset to 7 to show that a failed call leaves it untouched.
    int index = 7;
    const auto result = Capture::captureFrameToFile("", true, &index);
    EXPECT_FALSE(result.success);
    // The name test throws, yet no exception escapes the call: the failure is reported through
    // success, with 00000.bmp as the path.
    EXPECT_EQ(result.path, "00000.bmp");
    EXPECT_EQ(index, 7);
    EXPECT_EQ(Capture::getFrameCount(), 0u);
}

TEST_F(FrameCapture, WrittenFrameIsDroppedOnRequestAndAFailedOneStays)
{
    touch("00000.bmp");
    touch("00002.bmp");
    int index = 7;
    // With 00000.bmp and 00002.bmp present, the empty path takes 00001.bmp.
    auto result = Capture::captureFrameToFile("", true, &index);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.path, "00001.bmp");
    EXPECT_TRUE(fs::exists("00001.bmp"));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Capture::getFrameCount(), 0u);

    result = Capture::captureFrameToFile("kept.bmp", false, &index);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.path, "kept.bmp");
    // The frame written to 00001.bmp was dropped, so this kept frame is the first in the list.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Capture::getFrameCount(), 1u);

    index = 7;
    result = Capture::captureFrameToFile("missing/frame.bmp", true, &index);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.path, "missing/frame.bmp");
    // The failed write leaves the index alone but keeps its frame, so the count rises to 2.
    EXPECT_EQ(index, 7);
    EXPECT_EQ(Capture::getFrameCount(), 2u);
}

TEST_F(FrameCapture, ErasingMovesLaterFramesDownAndAnIndexPastTheEndChangesNothing)
{
    for (std::size_t expected = 0; expected < 3; ++expected)
        EXPECT_EQ(Capture::captureFrame(), expected);
    // The raw pixel pointer identifies the third frame, so that after the erase it can be
    // recognised at index 1.
    const std::uint8_t* third = Capture::getFrame(2).pixels.get();
    // Index 3 equals the count, one past the last frame.
    EXPECT_FALSE(Capture::eraseFrame(3));
    EXPECT_EQ(Capture::getFrameCount(), 3u);
    EXPECT_TRUE(Capture::eraseFrame(1));
    EXPECT_EQ(Capture::getFrameCount(), 2u);
    EXPECT_EQ(Capture::getFrame(1).pixels.get(), third);
}

// Whatever is drawn after the start-up must reach the window, not the manager's empty frame buffer.
TEST(FrameCaptureWindow, InitLeavesTheWindowsFrameBufferBound)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    for (const char* version : test::glPaths)
    {
        SCOPED_TRACE(version);
        test::GLTestWindow window(version);
        ASSERT_TRUE(window.ok());
        // init runs only after the window's context exists.
        Capture::init();
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // Zero is the window's default framebuffer, not the manager's own captureFramebuffer.
        EXPECT_EQ(bound, 0);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A green pixel shows that the clear reached the window.
        const auto pixel = test::GLTestWindow::pixelAt(3, 3);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[2], 0);
        // Shutdown runs while this iteration's window and context still exist; the window is
        // destroyed when the iteration ends.
        Capture::shutdown();
    }
}

} // namespace
} // namespace Kelm
