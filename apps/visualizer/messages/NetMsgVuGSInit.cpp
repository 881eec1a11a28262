/*
 * Switches the view into its glide-slope mode by calling VuGSInit on arrival; nothing is printed.
 */
#include "messages/NetMsgVuGSInit.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgVuGSInit::onMessageArrived() { ManagerGLView::getGLViewT<GLViewVuTovk>()->VuGSInit(); }

} // namespace Kelm
