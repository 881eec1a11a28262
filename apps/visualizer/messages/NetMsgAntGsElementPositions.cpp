/*
 * Hands both element lists to the current view's glide-slope array when that array exists, then
 * prints the element counts and their points.
 */
#include "messages/NetMsgAntGsElementPositions.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntGsElementPositions::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->gsArray;
    if (GLViewVuTovk::objectsExist({{array, "Glide slope array"}}))
        array->setElementPositions(courseElements, clearanceElements);
    printTextForm(*this);
}

std::string NetMsgAntGsElementPositions::toString() const
{
    // Counts are whole elements, so 7 course floats print a count of 2 and two point lines.
    return NetMsg::toString() + payloadLine(std::to_string(courseElements.size() / 3)) + pointLines(courseElements) +
           "   Clearance: " + std::to_string(clearanceElements.size() / 3) + "...\n" + pointLines(clearanceElements);
}

} // namespace Kelm
