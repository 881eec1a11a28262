#include "model/ModelDataSharedID.h"

#include <array>
#include <cmath>
#include <compare>
#include <cstring>
#include <utility>

namespace Kelm
{

namespace
{

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t fnvPrime = 1099511628211ULL;

std::uint64_t fnv1a(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t h = fnvOffsetBasis;
    for (std::size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= fnvPrime;
    }
    return h;
}

// The float's bit pattern, least significant byte first; -0 hashes as +0 since they compare equal.
std::uint64_t hashFloat(float value)
{
    const float canonical = value == 0.0f ? 0.0f : value;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &canonical, sizeof bits);
    const std::array<unsigned char, 4> bytes = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                                static_cast<unsigned char>(bits >> 16),
                                                static_cast<unsigned char>(bits >> 24)};
    return fnv1a(bytes.data(), bytes.size());
}

} // namespace

ModelDataSharedID::ModelDataSharedID(std::string p, const Vector& s) : path(std::move(p)), scale(s) {}

bool ModelDataSharedID::operator==(const ModelDataSharedID& other) const
{
    for (std::size_t i = 0; i < 3; ++i)
        if (!(std::fabs(scale[i] - other.scale[i]) < 0.001f))
            return false;
    return path == other.path;
}

// By path, then by the scale's squared length, then component by component. Every step is exact and
// total (NaN after the infinities, -0 with +0), so the map's order is strict and weak whatever the
// scale: with a tolerance on the lengths, or with a NaN that compares false both ways, finding or
// releasing one key could reach another's master.
bool ModelDataSharedID::operator<(const ModelDataSharedID& other) const
{
    if (const int byPath = path.compare(other.path); byPath != 0)
        return byPath < 0;
    if (const auto byLength = std::weak_order(scale.dotProduct(scale), other.scale.dotProduct(other.scale));
        byLength != 0)
        return byLength < 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (const auto byComponent = std::weak_order(scale[i], other.scale[i]); byComponent != 0)
            return byComponent < 0;
    return false;
}

std::uint64_t ModelDataSharedID::hash() const
{
    std::uint64_t h = 17;
    h = 31 * h + fnv1a(reinterpret_cast<const unsigned char*>(path.data()), path.size());
    for (std::size_t i = 0; i < 3; ++i)
        h = 31 * h + hashFloat(scale[i]);
    return h;
}

} // namespace Kelm
