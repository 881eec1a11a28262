#include "messages/NetMsgOnSave.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The whole cycle runs here, on the main thread: no frame and no other message until it ends.
void NetMsgOnSave::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->runSaveCycle();
    printTextForm(*this);
}

} // namespace Kelm
