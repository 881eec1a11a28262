/*
 * Passes the requested file path to the view's screenshot capture, then prints the text form,
 * which leaves the path out.
 */
#include "messages/NetMsgCaptureScreenshot.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgCaptureScreenshot::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->captureScreenshot(path);
    printTextForm(*this);
}

std::string NetMsgCaptureScreenshot::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
