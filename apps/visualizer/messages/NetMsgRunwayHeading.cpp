/*
 * Sets the runway's heading in degrees when a runway exists, and always logs the message;
 * sceneNumbers reports the heading with its bound.
 */
#include "messages/NetMsgRunwayHeading.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WORunway.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgRunwayHeading::applyToScene()
{
    WORunway* runway = ManagerGLView::getGLViewT<GLViewVuTovk>()->runway;
    // objectsExist is given the runway with the label "Runway"; with no runway the heading is
    // dropped, but the message is still logged.
    if (GLViewVuTovk::objectsExist({{runway, "Runway"}}))
        runway->setRunwayHeading(headingDeg);
    printTextForm(*this);
}

SceneNumbers NetMsgRunwayHeading::sceneNumbers(const NetMsgRunwayHeading& self)
{
    // The reported heading is bounded by WORunway::LargestNumberedHeadingDeg.
    return SceneNumbers(ClassName).number("heading", self.headingDeg, WORunway::LargestNumberedHeadingDeg);
}

std::string NetMsgRunwayHeading::toString() const { return NetMsg::toString() + payloadLine(floatText(headingDeg)); }

} // namespace Kelm
