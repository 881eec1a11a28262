/*
 * Carries a flight path as a flat float list. The writer sends a u32 float count and then the
 * floats. The reader refuses a count that is not a multiple of 3 or that exceeds the point limit,
 * before it reads any float. Arrival prints the text form and hands a hue-graded ribbon to the
 * current view.
 */
#include "messages/NetMsgAddFlightPathSegment.h"

#include "core/KelmUtils.h"
#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "scene/WOTrackingRibbon.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

namespace Kelm
{

bool NetMsgAddFlightPathSegment::toStream(NetMessengerStreamBuffer& buf) const
{
    // The count sent is of floats, not points, matching what fromStream reads.
    writeCountedList(buf, floats);
    return true;
}

bool NetMsgAddFlightPathSegment::fromStream(NetMessengerStreamBuffer& buf)
{
    const std::uint32_t floatCount = readCount(buf);
    // A payload that ends before the count reads a count of 0. That count passes this check and
    // gives an empty path.
    if (floatCount % 3 != 0)
    {
        printAtOnce("ERROR: Flight Path segments are defined using Vectors (that is, a 3-tuple of floating point "
                    "values).\n   Number of raw floats from the NetMsgAddFlightPathSegment stream must be divisble "
                    "by 3...\n");
        return false;
    }
    // The point limit is checked before readItems, which also refuses a count the remaining bytes
    // cannot hold, such as 6 floats with only 5 following.
    return withinCatalogLimit(ClassName, floatCount / 3, "points", CatalogLimits::MaxPoints) &&
           readItems(buf, floatCount, floats);
}

void NetMsgAddFlightPathSegment::onMessageArrived()
{
    printTextForm(*this);
    const Vector up(0, 0, 1);
    WOTrackingRibbon* ribbon = WOTrackingRibbon::New(0, nullptr, &up);
    const std::size_t n = floats.size() / 3;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vector p(floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]);
        // Hues go round the circle once: the first point red, the last a step short of red again.
        const Vector rgb = hsvToRgb(Vector(static_cast<float>(i) / static_cast<float>(n), 1, 1));
        ribbon->addPoint(TrackingRibbonSample(p, p, 0), kelmColor4ub(rgb.x, rgb.y, rgb.z, 1.0f));
    }
    fmt::print("added a new ribbons...\n");
    ManagerGLView::getGLViewT<GLViewVuTovk>()->addFlightPathRibbon(ribbon);
}

std::string NetMsgAddFlightPathSegment::toString() const
{
    return NetMsg::toString() + "   Payload:\n      Vert Count: " + std::to_string(floats.size()) +
           "... Gonna make track points and store those verts...\n";
}

} // namespace Kelm
