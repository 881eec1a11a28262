/*
 * Sets the glide-path angle on the current view's glide-slope array when the array exists, then
 * prints the text form.
 */
#include "messages/NetMsgAntGsGlidePathAngle.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntGsGlidePathAngle::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->gsArray;
    if (GLViewVuTovk::objectsExist({{array, "Glide slope array"}}))
        array->setGlidePathAngle(glidePathAngleDeg);
    printTextForm(*this);
}

std::string NetMsgAntGsGlidePathAngle::toString() const
{
    // floatText uses the "%g" form: an angle of 3 prints as 3, and 2.5 prints as 2.5.
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(glidePathAngleDeg) + "m...\n";
}

} // namespace Kelm
