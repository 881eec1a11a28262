#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelm
{

// The values last given to one program's uniforms, by location, as bits. Every shader object on the
// program shares them, so that a draw which sets a uniform to what the program already holds (the
// same material, texture matrix or view for object after object) costs no GL call: a software driver
// flushes and re-validates its shader constants on each one.
class GLSLProgramUniformValues
{
public:
    // True when the value differs from the one last recorded for the location (or none is), and
    // records it; a location outside the table is never recorded and always differs.
    bool changes(GLint location, const void* value, std::size_t bytes);
    // Forgets the location's value, for a set whose outcome is not known.
    void forget(GLint location);

private:
    static constexpr std::size_t largestValueBytes = 16 * sizeof(float);
    static constexpr GLint locationsKept = 256;
    struct Recorded
    {
        std::array<std::uint8_t, largestValueBytes> bits{};
        std::uint8_t size = 0;
    };
    std::vector<Recorded> values;
};

} // namespace Kelm
