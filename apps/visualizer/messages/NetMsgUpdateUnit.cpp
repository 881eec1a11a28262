/*
 * Sets the grids' length unit (0 for feet, anything else for metres), but only when objectsExist
 * reports that both the world grid and the editor grid exist. The text form is printed either way.
 */
#include "messages/NetMsgUpdateUnit.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgUpdateUnit::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (GLViewVuTovk::objectsExist({{view.worldGrid, "World grid"}, {view.editorGrid, "Editor grid"}}))
        view.setUnit(unit);
    printTextForm(*this);
}

std::string NetMsgUpdateUnit::toString() const
{
    return NetMsg::toString() + "   Unit: " + std::to_string(unit) + "...\n";
}

} // namespace Kelm
