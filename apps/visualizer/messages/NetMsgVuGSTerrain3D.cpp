/*
 * Carries the glide-slope terrain grid. The writer sends rows, cols and each point as three
 * floats. The reader checks the payload size and the point limit before allocating anything, then
 * widens each point to double. On arrival the grid is handed to the view.
 */
#include "messages/NetMsgVuGSTerrain3D.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

namespace
{
constexpr std::size_t PointBytes = 3 * sizeof(float);
}

bool NetMsgVuGSTerrain3D::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << rows << cols;
    // Points go out as floats, so any double precision beyond float is lost on the wire.
    for (const auto& row : terrain)
        for (const VectorT<double>& p : row)
            buf << static_cast<float>(p.x) << static_cast<float>(p.y) << static_cast<float>(p.z);
    return true;
}

bool NetMsgVuGSTerrain3D::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> rows >> cols;
    terrain.clear();
    // Computed in 64 bits, so 65536 x 65536 is 4294967296 rather than wrapping to 0.
    const std::uint64_t points = std::uint64_t{rows} * cols;
    if (!buf.canHold(points, PointBytes))
    {
        printAtOnce("ERROR: NetMsgVuGSTerrain3D: " + std::to_string(rows) + " x " + std::to_string(cols) +
                    " points do not fit in the " + std::to_string(buf.getBytesRemaining()) +
                    " bytes left of the payload; the terrain is refused\n");
        return false;
    }
    if (!withinCatalogLimit(ClassName, points, "terrain points", CatalogLimits::MaxPoints))
        return false;
    // A grid of no point stays empty: rows of nothing would let a huge row count allocate.
    if (points == 0)
        return true;
    // Allocation happens only after both checks, so its size is bounded by the payload and by
    // MaxPoints.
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

// The view receives an empty grid when rows or cols is 0.
void NetMsgVuGSTerrain3D::onMessageArrived() { ManagerGLView::getGLViewT<GLViewVuTovk>()->setTerrain3D(terrain); }

} // namespace Kelm
