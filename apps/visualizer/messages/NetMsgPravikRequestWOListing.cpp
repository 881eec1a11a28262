#include "messages/NetMsgPravikRequestWOListing.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"
#include "messages/NetMsgPravikRequestWOListingReply.h"

#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

// The reply is queued on the connection the request came by; one that came by UDP gets none.
void NetMsgPravikRequestWOListing::onMessageArrived()
{
    printAtOnce("Kelm::NetMsgPravikRequestWOListing::onMessageArrived()...\n");
    std::vector<GLViewVuTovk::ViewableWO> viewable;
    ManagerGLView::getGLViewT<GLViewVuTovk>()->getCurrentlyViewableWOs(viewable);
    std::vector<std::string> names;
    for (const auto& entry : viewable)
        names.push_back(entry.first);
    reply(std::make_shared<NetMsgPravikRequestWOListingReply>(std::move(names)));
}

} // namespace Kelm
