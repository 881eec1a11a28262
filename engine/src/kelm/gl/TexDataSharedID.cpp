/*
 * Hashes the texture cache key by running 64-bit FNV-1a over the file name and over the bytes of
 * each setting, then folding the results together with shifts and XOR.
 */
#include "gl/TexDataSharedID.h"

#include <array>

namespace Kelm
{

namespace
{

// Serialises the low byte first, so the hash does not depend on host byte order.
std::uint64_t fnv1a64OfLittleEndian(std::uint32_t value)
{
    const std::array<char, 4> bytes = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                                       static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    return fnv1a64(std::string_view(bytes.data(), bytes.size()));
}

} // namespace

std::uint64_t fnv1a64(std::string_view bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes)
    {
        // Going through unsigned char keeps bytes above 127 from sign-extending into the high
        // bits.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::size_t TexDataSharedIDHash::operator()(const TexDataSharedID& id) const noexcept
{
    const char mipmapByte = id.mipmap ? 1 : 0;
    std::uint64_t h = fnv1a64(id.fileName);
    h ^= (fnv1a64(std::string_view(&mipmapByte, 1)) << 1) ^ (fnv1a64OfLittleEndian(id.target) << 1) ^
         (fnv1a64OfLittleEndian(static_cast<std::uint32_t>(id.internalFormat)) << 1);
    // A zero resize size adds nothing, so an unresized key hashes from its name, mipmap flag,
    // target and format alone.
    if (id.resizeWidth != 0)
        h ^= fnv1a64OfLittleEndian(id.resizeWidth) << 1;
    if (id.resizeHeight != 0)
        h ^= fnv1a64OfLittleEndian(id.resizeHeight) << 1;
    return static_cast<std::size_t>(h);
}

} // namespace Kelm
