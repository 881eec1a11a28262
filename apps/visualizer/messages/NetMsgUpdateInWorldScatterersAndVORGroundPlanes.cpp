/*
 * Carries the editor's plate scatterers and selection like the plain scatterer update, but every
 * helper call passes PlateGroundHeights::present. On the wire, each plate has one extra float for
 * its ground height, and in the view each scatterer gets a green ground disc.
 */
#include "messages/NetMsgUpdateInWorldScatterersAndVORGroundPlanes.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

bool NetMsgUpdateInWorldScatterersAndVORGroundPlanes::toStream(NetMessengerStreamBuffer& buf) const
{
    // The writer repeats each scatterer's single kept groundHeight after every plate, so the
    // separate per-plate heights that were read do not survive a read and write round trip.
    writePlateScatterers(buf, PlateGroundHeights::present, scatterers);
    writeCountedList(buf, selectedScatterers);
    return true;
}

bool NetMsgUpdateInWorldScatterersAndVORGroundPlanes::fromStream(NetMessengerStreamBuffer& buf)
{
    if (!readPlateScatterers(buf, PlateGroundHeights::present, scatterers, ClassName) ||
        !buf.readCountedList(selectedScatterers) ||
        !withinCatalogLimit(ClassName, selectedScatterers.size(), "selected scatterers", CatalogLimits::MaxObjects))
        return false;
    // The text form is printed once here after a successful read and again after the scene is
    // replaced.
    printTextForm(*this);
    return true;
}

void NetMsgUpdateInWorldScatterersAndVORGroundPlanes::onMessageArrived()
{
    replacePlateScatterers(*ManagerGLView::getGLViewT<GLViewVuTovk>(), scatterers, selectedScatterers,
                           PlateGroundHeights::present, ClassName.data());
    printTextForm(*this);
}

std::string NetMsgUpdateInWorldScatterersAndVORGroundPlanes::toString() const
{
    return NetMsg::toString() + plateScatterersText(scatterers);
}

} // namespace Kelm
