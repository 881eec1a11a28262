#pragma once

// Three floats at a byte offset of an interleaved vertex buffer, copied rather than read through a
// cast, since an offset need not suit a float.

#include "math/VectorT.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kelm
{

inline Vector floatsAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float v[3];
    std::memcpy(v, bytes.data() + offset, sizeof v);
    return {v[0], v[1], v[2]};
}

inline void writeFloatsAt(std::vector<std::uint8_t>& bytes, std::size_t offset, const Vector& p)
{
    const float v[3] = {p.x, p.y, p.z};
    std::memcpy(bytes.data() + offset, v, sizeof v);
}

} // namespace Kelm
