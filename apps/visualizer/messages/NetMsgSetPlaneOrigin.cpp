/*
 * Applies an image-plane position and rotation from the editor to the view. It shows the message
 * both as labelled scene numbers and as a one-line text form.
 */
#include "messages/NetMsgSetPlaneOrigin.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSetPlaneOrigin::applyToScene()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setPlaneOrigin(position, angle);
    printTextForm(*this);
}

SceneNumbers NetMsgSetPlaneOrigin::sceneNumbers(const NetMsgSetPlaneOrigin& self)
{
    // The third point is what the view's own planePositionFor gives for this position and angle,
    // so the numbers show where the plane actually ends up.
    return SceneNumbers(ClassName)
        .point("position", self.position)
        .number("angle", self.angle)
        .point("turned position", GLViewVuTovk::planePositionFor(self.position, self.angle));
}

std::string NetMsgSetPlaneOrigin::toString() const
{
    return NetMsg::toString() + payloadLine(pointText(position) + ", " + floatText(angle));
}

} // namespace Kelm
