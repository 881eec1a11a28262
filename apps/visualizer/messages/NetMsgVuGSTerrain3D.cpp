#include "messages/NetMsgVuGSTerrain3D.h"

#include "messages/CatalogText.h"

namespace Kelm
{

namespace
{
constexpr std::size_t PointBytes = 3 * sizeof(float);
}

bool NetMsgVuGSTerrain3D::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << rows << cols;
    for (const auto& row : terrain)
        for (const VectorT<double>& p : row)
            buf << static_cast<float>(p.x) << static_cast<float>(p.y) << static_cast<float>(p.z);
    return true;
}

bool NetMsgVuGSTerrain3D::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> rows >> cols;
    terrain.clear();
    const std::uint64_t points = std::uint64_t{rows} * cols;
    if (!buf.canHold(points, PointBytes))
        return false;
    // A grid of no point stays empty: rows of nothing would let a huge row count allocate.
    if (points == 0)
        return true;
    terrain.assign(rows, std::vector<VectorT<double>>(cols));
    for (auto& row : terrain)
        for (VectorT<double>& p : row)
        {
            Vector received;
            readField(buf, received);
            p = {received.x, received.y, received.z};
        }
    return true;
}

void NetMsgVuGSTerrain3D::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
