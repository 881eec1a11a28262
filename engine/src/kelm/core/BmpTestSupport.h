#pragma once

// Reads the 24-bit BMP files the engine writes, field by field at the offsets of the file format,
// so that tests check them without the writer's code.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Kelm::test
{

struct BmpFile
{
    std::vector<std::uint8_t> bytes;

    std::uint32_t u32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    std::int32_t width() const { return static_cast<std::int32_t>(u32(18)); }
    std::int32_t height() const { return static_cast<std::int32_t>(u32(22)); }
    std::uint32_t pixelOffset() const { return u32(10); }
    // Rows of 24-bit pixels are padded to whole multiples of 4 bytes.
    std::size_t rowBytes() const { return (static_cast<std::size_t>(width()) * 3 + 3) / 4 * 4; }
    // Red, green, blue of pixel (x, y), y counted from the top of the image; rows are stored bottom first.
    std::array<int, 3> rgbFromTop(int x, int y) const
    {
        const std::size_t at = pixelOffset() + static_cast<std::size_t>(height() - 1 - y) * rowBytes() +
                               static_cast<std::size_t>(x) * 3;
        return {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
};

inline std::optional<BmpFile> readBmp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    BmpFile file;
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (file.bytes.size() < 54)
        return std::nullopt;
    return file;
}

} // namespace Kelm::test
