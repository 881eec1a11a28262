/*
 * Passes the fan's full opening angle in degrees to the view's sweep of flight-path reflections.
 * The text form then prints that angle as its payload.
 */
#include "messages/NetMsgSweepFlightPathReflections.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSweepFlightPathReflections::applyToScene()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->sweepFlightPathReflections(widthDeg);
    printTextForm(*this);
}

std::string NetMsgSweepFlightPathReflections::toString() const
{
    return NetMsg::toString() + payloadLine(floatText(widthDeg));
}

} // namespace Kelm
