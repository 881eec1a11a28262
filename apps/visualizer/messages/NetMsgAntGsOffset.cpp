/*
 * Applies a glide-slope offset message to the scene and prints the message's text form, which
 * shows the offset in metres.
 */
#include "messages/NetMsgAntGsOffset.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntGsOffset::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->gsArray;
    if (GLViewVuTovk::objectsExist({{array, "Glide slope array"}}))
    {
        const Vector p = array->getPosition();
        // Only y changes, so x and z keep whatever other messages set.
        array->setPosition(Vector(p.x, offset, p.z));
    }
    printTextForm(*this);
}

std::string NetMsgAntGsOffset::toString() const
{
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(offset) + "m...\n";
}

} // namespace Kelm
