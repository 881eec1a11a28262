/*
 * Hands the reflection-ray sweep's course width in degrees to the view, then logs the message.
 */
#include "messages/NetMsgSetCrsCourseWidth.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSetCrsCourseWidth::applyToScene()
{
    // Applied before it is logged, unlike the magnetic-variation message.
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setCrsCourseWidth(courseWidthDeg);
    printTextForm(*this);
}

std::string NetMsgSetCrsCourseWidth::toString() const
{
    return NetMsg::toString() + payloadLine(floatText(courseWidthDeg));
}

} // namespace Kelm
