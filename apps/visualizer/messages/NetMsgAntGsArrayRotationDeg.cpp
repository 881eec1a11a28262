/*
 * Applies a received rotation to the current view's glide-slope array and prints the message's
 * text form.
 */
#include "messages/NetMsgAntGsArrayRotationDeg.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntGsArrayRotationDeg::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->gsArray;
    // objectsExist guards the call when the view has no glide-slope array. The text form prints
    // either way.
    if (GLViewVuTovk::objectsExist({{array, "Glide slope array"}}))
        array->setArrayRotationDeg(rotationDeg);
    printTextForm(*this);
}

std::string NetMsgAntGsArrayRotationDeg::toString() const
{
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(rotationDeg) + "m...\n";
}

} // namespace Kelm
