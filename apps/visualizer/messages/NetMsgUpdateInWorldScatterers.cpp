/*
 * Carries the editor's whole set of plate scatterers, without ground heights, plus the indices of
 * the selected scatterers. Reading, writing, text and scene replacement all go through the shared
 * plate-scatterer helpers with PlateGroundHeights::absent.
 */
#include "messages/NetMsgUpdateInWorldScatterers.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

bool NetMsgUpdateInWorldScatterers::toStream(NetMessengerStreamBuffer& buf) const
{
    writePlateScatterers(buf, PlateGroundHeights::absent, scatterers);
    writeCountedList(buf, selectedScatterers);
    return true;
}

bool NetMsgUpdateInWorldScatterers::fromStream(NetMessengerStreamBuffer& buf)
{
    // Scatterers are read first, then the selection list; a failure in either stops the read
    // before the text form is printed.
    if (!readPlateScatterers(buf, PlateGroundHeights::absent, scatterers, ClassName) ||
        !buf.readCountedList(selectedScatterers) ||
        !withinCatalogLimit(ClassName, selectedScatterers.size(), "selected scatterers", CatalogLimits::MaxObjects))
        return false;
    // The text form is printed here after a successful read and again by onMessageArrived once the
    // scene is replaced.
    printTextForm(*this);
    return true;
}

void NetMsgUpdateInWorldScatterers::onMessageArrived()
{
    replacePlateScatterers(*ManagerGLView::getGLViewT<GLViewVuTovk>(), scatterers, selectedScatterers,
                           PlateGroundHeights::absent, ClassName.data());
    printTextForm(*this);
}

std::string NetMsgUpdateInWorldScatterers::toString() const
{
    return NetMsg::toString() + plateScatterersText(scatterers);
}

} // namespace Kelm
