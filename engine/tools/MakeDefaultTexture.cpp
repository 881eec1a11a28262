// Writes the engine's default texture: a 512 x 512 24-bit BMP of grey squares with a darker grid,
// so that a surface drawn with it shows its texture coordinates.
// Usage: kelm_make_default_texture <output path>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int side = 512;
constexpr int square = 64;

void put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

unsigned char greyAt(int column, int row)
{
    if (column % square == 0 || row % square == 0)
        return 96;
    return ((column / square + row / square) % 2 == 0) ? 224 : 160;
}

std::vector<unsigned char> bmp()
{
    constexpr std::uint32_t rowBytes = side * 3; // already a multiple of 4
    constexpr std::uint32_t pixelBytes = rowBytes * side;
    constexpr std::uint32_t headerBytes = 14 + 40;
    std::vector<unsigned char> out;
    out.reserve(headerBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, headerBytes + pixelBytes);
    put32(out, 0);
    put32(out, headerBytes);
    put32(out, 40);
    put32(out, side);
    put32(out, side); // positive height: rows stored bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, pixelBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int row = side - 1; row >= 0; --row)
        for (int column = 0; column < side; ++column)
        {
            const unsigned char grey = greyAt(column, row);
            out.insert(out.end(), {grey, grey, grey});
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = argv[1];
    // Two build trees may write it at once: each writes its own file and renames it into place.
    const std::filesystem::path temporary = target.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        const auto bytes = bmp();
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
        {
            std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        std::fprintf(stderr, "cannot place %s: %s\n", target.c_str(), ec.message().c_str());
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    return 0;
}
