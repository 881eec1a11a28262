/*
 * Sets the view's model type when both the threshold axes and the editor axes exist, and always
 * logs the message.
 */
#include "messages/NetMsgSetModelType.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSetModelType::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // Both objects must exist; if either is missing, the model type is not set, but the log line
    // is still printed.
    if (GLViewVuTovk::objectsExist({{view.thresholdAxes, "Threshold axes"}, {view.editorAxes, "Editor axes"}}))
        view.setModelType(modelType);
    printTextForm(*this);
}

std::string NetMsgSetModelType::toString() const { return NetMsg::toString() + payloadLine(modelType); }

} // namespace Kelm
