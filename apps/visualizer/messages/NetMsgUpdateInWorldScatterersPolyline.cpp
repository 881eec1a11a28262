/*
 * Carries the editor's wire scatterers, each a list of line segments of six floats. The writer
 * sends the wire count, then each wire's segment count and floats. The reader caps the wire count,
 * checks the payload against one count per wire, and caps the running total of segment ends. On
 * arrival the old wire objects are deleted, one orange line object is built per wire, and the rays
 * are swept again.
 */
#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/WORawGLLines.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>
#include <string>

namespace Kelm
{
namespace
{
constexpr std::size_t FloatsPerSegment = 6;
}

bool NetMsgUpdateInWorldScatterersPolyline::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << static_cast<std::uint32_t>(wires.size());
    for (const std::vector<float>& wire : wires)
    {
        // Left-over floats are not sent: a wire of 14 floats goes out as 2 segments, which is 12
        // floats.
        const std::size_t segments = wire.size() / FloatsPerSegment;
        buf << static_cast<std::uint32_t>(segments);
        for (std::size_t i = 0; i < segments * FloatsPerSegment; ++i)
            buf << wire[i];
    }
    return true;
}

bool NetMsgUpdateInWorldScatterersPolyline::fromStream(NetMessengerStreamBuffer& buf)
{
    wires.clear();
    const std::uint32_t count = readCount(buf);
    // Every wire needs at least its 4-byte segment count, so canHold bounds count before resize
    // allocates the wires.
    if (!withinCatalogLimit(ClassName, count, "wire scatterers", CatalogLimits::MaxObjects) ||
        !buf.canHold(count, sizeof(std::uint32_t)))
        return false;
    wires.resize(count);
    std::uint64_t ends = 0;
    for (std::vector<float>& wire : wires)
    {
        const std::uint64_t segments = readCount(buf);
        // Ends are totalled across all wires, two per segment: wires of 3 and 5 segments give 16
        // ends, which are checked against MaxPoints.
        ends += 2 * segments;
        if (!withinCatalogLimit(ClassName, ends, "wire ends", CatalogLimits::MaxPoints) ||
            !readItems(buf, segments * FloatsPerSegment, wire))
            return false;
    }
    printTextForm(*this);
    return true;
}

// Wires are orange lines, neither selected nor hidden in the editor's focus.
void NetMsgUpdateInWorldScatterersPolyline::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // The previous wire objects are removed from the world and deleted, and the list is emptied
    // before the new ones are added.
    deleteSceneObjects(view, view.wireScatterers);
    for (std::size_t i = 0; i < wires.size(); ++i)
    {
        // The vertex count is floats / 3, so each six-float segment gives two vertices.
        WO* wire = WORawGLLines::New(wires[i].data(), static_cast<unsigned>(wires[i].size() / 3));
        wire->setLabel("Wire Scatterer Set " + std::to_string(i));
        ModelMeshSkin& skin = wire->getModel()->getSkin(0);
        skin.setColor(kelmColor4ub(std::uint8_t{255}, 128, 0, 255));
        skin.setLineWidth(2.0f);
        view.wireScatterers.push_back(wire);
        view.getWorldContainer()->push_back(wire);
        fmt::print("Bounding Box: {}\n", wire->getModel()->getBoundingBox().getLengths().toStringWithPrecision(3));
    }
    // The sweep runs after all wires are in the world, so the rays see the new set.
    view.resweepRays();
    printTextForm(*this);
}

std::string NetMsgUpdateInWorldScatterersPolyline::toString() const
{
    return NetMsg::toString() + wireScatterersText(wires);
}

} // namespace Kelm
