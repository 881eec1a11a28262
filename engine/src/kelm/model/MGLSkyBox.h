#pragma once

#include <array>
#include <cstdint>

namespace Kelm
{

// One sky-box vertex as the buffer holds it: texture coordinates at 0, colour at 8, normal at 12,
// position at 24.
struct SkyBoxVertex
{
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t color[4] = {255, 255, 255, 255};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SkyBoxVertex) == 36);

// The cube of half edge size: four vertices per face, the faces y = +s, x = +s, y = -s, x = -s,
// z = -s, z = +s taking consecutive sixths of one horizontal texture strip, normals pointing in.
std::array<SkyBoxVertex, 24> skyBoxVertices(float size);
// Two triangles per face.
std::array<std::uint16_t, 36> skyBoxIndices();

} // namespace Kelm
