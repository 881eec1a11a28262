#include "model/MGLSkyBox.h"

namespace Kelm
{

std::array<SkyBoxVertex, 24> skyBoxVertices(float s)
{
    // u of the strip's edges; the side faces run v from z = -s (0.001, off the image's edge) to z = +s.
    const float sixth = 1.0f / 6.0f;
    const float third = 1.0f / 3.0f;
    const float half = 0.5f;
    const float twoThirds = 2.0f / 3.0f;
    const float fiveSixths = 5.0f / 6.0f;
    const float nearTwoThirds = twoThirds - 0.0001f;
    const float v0 = 0.001f;
    struct Row
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    const Row rows[24] = {
        {-s, s, -s, 0, -1, 0, 0, v0},
        {s, s, -s, 0, -1, 0, sixth, v0},
        {s, s, s, 0, -1, 0, sixth, 1},
        {-s, s, s, 0, -1, 0, 0, 1},
        {s, s, -s, -1, 0, 0, sixth, v0},
        {s, -s, -s, -1, 0, 0, third, v0},
        {s, -s, s, -1, 0, 0, third, 1},
        {s, s, s, -1, 0, 0, sixth, 1},
        {-s, -s, -s, 0, 1, 0, half, v0},
        {s, -s, -s, 0, 1, 0, third, v0},
        {s, -s, s, 0, 1, 0, third, 1},
        {-s, -s, s, 0, 1, 0, half, 1},
        {-s, s, -s, 1, 0, 0, nearTwoThirds, v0},
        {-s, -s, -s, 1, 0, 0, half, v0},
        {-s, -s, s, 1, 0, 0, half, 1},
        {-s, s, s, 1, 0, 0, nearTwoThirds, 1},
        {s, s, -s, 0, 0, 1, fiveSixths, v0},
        {-s, s, -s, 0, 0, 1, fiveSixths, 1},
        {s, -s, -s, 0, 0, 1, twoThirds, v0},
        {-s, -s, -s, 0, 0, 1, twoThirds, 1},
        {s, s, s, 0, 0, -1, fiveSixths, v0},
        {-s, s, s, 0, 0, -1, fiveSixths, 1},
        {s, -s, s, 0, 0, -1, 1, v0},
        {-s, -s, s, 0, 0, -1, 1, 1},
    };
    std::array<SkyBoxVertex, 24> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const Row& r = rows[i];
        vertices[i].u = r.u;
        vertices[i].v = r.v;
        vertices[i].normal[0] = r.nx;
        vertices[i].normal[1] = r.ny;
        vertices[i].normal[2] = r.nz;
        vertices[i].position[0] = r.x;
        vertices[i].position[1] = r.y;
        vertices[i].position[2] = r.z;
    }
    return vertices;
}

// The two faces of z run their second triangle the other way round.
std::array<std::uint16_t, 36> skyBoxIndices()
{
    std::array<std::uint16_t, 36> indices{};
    for (std::uint16_t f = 0; f < 6; ++f)
    {
        const auto b = static_cast<std::uint16_t>(4 * f);
        const std::array<std::uint16_t, 6> face =
            f < 4 ? std::array<std::uint16_t, 6>{b, std::uint16_t(b + 1), std::uint16_t(b + 2), b, std::uint16_t(b + 2),
                                                 std::uint16_t(b + 3)}
                  : std::array<std::uint16_t, 6>{b, std::uint16_t(b + 1), std::uint16_t(b + 2), std::uint16_t(b + 1),
                                                 std::uint16_t(b + 2), std::uint16_t(b + 3)};
        for (std::size_t k = 0; k < 6; ++k)
            indices[6 * f + k] = face[k];
    }
    return indices;
}

} // namespace Kelm
