/*
 * Implements the payload pieces that are not templates: counts, counted point lists and Vector
 * fields, each read or written through the stream buffer's own operators.
 */
#include "messages/CatalogWire.h"

namespace Kelm
{

std::uint32_t readCount(NetMessengerStreamBuffer& buf)
{
    std::uint32_t count = 0;
    buf >> count;
    return count;
}

bool readCountedPoints(NetMessengerStreamBuffer& buf, std::vector<float>& xyz)
{
    // The count is widened to 64 bits before it is multiplied by 3. So 0x60000000 points ask for
    // 0x120000000 floats, not a wrapped 32-bit product, and readItems refuses that count.
    return readItems(buf, std::uint64_t{readCount(buf)} * 3, xyz);
}

void writeCountedPoints(NetMessengerStreamBuffer& buf, const std::vector<float>& xyz)
{
    const std::size_t points = xyz.size() / 3;
    buf << static_cast<std::uint32_t>(points);
    for (std::size_t i = 0; i < points * 3; ++i)
        buf << xyz[i];
}

bool readField(NetMessengerStreamBuffer& buf, Vector& v)
{
    buf >> v.x >> v.y >> v.z;
    return true;
}

void writeField(NetMessengerStreamBuffer& buf, const Vector& v) { buf << v.x << v.y << v.z; }

bool readField(NetMessengerStreamBuffer& buf, CountedPoints<std::vector<float>> points)
{
    return readCountedPoints(buf, points.xyz);
}

void writeField(NetMessengerStreamBuffer& buf, CountedPoints<const std::vector<float>> points)
{
    writeCountedPoints(buf, points.xyz);
}

} // namespace Kelm
