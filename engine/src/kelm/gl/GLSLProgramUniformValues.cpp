/*
 * Compares uniform values per location as raw bytes so a caller can skip a GL set that changes
 * nothing; forget clears one entry so the next set goes through.
 */
#include "gl/GLSLProgramUniformValues.h"

#include <cstring>

namespace Kelm
{

bool GLSLProgramUniformValues::changes(GLint location, const void* value, std::size_t bytes)
{
    // Only locations 0 to 255 and sizes of 1 to 64 bytes, a 4x4 float matrix, are kept; anything
    // else reports a change unrecorded.
    if (location < 0 || location >= locationsKept || bytes == 0 || bytes > largestValueBytes)
        return true;
    const auto index = static_cast<std::size_t>(location);
    // The table grows only to the highest location seen: location 10 makes 11 entries.
    if (index >= values.size())
        values.resize(index + 1);
    Recorded& recorded = values[index];
    if (recorded.size == bytes && std::memcmp(recorded.bits.data(), value, bytes) == 0)
        return false;
    std::memcpy(recorded.bits.data(), value, bytes);
    recorded.size = static_cast<std::uint8_t>(bytes);
    return true;
}

void GLSLProgramUniformValues::forget(GLint location)
{
    if (location >= 0 && static_cast<std::size_t>(location) < values.size())
        values[static_cast<std::size_t>(location)].size = 0;
}

} // namespace Kelm
