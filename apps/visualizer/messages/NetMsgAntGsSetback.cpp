/*
 * Places the glide-slope array along x from a setback message, then prints the text form whether
 * or not the array exists.
 */
#include "messages/NetMsgAntGsSetback.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntGsSetback::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->gsArray;
    if (GLViewVuTovk::objectsExist({{array, "Glide slope array"}}))
    {
        const Vector p = array->getPosition();
        // The array sits behind the origin: a setback of 30 puts x at -30, while y and z stay.
        array->setPosition(Vector(-setback, p.y, p.z));
    }
    printTextForm(*this);
}

std::string NetMsgAntGsSetback::toString() const
{
    return NetMsg::toString() + "   Payload: Course Setback " + floatText(setback) + "m...\n";
}

} // namespace Kelm
